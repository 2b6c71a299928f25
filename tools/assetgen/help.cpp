#include "common.h"
namespace assetgen { void makeHelp() {} }
