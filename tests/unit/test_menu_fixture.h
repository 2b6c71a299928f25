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

#include "fakes/game_services.h"
#include "forms/headless.h"
#include "shell/form2_menu_window.h"
#include "shell/window_navigation.h"

namespace menutest {

// Has spaces, so a test sees that paths are used as built, without escaping.
inline const std::string kFolder = "/opt/tessaly puzzle";

inline std::string EasyPreview(int n) { return kFolder + "\\Data\\Images\\All\\Level\\Easy\\Pic\\Prevw\\" + std::to_string(n) + ".pic"; }
inline std::string HardPreview(int n) { return kFolder + "\\Data\\Images\\All\\Level\\Hard\\Pic\\Prevw\\" + std::to_string(n) + ".pic"; }

class MemoryPictures : public forms::PictureSource {
 public:
  forms::LoadedPicture load(const std::string& path) override {
    loads.push_back(path);
    if (onLoad) onLoad(path);
    // No control art: the design boxes stay as the window declares them.
    if (missing.count(path) || (path.find("\\Data\\Skin\\") != std::string::npos &&
                                path.find('_') != std::string::npos))
      return {nullptr, "Cannot read picture file " + path + ": file not found"};
    return {get(path), {}};
  }
  // The same path gives the same handle, so a test can tell which file an image shows.
  forms::Picture get(const std::string& path) {
    auto it = cache.find(path);
    if (it == cache.end())
      it = cache.emplace(path, forms::solidPicture(60, 60, 0x102030u + std::uint32_t(cache.size()))).first;
    return it->second;
  }
  std::set<std::string> missing;
  std::vector<std::string> loads;
  std::function<void(const std::string&)> onLoad;

 private:
  std::map<std::string, forms::Picture> cache;
};

class Commands : public forms::MciChannel {
 public:
  long sendString(const std::string& command) override {
    commands.push_back(command);
    if (onCommand) onCommand(command);
    return 0;
  }
  std::vector<std::string> commands;
  std::function<void(const std::string&)> onCommand;
};

using Urls = fakes::OpenedUrls;

class MenuTest : public ::testing::Test {
 protected:
  forms::Services services() { return fakes::servicesOf(kFolder, pictures, pictures, mci, urls); }

  MemoryPictures pictures;
  Commands mci;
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
