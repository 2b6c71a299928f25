#pragma once
// Cuts a picture into a grid of equal cells, numbered from 0 row by row from the top
// left, in place of the platform's picture-clip control (never shown).
//
// A cell is width / cols by height / rows pixels (integer division); when the picture's
// size is not a multiple of the grid, the leftover columns at the right and rows at the
// bottom belong to no cell. A cell number outside the grid, a grid without cells, a
// cell of zero size or a missing picture give a null picture.
//
// Header-only and free of any toolkit, so the game's window classes can hold one.
#include <cstddef>
#include <cstdint>
#include <string>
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

  // A new picture holding cell k.
  forms::Picture GraphicCell(int k) const {
    if (!picture_ || cols_ <= 0 || rows_ <= 0 || k < 0 || k >= int(cols_) * int(rows_)) return nullptr;
    const forms::PictureData& p = *picture_;
    const int w = p.width / cols_, h = p.height / rows_;
    if (w <= 0 || h <= 0 || p.pixels.size() < std::size_t(p.width) * std::size_t(p.height)) return nullptr;
    const int x0 = (k % cols_) * w, y0 = (k / cols_) * h;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t(w) * std::size_t(h));
    for (int y = y0; y < y0 + h; ++y) {
      auto row = p.pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(p.width) + std::size_t(x0));
      pixels.insert(pixels.end(), row, row + w);
    }
    return forms::makePicture(w, h, std::move(pixels), p.source);
  }

 private:
  std::int16_t cols_ = 1;  // the control's design state: one cell, no picture
  std::int16_t rows_ = 1;
  forms::Picture picture_;
};

}  // namespace platform
