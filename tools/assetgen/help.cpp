// The help page the help window shows, with copies of the button icons beside it (the menu
// buttons' whole faces are drawn for it with the window art).
#include <QFile>

#include "board/picture_numbers.h"
#include "chrome/web_links.h"
#include "common.h"

namespace assetgen {

namespace {

// HTML template for the help window; makeHelp fills in every %NAME% placeholder before writing it
// out. Each img/ source is relative to the page and must match a file name written under
// Data/html/img, and the width and height attributes fix the size the icons are drawn at. The
// help-window test searches for the Normal list item's text, so rewording that item can break the
// test.
const char* kPage = R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN" "http://www.w3.org/TR/html4/strict.dtd">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>Tessaly Puzzle - Help</title>
<style type="text/css">
body { background-color: #161840; color: #e8e8f4; font-family: Verdana, "DejaVu Sans", sans-serif; font-size: 9pt; }
h1 { color: #f0c75c; font-size: 15pt; margin-bottom: 2px; }
h2 { color: #f0c75c; font-size: 11pt; margin-top: 14px; margin-bottom: 4px; }
p { margin-top: 3px; margin-bottom: 5px; }
ul { margin-top: 2px; margin-bottom: 5px; }
li { margin-bottom: 2px; }
td { color: #e8e8f4; font-size: 9pt; padding: 3px; vertical-align: middle; }
.key { color: #7fe0ff; font-weight: bold; }
.quote { color: #70ff70; font-weight: bold; }
a { color: #8cdcff; }
</style>
</head>
<body>
<h1><img src="img/icon_32.png" width="32" height="32" alt=""> Tessaly Puzzle</h1>
<p>A sliding-tile picture puzzle. A picture is cut into tiles and mixed up; slide the tiles
back into place until the picture is whole again.</p>

<h2>Choosing a picture</h2>
<table>
<tr><td><img src="img/left.png" width="32" height="32" alt="Previous"> <img src="img/right.png" width="32" height="32" alt="Next"></td>
<td>The <span class="key">arrows</span> under the preview step through the %PICTURES% pictures; after the last one
comes the first again.</td></tr>
</table>
<p>The level follows from the picture and is shown beside <span class="key">Difficulty</span>:</p>
<ul>
<li><span class="key">Normal</span>: pictures %NORMAL%, a board of 4 columns by 3 rows (11 tiles and the blank).</li>
<li><span class="key">Hard</span>: pictures %HARD%, a board of 3 columns by 5 rows (14 tiles and the blank).</li>
</ul>

<h2>The menu buttons</h2>
<table>
<tr><td><img src="img/play.png" width="32" height="32" alt="Play"></td>
<td><span class="key">Play</span> starts a game with the picture shown.</td></tr>
<tr><td><img src="img/help.png" width="32" height="32" alt="Help"></td>
<td><span class="key">Help</span> opens this page; <span class="key">Close</span> brings you back to the menu.</td></tr>
<tr><td><img src="img/exit.png" width="32" height="32" alt="Exit"></td>
<td><span class="key">Exit</span> shows the records and the About window; its <span class="key">Close</span> ends the program.</td></tr>
</table>

<h2>Playing</h2>
<p>The picture is cut into the cells of its board. The piece from its
<span class="key">bottom-right corner</span> is the <span class="key">blank</span>: it is not an empty
hole, it shows its part of the picture like any tile, but it takes no clicks, and the tiles slide
into its place. Before the mixing it stands in the bottom-right corner, where it belongs.</p>
<p>First the tiles are mixed: the status line reads <span class="quote">Disordering... Please wait</span>
while the blank wanders about, and <span class="quote">Done</span> when the mixing is over.
Only then do the tiles take clicks and the clock starts.</p>
<p>To find the blank, look for the bottom-right corner of the small picture on the right, which
shows the finished puzzle: the tile on the board that shows that corner is the blank. Click a
tile next to it (above, below, left or right of it) and the two change places. Every move counts
one click; a click on the blank or on a tile further away does nothing.</p>
<p><span class="key">Time</span> shows the minutes and seconds since the mixing ended, and
<span class="key">Clicks</span> the moves you have made.</p>

<h2>The game buttons</h2>
<table>
<tr><td><img src="img/back.png" width="32" height="32" alt="Back"></td>
<td><span class="key">Back</span> leaves the game and returns to the menu.</td></tr>
<tr><td><img src="img/restart.png" width="32" height="32" alt="Restart"></td>
<td><span class="key">Restart</span> mixes the same picture again, with the clock and the clicks back at zero.</td></tr>
<tr><td><img src="img/stop.png" width="32" height="32" alt="Stop"></td>
<td><span class="key">Stop</span> asks <span class="quote">Do you really want to quit?</span>; with OK the
records and About window follows, and its <span class="key">Close</span> ends the program.</td></tr>
<tr><td><img src="img/banner.png" width="51" height="19" alt="Banner"></td>
<td>The <span class="key">banner</span> below the buttons changes every few seconds; click it to visit the
site it shows. The address in the lower right corner opens the Tessaly Puzzle web site.</td></tr>
</table>

<h2>Records</h2>
<p>When every tile is back in its place the window <span class="quote">Puzzle completed, congratulations!!!</span>
shows your time and clicks. Each level keeps two records: the game with the
<span class="key">fewest clicks</span> and the <span class="key">fastest time</span>. When your game beats one of them
you are asked for your name (up to 13 letters), and the record is stored with it when you click
<span class="key">Close</span>. The records of both levels are shown in the records and About window when you leave.</p>

<h2>Tips</h2>
<ul>
<li>Put the top row in place first, then the next one; finish the last two rows together.</li>
<li>Horizons, outlines and colour gradients tell you where a tile belongs.</li>
<li>Drag a window by its title strip to move it.</li>
</ul>
<p>Tessaly Puzzle on the web: <a href="%PRODUCT%">%PRODUCT%</a></p>
</body>
</html>
)";

// Copies one file byte for byte, with both paths taken relative to the program folder. The source
// must already exist, which is why main runs makeSkin before makeHelp. On a read failure it prints
// the path and sets g_failed, so main returns 1 and the build stops.
bool copyFile(const QString& fromRel, const QString& toRel) {
  QFile f(g_programDir + "/" + fromRel);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", qPrintable(f.fileName()));
    g_failed = true;
    return false;
  }
  // Going through saveBytes leaves the target untouched when its bytes are already identical. A
  // write failure is reported and flagged there too.
  return saveBytes(f.readAll(), toRel);
}

}  // namespace

// Writes the help page with its placeholders filled in, then places copies of the skin icons and a
// shrunken banner beside it under Data/html. Return values are not checked here; any failure is
// recorded only in g_failed.
void makeHelp() {
  QString page = QString::fromUtf8(kPage);
  // QString::replace changes every occurrence, and %PRODUCT% appears twice: once as the link
  // target and once as its visible text.
  page.replace("%PRODUCT%", WebLinks::ProductSite);
  // Turns a picture range into the page's wording; for example, a range with first 1 and last 7
  // becomes "1 to 7".
  const auto range = [](Levels::PictureRange r) { return QString("%1 to %2").arg(r.first).arg(r.last); };
  page.replace("%PICTURES%", QString::number(Levels::kPictureCount));
  page.replace("%NORMAL%", range(Levels::kNormalPictures));
  page.replace("%HARD%", range(Levels::kHardPictures));
  // The page is encoded as UTF-8, which matches the charset its meta tag declares.
  saveBytes(page.toUtf8(), "Data/html/help.html");
  // Each pair maps a skin image name to the name the page uses for it; for example, Form2_Image5
  // becomes img/left.png.
  const std::pair<const char*, const char*> icons[] = {{"icon_32", "icon_32"},      {"Form2_Image5", "left"},
                                                       {"Form2_Image6", "right"},   {"Form1_Image4", "back"},
                                                       {"Form1_Image2", "restart"}, {"Form1_Image3", "stop"}};
  // Every pair is copied even after one fails, so a single run reports all the unreadable sources.
  for (auto [from, to] : icons)
    copyFile(QString("Data/Skin/%1.png").arg(from), QString("Data/html/img/%1.png").arg(to));
  // The banner at half size, so it sits in the text like an icon.
  QImage banner(g_programDir + "/Data/Skin/Form1_Ind2.png");
  // 51 by 19 matches the banner's width and height attributes in the page. The aspect ratio is
  // ignored so the result is exactly that size whatever the skin image's proportions. Encoding
  // goes through savePng, so the file's bytes are the same at every run.
  savePng(banner.scaled(51, 19, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "Data/html/img/banner.png");
}

}  // namespace assetgen
