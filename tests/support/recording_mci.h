#pragma once
// A music channel for tests: keeps every command string in order and answers it
//  - with 0 (the default),
//  - by forwarding to another channel, or
//  - through a real MciInterpreter on a fake sequencer (Answers::StateTable), so results
//    follow the open/play/stop/close rules and `sequencerLog` tells what would be heard.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/services.h"
#include "platform/mci.h"

// A sequencer that only writes down what it is told: "open <path>", "play", "stop",
// "close". `open` answers `accept`.
class FakeSequencerBackend : public platform::SequencerBackend {
 public:
  explicit FakeSequencerBackend(std::vector<std::string>& log, bool accept = true) : log_(log), accept_(accept) {}
  bool open(const std::string& nativePath) override {
    log_.push_back("open " + nativePath);
    return accept_;
  }
  void playFromStart() override { log_.push_back("play"); }
  void stop() override { log_.push_back("stop"); }
  void close() override { log_.push_back("close"); }

 private:
  std::vector<std::string>& log_;
  bool accept_;
};

class RecordingMci : public forms::MciChannel {
 public:
  enum class Answers { Zero, StateTable };

  explicit RecordingMci(Answers answers = Answers::Zero) {
    if (answers == Answers::StateTable) {
      own_ = std::make_unique<platform::MciInterpreter>(
          [this] { return std::make_unique<FakeSequencerBackend>(sequencerLog); },
          [this](std::string_view p) -> std::optional<std::string> {
            std::string path(p);
            if (fileExists && fileExists(path)) return path;
            return std::nullopt;
          });
      next_ = own_.get();
    }
  }
  explicit RecordingMci(forms::MciChannel& next) : next_(&next) {}
  RecordingMci(const RecordingMci&) = delete;
  RecordingMci& operator=(const RecordingMci&) = delete;

  long sendString(const std::string& command) override {
    commands.push_back(command);
    if (onCommand) onCommand(command);
    const long result = next_ ? next_->sendString(command) : 0;
    results.push_back(result);
    return result;
  }

  void clear() {
    commands.clear();
    results.clear();
    sequencerLog.clear();
  }

  std::vector<std::string> commands;                  // every command, as sent
  std::vector<long> results;                          // the answer to each
  std::function<void(const std::string&)> onCommand;  // called as each command arrives
  // StateTable only: the fake sequencer's calls, and which paths count as existing files
  // (by default every non-empty one; set it to make a tune missing).
  std::vector<std::string> sequencerLog;
  std::function<bool(const std::string&)> fileExists = [](const std::string& p) { return !p.empty(); };

 private:
  forms::MciChannel* next_ = nullptr;
  std::unique_ptr<platform::MciInterpreter> own_;
};
