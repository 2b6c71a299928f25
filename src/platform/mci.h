#pragma once
// The multimedia string commands the game sends ("OPEN <path> TYPE SEQUENCER ALIAS INTRO",
// "PLAY INTRO FROM 0", "STOP INTRO", "CLOSE INTRO"), interpreted on top of a sequencer
// backend. Every command returns at once; a failing command changes nothing.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "forms/services.h"

namespace platform {

// One open tune: the interpreter makes one per open alias.
class SequencerBackend {
 public:
  virtual ~SequencerBackend() = default;
  // Loads the file at `nativePath` (already resolved); false when it cannot be played.
  virtual bool open(const std::string& nativePath) = 0;
  virtual void playFromStart() = 0;
  virtual void stop() = 0;
  virtual void close() = 0;
};

using SequencerFactory = std::function<std::unique_ptr<SequencerBackend>()>;
// Maps a path as the game writes it onto an existing native file; nothing when missing.
using PathResolver = std::function<std::optional<std::string>(std::string_view)>;

// Results of sendString besides 0.
enum MciError : long {
  kMciOk = 0,
  kMciUnknownCommand = 1,  // empty text or a verb other than OPEN, PLAY, STOP, CLOSE
  kMciBadParameter = 2,    // a keyword or value the interpreter does not take
  kMciNotOpen = 3,         // no device under that alias
  kMciAliasInUse = 4,      // OPEN with an alias that is already open
  kMciFileNotFound = 5,    // OPEN with an empty path or one that names no file
  kMciCannotOpen = 6,      // the backend refused the file (not MIDI, no audio device)
};

class MciInterpreter : public forms::MciChannel {
 public:
  // Plays through FluidSynth and maps paths with platform::resolvePath.
  MciInterpreter();
  explicit MciInterpreter(SequencerFactory factory, PathResolver resolver = {});
  ~MciInterpreter() override;

  long sendString(const std::string& command) override;

  bool isOpen(std::string_view alias) const;

 private:
  long open(std::string_view args);
  long play(std::string_view args);
  long stop(std::string_view args);
  long close(std::string_view args);

  SequencerFactory factory_;
  PathResolver resolver_;
  std::map<std::string, std::unique_ptr<SequencerBackend>> devices_;  // by upper-case alias
};

// Stands in for GetShortPathNameA: the native path of an existing file, "" for a missing
// one (the length 0 the game then builds its open command with).
std::string ShortPathName(const std::string& longPath);

}  // namespace platform
