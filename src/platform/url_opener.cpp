#include "platform/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/start_environment.h"

namespace platform {

// Never through a shell, its standard streams on /dev/null: the opener and the browser it
// starts talk on their own streams (with no browser, a screenful of errors), and none of it
// belongs on the game's terminal. The program is started from a short-lived child that is
// waited for at once, so it is nobody's child here and leaves no zombie behind, however
// long the browser lives.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
  // Made before the fork: the child only starts the program.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t streams;
  if (posix_spawn_file_actions_init(&streams) != 0) return false;
  bool ready = true;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    ready = ready && posix_spawn_file_actions_addopen(&streams, fd, "/dev/null",
                                                      fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0) == 0;
  posix_spawnattr_t attributes;
  const bool haveAttributes = posix_spawnattr_init(&attributes) == 0;
  ready = ready && haveAttributes;
  // The game's blocked or ignored signals are not the browser's.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ready =
      ready && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
      posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID) == 0;
  bool started = false;
  if (ready) {
    const pid_t go = ::fork();
    if (go == 0) {
      pid_t child = 0;
      ::_exit(posix_spawnp(&child, argv[0], &streams, &attributes, argv.data(), envp.data()) == 0 ? 0 : 127);
    }
    int status = 0;
    while (go > 0 && ::waitpid(go, &status, 0) < 0 && errno == EINTR) {
    }
    started = go > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (haveAttributes) posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&streams);
  return started;
}

void DesktopOpener::open(const std::string& url) {
  if (url.empty()) return;
  // The player's environment, not the one the game set for its toolkit; whether a browser
  // came up is not the game's to tell.
  launch_("xdg-open", {url}, StartEnvironment());
}

}  // namespace platform
