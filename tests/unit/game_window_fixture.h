#pragma once
// A game window on the headless runtime with pictures held in memory: the window art
// of the banner and a Shw and Big picture for one Normal and one Hard picture number.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "board/module1_board_helpers.h"
#include "forms/headless.h"
#include "support/game_services.h"
#include "support/memory_pictures.h"

namespace gametest {

inline constexpr const char* kFolder = "C:\\Tessaly";

using support::MemoryPictures;

using support::OpenedUrls;

// A picture whose every pixel tells its own position, so a cut cell shows where it
// came from: colour = (x << 12) | y.
inline forms::Picture positionPicture(int width, int height) {
  std::vector<std::uint32_t> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px.push_back(0xFF000000u | (std::uint32_t(x) << 12) | std::uint32_t(y));
  return forms::makePicture(width, height, std::move(px));
}

inline std::string picturePath(const char* level, const char* kind, const char* number) {
  return std::string(kFolder) + "\\Data\\Images\\All\\Level\\" + level + "\\Pic\\" + kind + "\\" + number + ".pic";
}

// The images of a board by their names, tiles in number order and the blank last.
inline std::vector<std::string> boardImageNames(bool normal) {
  std::vector<std::string> names;
  const char* prefix = normal ? "ImE" : "ImG";
  for (int n = 1; n <= (normal ? 11 : 14); ++n) names.push_back(prefix + std::to_string(n));
  names.push_back(std::string(prefix) + "No");
  return names;
}

inline forms::Image& imageNamed(Form1& f, const std::string& name) {
  forms::Control* c = f.control(name);
  if (!c || c->kind() != forms::Kind::Image) throw std::logic_error("no image " + name);
  return static_cast<forms::Image&>(*c);
}

class GameWindowTest : public ::testing::Test {
 protected:
  GameWindowTest() {
    const std::string skin = std::string(kFolder) + "\\Data\\Skin\\Form1_";
    pictures.files[skin + "Ind1.png"] = forms::solidPicture(100, 35, 0x110000);
    pictures.files[skin + "Ind2.png"] = forms::solidPicture(102, 37, 0x220000);
    pictures.files[skin + "Ind3.png"] = forms::solidPicture(100, 35, 0x330000);
    pictures.files[skin + "Ind4.png"] = forms::solidPicture(102, 37, 0x440000);
    pictures.files[skin + "ImgBanner.png"] = forms::solidPicture(102, 37, 0x220000);
    pictures.files[picturePath("Easy", "Shw", "7")] = forms::solidPicture(244, 180, 0x00FF00);
    pictures.files[picturePath("Easy", "Big", "7")] = positionPicture(400, 300);
    pictures.files[picturePath("Hard", "Shw", "8")] = forms::solidPicture(188, 252, 0x0000FF);
    pictures.files[picturePath("Hard", "Big", "8")] = positionPicture(300, 400);
  }

  forms::Services services() { return support::servicesOf(kFolder, pictures, pictures, mci, opener); }

  // As the menu's Play does it: prepare the board, start the shuffle, show the window.
  // The ways out into other windows are recorded instead of opening them.
  Form1& startGame(bool normal = true, bool shuffle = true) {
    forms::Runtime::Dispatch guard(h.rt());
    EXPECT_TRUE(PrepareBoard(h.rt(), normal ? "7" : "8", normal ? Levels::kNormal : Levels::kHard));
    Form1& f = h.rt().get<Form1>();
    watch(f);
    if (shuffle) f.Timer2.setInterval(1000);
    f.Show();
    return f;
  }

  // A window with its level's board shown and released, no shuffle: tiles at home.
  Form1& playableBoard(bool normal = true) {
    Form1& f = startGame(normal, false);
    forms::Runtime::Dispatch guard(h.rt());
    if (normal)
      EnableNormalTiles(h.rt(), true);
    else
      EnableHardTiles(h.rt(), true);
    return f;
  }

  void watch(Form1& f) {
    f.handOverSolvedGame = [this](Form1& game) {
      events.push_back("handover clicks=" + game.LbClicks.caption() + " time=" + game.LbCount.caption());
    };
    f.showMenuWindow = [this](forms::Runtime& rt) {
      events.push_back(std::string("menu") + (rt.isLoaded<Form1>() ? " (game loaded)" : ""));
    };
    f.showRecordsWindow = [this](forms::Runtime& rt) {
      events.push_back(std::string("records") + (rt.isLoaded<Form1>() ? " (game loaded)" : ""));
    };
  }

  Form1* game() { return h.rt().find<Form1>(); }

  // Tiles of a level standing on their home cells.
  static int tilesAtHome(Form1& f, bool normal) {
    const Levels::Level& level = normal ? Levels::kNormal : Levels::kHard;
    int home = 0;
    for (int n = 1; n <= level.count(); ++n) {
      const forms::Image& t = f.*level.tiles[std::size_t(n - 1)];
      if (t.left() == level.geometry.homeLeft(n) && t.top() == level.geometry.homeTop(n)) ++home;
    }
    return home;
  }

  MemoryPictures pictures;
  RecordingMci mci;
  OpenedUrls opener;
  forms::Harness h{services()};
  std::vector<std::string> events;
};

}  // namespace gametest
