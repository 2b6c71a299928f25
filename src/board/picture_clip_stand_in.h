/*
 * Keeps a grid size and a whole picture and cuts cell pictures from it on request. Columns and
 * rows start at 1, so cell 0 is the whole picture until a grid is set.
 */
#pragma once
// Stand-in for the platform's picture clip until it is available here: same interface.
#include <cstdint>
#include <vector>

#include "forms/picture.h"

namespace platform {

class PictureClip {
 public:
  void setCols(std::int16_t cols) { cols_ = cols; }
  void setRows(std::int16_t rows) { rows_ = rows; }
  void setPicture(forms::Picture picture) { picture_ = std::move(picture); }
  std::int16_t cols() const { return cols_; }
  std::int16_t rows() const { return rows_; }
  const forms::Picture& picture() const { return picture_; }

  // Cells run row by row. For example, 400x300 pixels in 4 columns and 3 rows gives 100x100 cells,
  // and k = 5 starts at (100, 100). Pixels left over by the integer division belong to no cell.
  forms::Picture GraphicCell(int k) const {
    if (!picture_ || cols_ <= 0 || rows_ <= 0 || k < 0 || k >= cols_ * rows_) return nullptr;
    const int w = picture_->width / cols_, h = picture_->height / rows_;
    if (w <= 0 || h <= 0) return nullptr;
    const int x0 = (k % cols_) * w, y0 = (k / cols_) * h;
    std::vector<std::uint32_t> px;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) px.push_back(picture_->pixels[std::size_t(y) * picture_->width + x]);
    return forms::makePicture(w, h, std::move(px), picture_->source);
  }

 private:
  std::int16_t cols_ = 1, rows_ = 1;
  forms::Picture picture_;
};

}  // namespace platform
