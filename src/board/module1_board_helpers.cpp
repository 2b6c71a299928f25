/*
 * Builds and switches the game window's two boards from the level table. ShowBoard shows one
 * level's images and hides the other's. PrepareBoard fills the shown board with the chosen
 * picture's preview and cut cells. The enable calls release or hold the tiles. Every image is
 * reached through the level's member pointers, and only the first count() tile entries are walked.
 */
#include "board/module1_board_helpers.h"

#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "platform/paths.h"

namespace Module1 {

namespace {

void setVisible(Form1& f, const Levels::Level& level, bool value) {
  // The loop stops at count(), so entries past it, such as the Normal row's trailing nulls, are
  // never dereferenced.
  for (int n = 0; n < level.count(); ++n) (f.*level.tiles[std::size_t(n)]).setVisible(value);
  (f.*level.blank).setVisible(value);
  (f.*level.preview).setVisible(value);
}

void setEnabled(Form1& f, const Levels::Level& level, bool value) {
  (f.*level.blank).setEnabled(value);
  for (int n = 0; n < level.count(); ++n) (f.*level.tiles[std::size_t(n)]).setEnabled(value);
}

// The game cannot start without its picture: say which file, as the player can look for
// it, and leave the game window.
bool giveUp(forms::Runtime& rt, const std::string& path) {
  rt.showMessage("The picture file " + platform::mapPath(path) + " is missing or cannot be read.");
  rt.get<Form1>().Unload();
  // PrepareBoard returns this false to its caller after the game window has already been unloaded.
  return false;
}

}  // namespace

bool PrepareBoard(forms::Runtime& rt, const std::string& pictureNumberText, const Levels::Level& level) {
  ShowBoard(rt, level);
  Form1& f = rt.get<Form1>();

  const std::string shw = Levels::picturePath(rt.programFolder(), level, "Shw", pictureNumberText);
  forms::LoadedPicture preview = rt.loadPicture(shw);
  if (!preview) return giveUp(rt, shw);
  (f.*level.preview).setPicture(preview.picture);

  f.PictureClip1.setCols(std::int16_t(level.geometry.cols));
  f.PictureClip1.setRows(std::int16_t(level.geometry.rows));
  const std::string big = Levels::picturePath(rt.programFolder(), level, "Big", pictureNumberText);
  forms::LoadedPicture whole = rt.loadPicture(big);
  if (!whole) return giveUp(rt, big);
  f.PictureClip1.setPicture(whole.picture);

  // Tile n takes cell n - 1 and the blank takes the next cell, count(). A cell index outside cols
  // x rows comes back as a null picture.
  for (int n = 1; n <= level.count(); ++n)
    (f.*level.tiles[std::size_t(n - 1)]).setPicture(f.PictureClip1.GraphicCell(n - 1));
  (f.*level.blank).setPicture(f.PictureClip1.GraphicCell(level.count()));
  return true;
}

void ShowBoard(forms::Runtime& rt, const Levels::Level& level) {
  Form1& f = rt.get<Form1>();
  // Levels are matched by address, so only kHard and kNormal themselves match. A copied Level
  // would hide both boards.
  setVisible(f, Levels::kHard, &level == &Levels::kHard);
  setVisible(f, Levels::kNormal, &level == &Levels::kNormal);
}

void EnableNormalTiles(forms::Runtime& rt, bool value) { setEnabled(rt.get<Form1>(), Levels::kNormal, value); }
void EnableHardTiles(forms::Runtime& rt, bool value) { setEnabled(rt.get<Form1>(), Levels::kHard, value); }

}  // namespace Module1
