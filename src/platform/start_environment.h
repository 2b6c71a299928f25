#pragma once
// The environment the player started the program with. The program changes its own
// environment for the toolkit (which window system, no GLib, no bus launch); programs it
// starts for the player, the browser above all, are to get the player's one instead.
#include <string>
#include <vector>

namespace platform {

// Copies the process environment as it is now: the first thing main does, before anything
// changes it and before other threads run. A later call takes a new copy.
void KeepStartEnvironment();

// The kept copy as "NAME=value" entries; the current environment when none was kept.
std::vector<std::string> StartEnvironment();

}  // namespace platform
