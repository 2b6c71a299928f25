#include "common.h"
namespace assetgen { void makeMusic() {} }
