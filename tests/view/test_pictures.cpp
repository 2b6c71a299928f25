// Pictures read from the game's ".pic" files, and cut into grid cells.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "forms/picture.h"
#include "platform/picture_clip.h"
#include "platform/pictures.h"
#include "view/picture_reader.h"

namespace {

using platform::FilePictureSource;
using platform::PictureClip;

// Each test gets a fresh temporary folder holding the mixed-case
// Data/Images/All/Level/Easy/Pic/Big tree. Files are written under the folders' own spelling but
// loaded by the differently cased, backslashed path the game builds, so every load has to find the
// file across that mismatch.
class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    // mkpath makes every missing folder on the way; without the tree, the open in write fails and
    // its ASSERT stops the test.
    ASSERT_TRUE(QDir(tmp_.path()).mkpath("Data/Images/All/Level/Easy/Pic/Big"));
  }
  std::string root() const { return tmp_.path().toStdString(); }
  // A file under the mixed-case Big folder.
  void write(const char* name, const QByteArray& bytes) {
    QFile f(tmp_.path() + "/Data/Images/All/Level/Easy/Pic/Big/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // QFile::write returns the count of bytes written, so a short write fails here in setup rather
    // than later as a bad read.
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // Encodes into memory through a QBuffer. It uses EXPECT because gtest allows ASSERT only in
  // functions returning void.
  static QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buf, "PNG"));
    return bytes;
  }
  // The path as the game builds it, with other case and backslashes.
  std::string gamePath(const char* name) const {
    // For "7.PIC" this gives root + \DATA\images\all\LEVEL\easy\PIC\big\7.PIC, while the file on
    // disk is Big/7.pic.
    return root() + "\\DATA\\images\\all\\LEVEL\\easy\\PIC\\big\\" + name;
  }
  // The same file as it is on disk, as messages name it: the folders' own spelling.
  std::string nativePath(const char* name) const { return root() + "/Data/Images/All/Level/Easy/Pic/Big/" + name; }

  QTemporaryDir tmp_;
};

TEST_F(PictureFiles, ReadsPngDataFromAPicFileByTheGamesPath) {
  QImage image(3, 2, QImage::Format_ARGB32);
  // Includes a half-transparent pixel, 0x80123456, which must come back unchanged rather than
  // blended or made opaque.
  const std::vector<std::uint32_t> want = {0xFF102030, 0xFFFFFFFF, 0x80123456,  //
                                           0xFF000000, 0xFFFFFFFE, 0xFFABCDEF};
  // Column i % 3 and row i / 3: i = 4 lands at (1, 1), so the picture's rows read in the same
  // order as want.
  for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, want[std::size_t(i)]);
  write("7.pic", png(image));

  // The source is handed the toolkit's decoding function and resolves the game's path itself.
  const forms::LoadedPicture loaded = FilePictureSource(forms::qt::ReadPictureWithToolkit).load(gamePath("7.PIC"));
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.picture->width, 3);
  EXPECT_EQ(loaded.picture->height, 2);
  EXPECT_EQ(loaded.picture->pixels, want);
  // The loaded picture records the file as it is on disk, with the folders' real case and forward
  // slashes, not the path it was asked for.
  EXPECT_EQ(loaded.picture->source, root() + "/Data/Images/All/Level/Easy/Pic/Big/7.pic");
}

TEST_F(PictureFiles, OpaqueArtComesOutWithFullAlpha) {
  // RGB888 has no alpha channel, so each pixel must read back with alpha 0xFF added.
  QImage image(2, 1, QImage::Format_RGB888);
  image.setPixel(0, 0, 0x123456);
  image.setPixel(1, 0, 0xFFFFFF);
  write("8.pic", png(image));
  const forms::LoadedPicture loaded = FilePictureSource(forms::qt::ReadPictureWithToolkit).load(gamePath("8.pic"));
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.picture->pixels, (std::vector<std::uint32_t>{0xFF123456, 0xFFFFFFFF}));
}

