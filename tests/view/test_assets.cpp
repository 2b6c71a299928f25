// The generated data tree in the program folder: pictures, window art, tunes, help page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/picture_numbers.h"
#include "chrome/music_channel.h"

namespace {

const QString kDir = QStringLiteral(TP_PROGRAM_DIR);

QImage readPicture(const QString& rel, QString* error) {
  QImageReader reader(kDir + "/" + rel);
  reader.setDecideFormatFromContent(true);
  QImage img = reader.read();
  if (img.isNull()) *error = rel + ": " + reader.errorString();
  return img;
}

TEST(Assets, EveryPictureDecodesAtItsSize) {
  struct Form {
    const char* folder;
    QSize easy, hard;
  };
  const Form forms[] = {
      {"Prevw", {203, 149}, {131, 173}}, {"Shw", {244, 180}, {188, 252}}, {"Big", {388, 291}, {309, 405}}};
  for (int n = 1; n <= Levels::kPictureCount; ++n)
    for (const Form& f : forms) {
      const bool easy = Levels::kNormalPictures.holds(n);
      const QString rel =
          QString("Data/Images/All/Level/%1/Pic/%2/%3.pic").arg(easy ? "Easy" : "Hard", f.folder).arg(n);
      QString error;
      const QImage img = readPicture(rel, &error);
      ASSERT_FALSE(img.isNull()) << error.toStdString();
      EXPECT_EQ(img.size(), easy ? f.easy : f.hard) << rel.toStdString();
    }
}

// Mean colour and spread of one board cell of a Big picture.
struct CellStats {
  double mean[3];
  double spread;
};

CellStats cellStats(const QImage& img, QRect r) {
  CellStats s{{0, 0, 0}, 0};
  double sq = 0, g = 0;
  const double n = double(r.width()) * r.height();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      s.mean[0] += qRed(c) / n;
      s.mean[1] += qGreen(c) / n;
      s.mean[2] += qBlue(c) / n;
      g += qGray(c) / n;
      sq += double(qGray(c)) * qGray(c) / n;
    }
  s.spread = std::sqrt(std::max(0.0, sq - g * g));
  return s;
}

TEST(Assets, BoardCellsAreNeitherFlatNorAlike) {
  for (int n = 1; n <= Levels::kPictureCount; ++n) {
    const bool easy = Levels::kNormalPictures.holds(n);
    const int cols = easy ? 4 : 3, rows = easy ? 3 : 5;
    QString error;
    const QImage big =
        readPicture(QString("Data/Images/All/Level/%1/Pic/Big/%2.pic").arg(easy ? "Easy" : "Hard").arg(n), &error);
    ASSERT_FALSE(big.isNull()) << error.toStdString();
    const int cw = big.width() / cols, ch = big.height() / rows;
    std::vector<CellStats> cells;
    for (int k = 0; k < cols * rows; ++k)
      cells.push_back(cellStats(big, QRect((k % cols) * cw, (k / cols) * ch, cw, ch)));
    for (size_t a = 0; a < cells.size(); ++a) {
      EXPECT_GT(cells[a].spread, 1.0) << "picture " << n << " cell " << a << " is a flat fill";
      // A plain pixel comparison would be too lax; two cells with nearly the same mean
      // colour and the same spread read as the same to a player.
      for (size_t b = a + 1; b < cells.size(); ++b) {
        double d = std::abs(cells[a].spread - cells[b].spread);
        for (int i = 0; i < 3; ++i) d += std::abs(cells[a].mean[i] - cells[b].mean[i]);
        EXPECT_GT(d, 2.0) << "picture " << n << " cells " << a << " and " << b << " look alike";
      }
    }
  }
}

