#pragma once
// Which window comes next: the program's start and the game window's ways out into the
// windows of the other subsystems. The board knows none of these windows; the game
// window's constructor connects them.
#include <string>
#include <vector>

#include "forms/runtime.h"

class Form1;

// What the runtime and its view learn of the game: where the window art lies, the title
// of its messages, the text of a missing help page. Needs services.programFolder.
void DescribeProgram(forms::Services& services);

// The pictures the start-up window shows at once, to be decoded ahead of it. Needs
// services.artFolder.
std::vector<std::string> StartupPictures(const forms::Services& services);

// Starts the program at its start-up window.
void StartProgram(forms::Runtime& rt);

namespace GameExits {

// Copies the time text and the click count into the completion dialog, runs the record
// check and shows the dialog modally; returns once it has closed.
void HandOverSolvedGame(Form1& game);
// Shows the menu window modelessly.
void ShowMenuWindow(forms::Runtime& rt);
// Shows the records and about window modally.
void ShowRecordsWindow(forms::Runtime& rt);

}  // namespace GameExits
