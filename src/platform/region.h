#pragma once
// A set of pixels in window coordinates, in place of the platform's region handles.
//
// Kept as one sorted list of disjoint, non-touching spans per row, so cutting a
// one-pixel-high rectangle costs only the spans of that row. The outline merges
// identical consecutive rows into taller rectangles.
//
// Header-only and free of any toolkit, so the game library can build regions without
// linking the platform library.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "forms/geometry.h"

namespace platform {

class Region {
 public:
  // Pixels left <= x < right of one row.
  struct Span {
    int left = 0, right = 0;
    bool operator==(const Span&) const = default;
  };

  // The empty region.
  Region() = default;

  // The rectangle left <= x < right, top <= y < bottom. Swapped corners are put in
  // order; a rectangle without area is the empty region.
  static Region rectangle(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    Region r;
    if (left == right || top == bottom) return r;
    r.top_ = top;
    r.rows_.assign(std::size_t(bottom - top), std::vector<Span>{Span{left, right}});
    return r;
  }
  static Region rectangle(const forms::PixelRect& r) { return rectangle(r.left, r.top, r.right, r.bottom); }

  // This region less a rectangle, without making a region of it first.
  void subtract(const forms::PixelRect& r) {
    for (int y = std::max(r.top, top_); y < r.bottom && y - top_ < int(rows_.size()); ++y)
      cutSpan(rows_[std::size_t(y - top_)], Span{r.left, r.right});
  }

  // This region less `other` (the difference mode of region combination).
  void subtract(const Region& other) {
    for (std::size_t i = 0; i < other.rows_.size(); ++i) {
      std::vector<Span>* row = rowAt(other.top_ + int(i));
      if (!row) continue;
      for (const Span& cut : other.rows_[i]) cutSpan(*row, cut);
    }
  }

  bool isEmpty() const {
    return std::all_of(rows_.begin(), rows_.end(), [](const auto& r) { return r.empty(); });
  }

  bool contains(int x, int y) const {
    const std::vector<Span>* row = rowAt(y);
    if (!row) return false;
    // The last span that starts at or before x.
    auto it = std::upper_bound(row->begin(), row->end(), x, [](int v, const Span& s) { return v < s.left; });
    return it != row->begin() && x < std::prev(it)->right;
  }

  // The pixels as y-x banded rectangles: rows top to bottom, left to right within a
  // band; consecutive rows with the same spans form one band.
  forms::Outline outline() const {
    forms::Outline out;
    std::size_t i = 0;
    while (i < rows_.size()) {
      if (rows_[i].empty()) {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < rows_.size() && rows_[j] == rows_[i]) ++j;
      for (const Span& s : rows_[i]) out.push_back({s.left, top_ + int(i), s.right, top_ + int(j)});
      i = j;
    }
    return out;
  }

  // Same pixels (the row lists are canonical, so this is a plain comparison after
  // ignoring empty rows at either end).
  friend bool operator==(const Region& a, const Region& b) { return a.outline() == b.outline(); }

 private:
  const std::vector<Span>* rowAt(int y) const {
    if (y < top_ || y - top_ >= int(rows_.size())) return nullptr;
    return &rows_[std::size_t(y - top_)];
  }
  std::vector<Span>* rowAt(int y) { return const_cast<std::vector<Span>*>(std::as_const(*this).rowAt(y)); }

  // Removes cut.left <= x < cut.right from a sorted row; touches only that row.
  static void cutSpan(std::vector<Span>& row, Span cut) {
    if (cut.left >= cut.right) return;
    // First span that reaches past the cut's left edge; the ones before are untouched.
    auto it = std::upper_bound(row.begin(), row.end(), cut.left, [](int v, const Span& s) { return v < s.right; });
    if (it == row.end() || it->left >= cut.right) return;
    if (it->left < cut.left && it->right > cut.right) {  // the cut splits one span
      Span tail{cut.right, it->right};
      it->right = cut.left;
      row.insert(std::next(it), tail);
      return;
    }
    if (it->left < cut.left) {  // keep the head of a span the cut starts inside
      it->right = cut.left;
      ++it;
    }
    auto first = it;
    while (it != row.end() && it->right <= cut.right) ++it;             // spans covered whole
    if (it != row.end() && it->left < cut.right) it->left = cut.right;  // tail kept
    row.erase(first, it);
  }

  int top_ = 0;
  std::vector<std::vector<Span>> rows_;  // rows_[i] is row top_ + i
};

// a less b, as a new region.
inline Region difference(Region a, const Region& b) {
  a.subtract(b);
  return a;
}

}  // namespace platform
