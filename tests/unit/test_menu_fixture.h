#pragma once
// The menu on the headless runtime, over a program folder served from memory: every
// picture path reads as a small picture except those marked missing, and each load is
// traced together with whether the menu was loaded at that moment.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/headless.h"
#include "shell/form2_menu_window.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"
#include "support/memory_pictures.h"

namespace menutest {

// Has spaces, so a test sees that paths are used as built, without escaping.
inline const std::string kFolder = "/opt/tessaly puzzle";

inline std::string EasyPreview(int n) {
  return kFolder + "\\Data\\Images\\All\\Level\\Easy\\Pic\\Prevw\\" + std::to_string(n) + ".pic";
}
inline std::string HardPreview(int n) {
  return kFolder + "\\Data\\Images\\All\\Level\\Hard\\Pic\\Prevw\\" + std::to_string(n) + ".pic";
}

// No control art: the design boxes stay as the window declares them.
struct MenuPictures : support::MemoryPictures {
  MenuPictures() {
    anyPath = [](const std::string& path) {
      return path.find("\\Data\\Skin\\") == std::string::npos || path.find('_') == std::string::npos;
    };
  }
};

using Urls = support::OpenedUrls;

class MenuTest : public ::testing::Test {
 protected:
  forms::Services services() { return support::servicesOf(kFolder, pictures, pictures, mci, urls); }

  MenuPictures pictures;
  RecordingMci mci;
  Urls urls;
  forms::Harness h{services()};
};

// The program started: the menu loaded and shown, taking input.
inline Form2& StartMenu(forms::Harness& h) {
  StartProgram(h.rt());
  return *h.rt().find<Form2>();
}

// The commands the menu's load sends; the intro tune file does not exist here, so its
// short path is empty.
inline const std::vector<std::string> kIntroStart = {"OPEN  TYPE SEQUENCER ALIAS INTRO", "PLAY INTRO FROM 0"};

}  // namespace menutest