// PNG palettes and grey widen to 32 bits a pixel, and a file in another format is still
// read by the toolkit, its format found from its content.
TEST_F(PictureFiles, OtherLayoutsAndFormatsReadToo) {
  QImage rgb(2, 1, QImage::Format_RGB32);
  rgb.setPixel(0, 0, 0xFF336699);
  rgb.setPixel(1, 0, 0xFFFFFFFF);
  // Converts the same two pixels to the given layout before saving, so each case tests one way of
  // storing them.
  const auto encoded = [&](const char* format, QImage::Format layout) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(rgb.convertToFormat(layout).save(&buf, format));
    return bytes;
  };
  const struct {
    const char* name;
    QByteArray bytes;
    std::vector<std::uint32_t> want;
  } cases[] = {
      {"palette.pic", encoded("PNG", QImage::Format_Indexed8), {0xFF336699, 0xFFFFFFFF}},
      {"grey.pic",
       encoded("PNG", QImage::Format_Grayscale8),
       {rgb.convertToFormat(QImage::Format_Grayscale8).pixel(0, 0), 0xFFFFFFFF}},
      {"bitmap.pic", encoded("BMP", QImage::Format_RGB32), {0xFF336699, 0xFFFFFFFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.bytes);
    const forms::LoadedPicture loaded = FilePictureSource(forms::qt::ReadPictureWithToolkit).load(gamePath(c.name));
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.picture->pixels, c.want);
  }
}

TEST_F(PictureFiles, BadFilesGiveAnErrorNamingTheFile) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(0x336699);
  const QByteArray good = png(image);
  write("garbage.pic", QByteArray("this is no picture at all, just text\n").repeated(20));
  // The first half of a valid PNG: the header is right, but the data ends early.
  write("truncated.pic", good.left(good.size() / 2));
  write("empty.pic", QByteArray());
  // A bitmap header claiming one pixel by 33 million: refused before it is decoded.
  write("huge.pic", QByteArray::fromHex("424d46000000000000003600000028000000010000000000000201001800000000000a35"));

  // missing.pic is never written, so it checks that an absent file gets the same form of error as
  // the bad ones.
  for (const char* name : {"missing.pic", "garbage.pic", "truncated.pic", "empty.pic", "huge.pic"}) {
    SCOPED_TRACE(name);
    const std::string path = gamePath(name);
    const forms::LoadedPicture loaded = FilePictureSource(forms::qt::ReadPictureWithToolkit).load(path);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.picture, nullptr);
    // The message names the file by its disk spelling, from nativePath, not by the game's path;
    // 297 then requires some reason after the colon.
    const std::string prefix = "Cannot read picture file " + nativePath(name) + ": ";
    ASSERT_EQ(loaded.error.substr(0, prefix.size()), prefix) << loaded.error;
    EXPECT_GT(loaded.error.size(), prefix.size()) << "a reason follows";
  }
}

// Every PNG layout reads as the toolkit's own reader gives it, but for fully transparent
// pixels, which come out as 0 (they show nothing whatever their colour).
TEST_F(PictureFiles, PngLayoutsReadAsTheToolkitReadsThem) {
  QImage argb(3, 2, QImage::Format_ARGB32);
  // 0x00ABCDEF is fully transparent but coloured, and must read as 0 through the rule applied at
  // 328.
  const std::uint32_t px[] = {0xFF336699, 0x00ABCDEF, 0x80FF0000, 0xFF000000, 0x40123456, 0xFFFFFFFF};
  for (int i = 0; i < 6; ++i) argb.setPixel(i % 3, i / 3, px[i]);
  // Converting the ARGB picture to Indexed8 gives a palette that carries alpha, so that PNG layout
  // is covered too.
  QImage palette = argb.convertToFormat(QImage::Format_Indexed8);
  // Nine pixels wide, so each row of the one-bit image spills past a whole byte; only (3, 1) is
  // set.
  QImage mono(9, 2, QImage::Format_Mono);
  mono.fill(0);
  mono.setPixel(3, 1, 1);
  const struct {
    const char* name;
    QImage image;
  } cases[] = {
      {"argb.pic", argb},
      {"rgb16.pic", argb.convertToFormat(QImage::Format_RGBA64)},
      {"grey16.pic", argb.convertToFormat(QImage::Format_Grayscale16)},
      {"palette-alpha.pic", palette},
      {"mono.pic", mono},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = png(c.image);
    write(c.name, bytes);
    // The expectation comes from the toolkit decoding the same bytes, converted to ARGB32.
    QImage toolkit = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> want;
    for (int y = 0; y < toolkit.height(); ++y)
      for (int x = 0; x < toolkit.width(); ++x) want.push_back(qAlpha(toolkit.pixel(x, y)) ? toolkit.pixel(x, y) : 0);
    const forms::LoadedPicture loaded = FilePictureSource(forms::qt::ReadPictureWithToolkit).load(gamePath(c.name));
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.picture->width, toolkit.width());
    EXPECT_EQ(loaded.picture->pixels, want);
  }
}

