#pragma once
// Which pictures each level plays: 1 to 7 on the Normal board, 8 to 24 on the Hard one. The
// menu, the data generator and the help page read them from here.
namespace Levels {

struct PictureRange {
  int first, last;
  bool holds(double number) const { return number >= first && number <= last; }
};

inline constexpr PictureRange kNormalPictures{1, 7};
inline constexpr PictureRange kHardPictures{8, 24};
inline constexpr int kPictureCount = kHardPictures.last;

}  // namespace Levels
