// Starts a program and tells how long it took until a window of the given size was first
// drawn into, as the X server saw it: a Damage object is put on every top-level window as
// it is created, before anything can be drawn into it, and the first drawing into one of
// that size ends the wait. Prints "<pid> <milliseconds>"; the program is left running.
//
//   first_paint WIDTH HEIGHT PROGRAM [ARGS...]
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_paint WIDTH HEIGHT PROGRAM [ARGS...]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "first_paint: cannot open the display\n");
    return 2;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
  if (!damage || !damage->present) {
    std::fprintf(stderr, "first_paint: the X server has no DAMAGE extension\n");
    return 2;
  }
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t root = screen->root;
  // The pointer rests in the bottom right corner, where no window under test appears: one
  // that opens under the pointer has the toolkit ask about the pointer device first.
  xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, int16_t(screen->width_in_pixels - 1),
                   int16_t(screen->height_in_pixels - 1));
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // the mask is in force

  const double start = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    // Our output is read by a script that must not wait for the program to end too.
    if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDOUT_FILENO);
    execvp(argv[3], argv + 3);
    std::perror("first_paint: exec");
    _exit(127);
  }
  if (pid < 0) return 2;

  const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
  for (;;) {
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> e(xcb_wait_for_event(c), &free);
    if (!e) {
      std::fprintf(stderr, "first_paint: lost the display\n");
      kill(pid, SIGTERM);
      return 1;
    }
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      // Before the window can be mapped, so no drawing into it goes unseen.
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e.get());
      xcb_damage_create(c, xcb_generate_id(c), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      xcb_flush(c);
    } else if (type == damageNotify) {
      const auto* drawn = reinterpret_cast<xcb_damage_notify_event_t*>(e.get());
      if (drawn->geometry.width == width && drawn->geometry.height == height) {
        std::printf("%d %.1f\n", int(pid), nowMs() - start);
        return 0;
      }
    }
  }
}