// Opaque when every alpha is 0xFF, see-through when pixels are only opaque or exactly 0, partial
// otherwise, even for a zero alpha that keeps its colour. An empty picture counts as opaque.
TEST(PictureAlpha, IsFoundFromThePixels) {
  const struct {
    std::vector<std::uint32_t> pixels;
    forms::Alpha want;
  } cases[] = {
      {{0xFF000000, 0xFFFFFFFF}, forms::Alpha::kOpaque},
      {{0xFF102030, 0x00000000}, forms::Alpha::kSeeThrough},
      {{0xFF102030, 0x80102030}, forms::Alpha::kPartial},
      {{0xFF102030, 0x00102030}, forms::Alpha::kPartial},  // transparent, yet with a colour
      {{}, forms::Alpha::kOpaque},
  };
  // Each case becomes a single row as wide as its pixel list.
  for (const auto& c : cases) EXPECT_EQ(forms::makePicture(int(c.pixels.size()), 1, c.pixels)->alpha, c.want);
}

// Neither a pipe put where a picture should be nor a picture claiming a huge size holds the
// game up: each is refused with a reason.
TEST_F(PictureFiles, APipeOrAHugePictureIsRefusedAtOnce) {
  const std::string dir = tmp_.path().toStdString() + "/Data/Images/All/Level/Easy/Pic/Big/";
  // A fifo with no writer and a link to /dev/zero: an open that blocks or a read that never ends
  // would break the five-second check at 361.
  ASSERT_EQ(mkfifo((dir + "pipe.pic").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir + "zero.pic").c_str()), 0);
  // A valid PNG that is 9000 pixels wide and 1 high, which has to be refused all the same.
  write("wide.pic", png(QImage(9000, 1, QImage::Format_RGB32)));
  for (const char* name : {"pipe.pic", "zero.pic", "wide.pic"}) {
    SCOPED_TRACE(name);
    const auto start = std::chrono::steady_clock::now();
    const forms::LoadedPicture loaded = FilePictureSource(forms::qt::ReadPictureWithToolkit).load(gamePath(name));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(loaded);
    const std::string prefix = "Cannot read picture file " + nativePath(name) + ": ";
    EXPECT_EQ(loaded.error.substr(0, prefix.size()), prefix) << loaded.error;
  }
}

