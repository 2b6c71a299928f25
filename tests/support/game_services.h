#pragma once
// Services for game tests: the real data files of the built program folder, a command
// recorder for the music channel, and a recorder for opened web addresses.
#include <string>
#include <vector>

#include "forms/headless.h"
#include "platform/pictures.h"
#include "shell/window_navigation.h"
#include "support/recording_mci.h"

namespace support {

class OpenedUrls : public forms::UrlOpener {
 public:
  void open(const std::string& url) override { urls.push_back(url); }
  std::vector<std::string> urls;
};

// The services of a program folder with the given pictures, art, music channel and opener.
inline forms::Services servicesOf(const std::string& folder, forms::PictureSource& pictures, forms::PictureSource& art,
                                  forms::MciChannel& mci, forms::UrlOpener& opener) {
  forms::Services s;
  s.programFolder = folder;
  s.pictures = &pictures;
  s.art = &art;
  s.mci = &mci;
  s.opener = &opener;
  DescribeProgram(s);
  return s;
}

// A harness over the built program folder (TP_PROGRAM_DIR) with recorders.
struct GameServices {
  platform::FilePictureSource pictures;
  RecordingMci mci;
  OpenedUrls opener;
  forms::Services services(const std::string& folder = TP_PROGRAM_DIR) {
    return servicesOf(folder, pictures, pictures, mci, opener);
  }
};

}  // namespace support