TEST(Assets, SkinPicturesHaveTheirSizes) {
  const std::map<QString, QSize> files = {
      {"Form2", {352, 273}},          {"Form3", {466, 336}},       {"Form4", {360, 294}},
      {"Form1", {684, 494}},          {"Form5", {416, 95}},        {"Form2_Image3", {363, 22}},
      {"Form3_Image1", {366, 22}},    {"Form4_Image1", {329, 22}}, {"Form1_Image5", {371, 22}},
      {"Form2_Image8", {20, 23}},     {"Form3_Image3", {20, 23}},  {"Form4_Image3", {20, 23}},
      {"Form1_Image6", {20, 23}},     {"Form2_Image2", {32, 32}},  {"Form2_Image4", {48, 40}},
      {"Form2_Image7", {32, 32}},     {"Form2_Image6", {32, 32}},  {"Form2_Image5", {32, 32}},
      {"Form1_Image4", {32, 32}},     {"Form1_Image3", {32, 32}},  {"Form1_Image2", {32, 32}},
      {"Form1_ImgBanner", {102, 37}}, {"Form1_Ind1", {100, 35}},   {"Form1_Ind2", {102, 37}},
      {"Form1_Ind3", {100, 35}},      {"Form1_Ind4", {102, 37}},   {"cursor_menu", {32, 32}},
      {"cursor_arrow", {32, 32}},     {"cursor_close", {32, 32}},  {"icon_48", {48, 48}},
      {"icon_32", {32, 32}},          {"icon_16", {16, 16}}};
  for (const auto& [name, size] : files) {
    QString error;
    const QImage img = readPicture("Data/Skin/" + name + ".png", &error);
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    EXPECT_EQ(img.size(), size) << name.toStdString();
  }
  // The panel beneath each window's other controls shows the window's own art: a picture
  // of its own would hold the same pixels a second time.
  for (const char* panel : {"Form1_Image1", "Form2_Image1", "Form3_Image2", "Form4_Image2", "Form5_Image1"})
    EXPECT_FALSE(QFile::exists(kDir + "/Data/Skin/" + panel + ".png")) << panel;
  // The arrow cursor's hot spot is its tip at (0, 0): that pixel must be part of the arrow.
  QString error;
  const QImage arrow = readPicture("Data/Skin/cursor_arrow.png", &error);
  ASSERT_FALSE(arrow.isNull());
  EXPECT_GT(qAlpha(arrow.pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(arrow.pixel(31, 0)), 0);
}

// Window backgrounds: pure white outside the outline (cut away), none inside.
TEST(Assets, WindowBackgroundsAreWhiteOnlyOutsideTheOutline) {
  for (const char* form : {"Form1", "Form2", "Form3", "Form4", "Form5"}) {
    QString error;
    const QImage img = readPicture(QString("Data/Skin/%1.png").arg(form), &error);
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    auto white = [&](int x, int y) { return (img.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu; };
    const int w = img.width(), h = img.height();
    EXPECT_TRUE(white(0, h - 1) && white(w - 1, h - 1) && white(w - 1, 0)) << form << ": a corner is not white";
    int whiteInside = 0, whiteAll = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (white(x, y)) {
          ++whiteAll;
          if (x > w / 5 && x < w * 4 / 5 && y > h / 4 && y < h * 3 / 4) ++whiteInside;
        }
    EXPECT_EQ(whiteInside, 0) << form;
    const double ratio = double(whiteAll) / (w * h);
    EXPECT_GT(ratio, 0.002) << form;
    EXPECT_LT(ratio, 0.25) << form;
  }
}

// A minimal Standard MIDI File reader: the tempo map, the last event, the channels used and
// the notes with the ticks where they start and stop.
struct SmfNote {
  uint64_t on, off;
  int channel, key;
};
struct SmfSummary {
  int format = -1, tracks = 0, notes = 0;
  double seconds = 0;
  std::set<int> channels;
  std::vector<SmfNote> spans;
};

bool readSmf(const QByteArray& d, SmfSummary& out, std::string& why) {
  auto u8 = [&](qsizetype i) { return uint8_t(d[i]); };
  auto be = [&](qsizetype i, int n) {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = (v << 8) | u8(i + k);
    return v;
  };
  if (d.size() < 14 || d.left(4) != "MThd" || be(4, 4) != 6) return why = "no MThd header", false;
  out.format = int(be(8, 2));
  out.tracks = int(be(10, 2));
  const int division = int(be(12, 2));
  if (division <= 0 || division >= 0x8000) return why = "unexpected division", false;
  std::map<uint64_t, uint32_t> tempos{{0, 500000}};
  uint64_t lastTick = 0;
  qsizetype pos = 14;
  for (int t = 0; t < out.tracks; ++t) {
    if (pos + 8 > d.size() || d.mid(pos, 4) != "MTrk") return why = "missing MTrk", false;
    const qsizetype end = pos + 8 + be(pos + 4, 4);
    if (end > d.size()) return why = "truncated track", false;
    pos += 8;
    uint64_t tick = 0;
    uint8_t status = 0;
    bool ended = false;
    std::map<std::pair<int, int>, uint64_t> sounding;  // (channel, key) -> start
    auto vlq = [&]() {
      uint32_t v = 0;
      for (int k = 0; k < 4 && pos < end; ++k) {
        const uint8_t b = u8(pos++);
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
      }
      return v;
    };
    while (pos < end && !ended) {
      tick += vlq();
      if (pos >= end) return why = "event past track end", false;
      if (u8(pos) & 0x80)
        status = u8(pos++);
      else if (!status)
        return why = "running status without status", false;
      if (status == 0xFF) {
        const uint8_t type = u8(pos++);
        const uint32_t len = vlq();
        if (type == 0x51 && len == 3) tempos[tick] = be(pos, 3);
        if (type == 0x2F) ended = true;
        pos += len;
        status = 0;
      } else if (status == 0xF0 || status == 0xF7) {
        pos += vlq();
        status = 0;
      } else {
        const int kind = status & 0xF0;
        const int len = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        const std::pair<int, int> voice{status & 0x0F, u8(pos) & 0x7F};
        if (kind == 0x90 && u8(pos + 1) > 0) {
          ++out.notes;
          out.channels.insert(status & 0x0F);
          sounding[voice] = tick;
        } else if ((kind == 0x80 || kind == 0x90) && sounding.count(voice)) {
          out.spans.push_back({sounding[voice], tick, voice.first, voice.second});
          sounding.erase(voice);
        }
        pos += len;
      }
      lastTick = std::max(lastTick, tick);
    }
    if (!ended || pos != end) return why = "track without a proper end", false;
  }
  // seconds from the tempo map (tempo changes may sit in any track)
  uint64_t prevTick = 0;
  uint32_t usPerQuarter = 500000;
  for (const auto& [tk, us] : tempos) {
    if (tk > lastTick) break;
    out.seconds += double(tk - prevTick) * usPerQuarter / division / 1e6;
    prevTick = tk;
    usPerQuarter = us;
  }
  out.seconds += double(lastTick - prevTick) * usPerQuarter / division / 1e6;
  return true;
}

// A window's restart clock counts 1 at its first tick, 200 ms after the tune starts, and one
// more at each change of the wall-clock second: the restart at count n comes between n - 1.8
// and n - 0.8 seconds after the start. Each tune ends shortly before the earliest of these,
// on its home chord, so the restart follows the ending without a long silence.
TEST(Assets, TunesEndOnTheirHomeChordJustBeforeTheirRestart) {
  struct Case {
    const char* file;
    int restartCount;
  };
  for (const Case& c : {Case{"Data/Music/TYIntro.mus", Music::kMenuRestartCount},
                        Case{"Data/Music/TYGame.mus", Music::kGameRestartCount}}) {
    SCOPED_TRACE(c.file);
    QFile f(kDir + "/" + c.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    SmfSummary s;
    std::string why;
    ASSERT_TRUE(readSmf(f.readAll(), s, why)) << why;
    EXPECT_EQ(s.format, 1);
    EXPECT_GE(s.tracks, 4);
    EXPECT_GT(s.notes, 500);
    EXPECT_TRUE(s.channels.count(9)) << "no percussion";
    EXPECT_GE(s.channels.size(), 4u);
    const double earliestRestart = c.restartCount - 1.8;
    EXPECT_LE(s.seconds, earliestRestart - 0.5) << "the restart would cut the final chord";
    EXPECT_GE(s.seconds, earliestRestart - 4) << "a long silence before the restart";

    // The key is the bass of the opening chord; the notes held to the end are its chord.
    int home = 127;
    uint64_t lastOff = 0;
    for (const SmfNote& n : s.spans)
      if (n.channel != 9) {
        if (n.on == 0) home = std::min(home, n.key);
        lastOff = std::max(lastOff, n.off);
      }
    std::set<int> finalClasses;
    int finalBass = 127;
    for (const SmfNote& n : s.spans)
      if (n.channel != 9 && n.off == lastOff) {
        finalClasses.insert((n.key - home + 120) % 12);
        finalBass = std::min(finalBass, n.key);
      }
    EXPECT_EQ(finalBass % 12, home % 12) << "the last chord stands on the home note";
    EXPECT_GE(finalClasses.size(), 3u) << "a full chord at the end";
    for (int pc : finalClasses) EXPECT_TRUE(pc == 0 || pc == 3 || pc == 4 || pc == 7) << "foreign note " << pc;
  }
}

TEST(Assets, SmfReaderRejectsBrokenFiles) {
  SmfSummary s;
  std::string why;
  EXPECT_FALSE(readSmf(QByteArray("MThd"), s, why));
  QByteArray truncated("MThd\0\0\0\x06\0\x01\0\x01\x01\xE0MTrk\0\0\0\x10\0\x90", 24);
  EXPECT_FALSE(readSmf(truncated, s, why));
}

TEST(Assets, HelpPageNamesTheButtonsAndItsPicturesExist) {
  QFile f(kDir + "/Data/html/help.html");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(f.readAll());
  for (const char* word :
       {"Play", "Help", "Exit", "Restart", "Stop", "Back", "arrows", "banner", "Normal", "Hard",
        "Disordering... Please wait", "Done", "fewest clicks", "fastest time", "blank", "bottom-right corner"})
    EXPECT_TRUE(page.contains(word)) << word;
  // The board has no empty cell: its blank shows the picture's bottom-right piece.
  EXPECT_FALSE(page.contains("empty cell")) << "the page speaks of an empty cell";
  const QRegularExpression src("src=\"([^\"]+)\"");
  int pictures = 0;
  for (auto it = src.globalMatch(page); it.hasNext(); ++pictures) {
    const QString rel = it.next().captured(1);
    EXPECT_TRUE(QFile::exists(kDir + "/Data/html/" + rel)) << rel.toStdString();
  }
  EXPECT_GE(pictures, 5);
  EXPECT_TRUE(QDir(kDir + "/Config").exists());
}

}  // namespace