// Pictures decoded ahead on a thread of their own come out as a load now would give them,
// each once: a later load reads the file as it is then.
TEST_F(PictureFiles, PrefetchedPicturesAreTheFilesAndEachIsTakenOnce) {
  QImage red(4, 3, QImage::Format_RGB32);
  red.fill(0xFF0000);
  QImage blue(4, 3, QImage::Format_RGB32);
  blue.fill(0x0000FF);
  write("1.pic", png(red));
  write("bitmap.pic", [&] {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    red.save(&buf, "BMP");
    return bytes;
  }());
  FilePictureSource files(forms::qt::ReadPictureWithToolkit);
  std::thread::id listedOn;
  {
    // Scoped so the prefetcher is destroyed before the test's other checks end.
    platform::PrefetchedPictureSource ahead(files);
    // The list function records the thread it runs on; 392 checks that this is not the test's
    // thread.
    ahead.start([&] {
      listedOn = std::this_thread::get_id();
      return std::vector<std::string>{gamePath("1.pic"), gamePath("missing.pic"), gamePath("bitmap.pic")};
    });
    const forms::LoadedPicture first = ahead.load(gamePath("1.pic"));
    EXPECT_NE(listedOn, std::this_thread::get_id());
    ASSERT_TRUE(first) << first.error;
    // The prefetched pixels must equal a direct load of the same file.
    EXPECT_EQ(first.picture->pixels, files.load(gamePath("1.pic")).picture->pixels);

    // The file is rewritten blue after its prefetched copy was handed out; since each prefetched
    // picture is taken once, the next load reads the file afresh and gets blue, 0xFF0000FF.
    write("1.pic", png(blue));
    const forms::LoadedPicture again = ahead.load(gamePath("1.pic"));
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(again.picture->pixels[0], 0xFF0000FFu) << "read afresh";

    // A prefetched failure gives the same message as a direct load of the missing file.
    EXPECT_EQ(ahead.load(gamePath("missing.pic")).error, files.load(gamePath("missing.pic")).error);
    const forms::LoadedPicture bitmap = ahead.load(gamePath("bitmap.pic"));  // left to the toolkit
    ASSERT_TRUE(bitmap) << bitmap.error;
    EXPECT_EQ(bitmap.picture->pixels[0], 0xFFFF0000u);
  }
  // Started but never asked for anything; its destructor at the end of the test must still end its
  // thread.
  platform::PrefetchedPictureSource unused(files);
  unused.start([&] { return std::vector<std::string>{gamePath("1.pic")}; });  // never asked: joined on the way out
}

// The same handle while anything holds it; once nothing does, the picture is freed and
// the file read again.
TEST_F(PictureFiles, CacheGivesTheSameHandleWhileHeldAndRetriesFailures) {
  FilePictureSource files(forms::qt::ReadPictureWithToolkit);
  platform::CachedPictureSource cached(files);
  // Loaded before the file exists. The failure is not kept, so the load at 419, made after the
  // write, succeeds.
  EXPECT_FALSE(cached.load(gamePath("9.pic")));
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(0xFF0000);
  write("9.pic", png(red));
  auto a = cached.load(gamePath("9.pic"));
  const auto b = cached.load(gamePath("9.pic"));
  ASSERT_TRUE(a) << a.error;
  // Two loads while the first is held share one PictureData.
  EXPECT_EQ(a.picture, b.picture);

  const std::weak_ptr<const forms::PictureData> was = a.picture;
  // Dropping a leaves b holding the picture, so the weak pointer stays live and c gets the same
  // handle.
  a = {};
  EXPECT_FALSE(was.expired()) << "still held by b";
  const auto c = cached.load(gamePath("9.pic"));
  EXPECT_EQ(c.picture, b.picture);
}

TEST_F(PictureFiles, CacheLetsGoOfWhatNothingHolds) {
  FilePictureSource files(forms::qt::ReadPictureWithToolkit);
  platform::CachedPictureSource cached(files);
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(0xFF0000);
  write("9.pic", png(red));
  // The LoadedPicture is a temporary that dies at the end of the statement, so an expired weak
  // pointer shows the cache holds no strong reference.
  std::weak_ptr<const forms::PictureData> was = cached.load(gamePath("9.pic")).picture;
  EXPECT_TRUE(was.expired()) << "the cache alone keeps nothing alive";
  QImage blue(2, 2, QImage::Format_RGB32);
  blue.fill(0x0000FF);
  write("9.pic", png(blue));
  const auto again = cached.load(gamePath("9.pic"));
  ASSERT_TRUE(again) << again.error;
  // With nothing holding the old picture, the rewritten file is read again and comes back blue.
  EXPECT_EQ(again.picture->pixels[0], 0xFF0000FFu) << "read again";
}

