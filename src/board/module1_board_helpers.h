#pragma once
// Board helpers of the game window: which board shows, its pictures, its tiles released.
#include <string>

#include "forms/runtime.h"

namespace Levels {
struct Level;
}

namespace Module1 {

// Makes the board of the chosen picture on the game window (loading the window when it
// is not loaded): shows the level's board, puts the Shw picture into its preview, cuts
// the Big picture into the cells and gives each tile and the blank its home cell's
// part. A Shw or Big picture that cannot be read: a message naming the file, the game
// window is unloaded, and the result is false.
bool PrepareBoard(forms::Runtime& rt, const std::string& pictureNumberText, const Levels::Level& level);

// Shows the board of the level and hides the other one. The Hard set is
// written first in both cases.
void ShowBoard(forms::Runtime& rt, const Levels::Level& level);

// Enabled of the blank, then of the tiles in order.
void EnableNormalTiles(forms::Runtime& rt, bool value);
void EnableHardTiles(forms::Runtime& rt, bool value);

}  // namespace Module1

using Module1::EnableHardTiles;
using Module1::EnableNormalTiles;
using Module1::PrepareBoard;
using Module1::ShowBoard;
