#pragma once
// Window outlines from background pictures: the picture less its key-colour pixels.
#include <cstdint>
#include <optional>

#include "forms/picture.h"
#include "platform/region.h"

namespace Module2 {

// The pixels of the picture's rectangle (picture pixel (x, y) is window point (x, y))
// whose colour, read as a 0x00BBGGRR value, differs from keyColour in any of the 32
// bits. Alpha is not read: a transparent pixel counts by its colour like any other.
// No region only when there is no picture to read (a null picture, or one whose pixels
// do not cover its size). The caller owns the result.
std::optional<platform::Region> CreateRegionFromPicture(const forms::Picture& picture, std::uint32_t keyColour);

}  // namespace Module2