// A picture whose cells each have their own colour, with a spare column and row of
// another colour when the size is not a multiple of the grid.
std::uint32_t cellColour(int k) { return 0xFF000000u | std::uint32_t(0x010203 * (k + 1)); }

// Fills the picture with 0xFFFF00FF, then paints the cell area. For cols 4, rows 3, cw 5, ch 4 and
// extra 2, the picture is 22 by 14, and pixel (7, 5) belongs to cell (5/4)*4 + 7/5 = 5. The spare
// right column and bottom row keep the fill colour.
forms::Picture gridPicture(int cols, int rows, int cw, int ch, int extra) {
  const int w = cols * cw + extra, h = rows * ch + extra;
  std::vector<std::uint32_t> px(std::size_t(w) * h, 0xFFFF00FF);
  for (int y = 0; y < rows * ch; ++y)
    for (int x = 0; x < cols * cw; ++x) px[std::size_t(y) * w + x] = cellColour((y / ch) * cols + x / cw);
  return forms::makePicture(w, h, std::move(px), "grid");
}

TEST(PictureClip, CellsAreNumberedRowByRowFromTheTopLeft) {
  struct Grid {
    int cols, rows, cw, ch, extra;
  };
  // With and without leftover pixels, the cells must keep their exact size and ignore the spare
  // column and row.
  for (Grid g : {Grid{4, 3, 5, 4, 0}, Grid{3, 5, 6, 3, 0}, Grid{4, 3, 5, 4, 2}, Grid{3, 5, 6, 3, 2}}) {
    SCOPED_TRACE(testing::Message() << g.cols << "x" << g.rows << " leftover " << g.extra);
    PictureClip clip;
    clip.setCols(std::int16_t(g.cols));
    clip.setRows(std::int16_t(g.rows));
    clip.setPicture(gridPicture(g.cols, g.rows, g.cw, g.ch, g.extra));
    for (int k = 0; k < g.cols * g.rows; ++k) {
      const forms::Picture cell = clip.GraphicCell(k);
      ASSERT_NE(cell, nullptr) << k;
      EXPECT_EQ(cell->width, g.cw);
      EXPECT_EQ(cell->height, g.ch);
      EXPECT_EQ(cell->pixels, std::vector<std::uint32_t>(std::size_t(g.cw) * g.ch, cellColour(k))) << "cell " << k;
    }
    // Indexes below 0 or at cols*rows and beyond give no cell.
    EXPECT_EQ(clip.GraphicCell(-1), nullptr);
    EXPECT_EQ(clip.GraphicCell(g.cols * g.rows), nullptr);
  }
}

TEST(PictureClip, DesignStateAndUnusableGrids) {
  PictureClip clip;
  // A new clip is a 1 by 1 grid with no picture, so cell 0 is null.
  EXPECT_EQ(clip.cols(), 1);
  EXPECT_EQ(clip.rows(), 1);
  EXPECT_EQ(clip.GraphicCell(0), nullptr) << "no picture yet";

  const auto pic = gridPicture(2, 2, 3, 3, 0);
  clip.setPicture(pic);
  const auto whole = clip.GraphicCell(0);
  ASSERT_NE(whole, nullptr);
  // In a 1 by 1 grid, cell 0 is the whole picture, and cell 1 is already out of range.
  EXPECT_EQ(whole->pixels, pic->pixels);
  EXPECT_EQ(clip.GraphicCell(1), nullptr);

  // Zero columns leave no usable cell.
  clip.setCols(0);
  EXPECT_EQ(clip.GraphicCell(0), nullptr);
  // The picture is 6 wide, and 6 / 7 gives cells of width 0, which yield null rather than an empty
  // picture.
  clip.setCols(7);  // wider grid than the picture: cells of no width
  EXPECT_EQ(clip.GraphicCell(0), nullptr);
}

}  // namespace
