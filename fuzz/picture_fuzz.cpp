// libFuzzer target for the picture reader. The input is written to a scratch file named
// like a data picture ("N.pic") and read through the path mapping as the game reads it;
// a picture that loads is then cut into the boards' grids as the game cuts a Big picture.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/picture_clip.h"
#include "platform/pictures.h"
#include "view/picture_reader.h"

namespace {

void cutInto(const forms::Picture& picture, int cols, int rows) {
  platform::PictureClip clip;
  clip.setCols(std::int16_t(cols));
  clip.setRows(std::int16_t(rows));
  clip.setPicture(picture);
  const int w = picture->width / cols, h = picture->height / rows;
  const int cells = cols * rows;
  for (int k : {0, cells / 2, cells - 1}) {
    forms::Picture cell = clip.GraphicCell(k);
    if (w <= 0 || h <= 0) {
      CHECK(cell == nullptr);
      continue;
    }
    CHECK(cell != nullptr);
    CHECK(cell->width == w && cell->height == h);
    CHECK(cell->pixels.size() == std::size_t(w) * std::size_t(h));
    // The cell's first pixel is the picture's pixel at the cell's corner.
    const int x0 = (k % cols) * w, y0 = (k / cols) * h;
    CHECK(cell->pixels[0] == picture->pixels[std::size_t(y0) * std::size_t(picture->width) + std::size_t(x0)]);
  }
  CHECK(clip.GraphicCell(-1) == nullptr);
  CHECK(clip.GraphicCell(cells) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch("tp_picture_fuzz");
  static unsigned n = 0;
  const std::string name = std::to_string(++n % 24 + 1) + ".pic";
  const std::string native = scratch.dir + "/" + name;
  {
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // As the game writes it: backslashes and another case than on disk.
  const std::string path = scratch.dir + "\\" + name.substr(0, name.size() - 3) + "PIC";

  platform::FilePictureSource files(forms::qt::ReadPictureWithToolkit);
  forms::LoadedPicture loaded = files.load(path);
  std::filesystem::remove(native);
  if (!loaded) {
    CHECK(loaded.error.rfind("Cannot read picture file " + native + ": ", 0) == 0);  // the file on disk
    return 0;
  }
  const forms::PictureData& p = *loaded.picture;
  CHECK(loaded.error.empty());
  CHECK(p.width > 0 && p.height > 0);
  CHECK(p.pixels.size() == std::size_t(p.width) * std::size_t(p.height));
  CHECK(p.source == native);

  cutInto(loaded.picture, 4, 3);  // Normal board
  cutInto(loaded.picture, 3, 5);  // Hard board
  cutInto(loaded.picture, 1, 1);
  if (p.width < 32767) cutInto(loaded.picture, p.width + 1, 1);  // cells of no width
  return 0;
}
