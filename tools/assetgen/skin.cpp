#include "common.h"
namespace assetgen { void makeSkin() {} }
