// End-to-end tests of the editor window: a real quorvel window on a private Xvfb server, driven
// with xdotool the way a person uses the mouse, and checked through screenshots read back as
// pixels. Texts are compared pixel for pixel with the same strings drawn by the same raylib
// build (quorvel_render_probe) at the same place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <quorvel/choice.h>
#include <quorvel/moves.h>
#include <quorvel/partial.h>
#include <quorvel/search.h>
#include <signal.h>
#include <stb_image_write.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "cube_testing.h"
#include "scramble.h"

// Last: Xlib's macros (None, Status, Bool...) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// ---------------------------------------------------------------------------------------------
// Pixels

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

std::string to_string(Rgb c) {
  char text[48];
  std::snprintf(text, sizeof text, "(%d,%d,%d)", c.r, c.g, c.b);
  return text;
}

constexpr Rgb kBackground{80, 80, 80};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhiteText{255, 255, 255};
constexpr Rgb kGreenText{0, 228, 48};
constexpr Rgb kButton{200, 200, 200};
// The texts the window adds: reasons and the live check's lines, hints.
constexpr Rgb kReason{255, 190, 90};
constexpr Rgb kHint{200, 200, 200};

// Palette in swatch order, with its letters.
constexpr Rgb kPalette[6] = {{255, 255, 255}, {253, 249, 0}, {230, 41, 55},
                             {255, 161, 0},   {0, 228, 48},  {0, 121, 241}};
enum Swatch { kWhite = 0, kYellow, kRed, kOrange, kGreen, kBlue };
constexpr const char* kPaletteLetters = "WYROGB";

// The six grids: window index, name and top-left corner of the 3x3 cells.
struct Grid {
  const char* name;
  int x, y;
};
constexpr Grid kGrids[6] = {{"Left", 200, 100}, {"Up", 400, 100},    {"Right", 600, 100},
                            {"Back", 200, 300}, {"Front", 400, 300}, {"Down", 600, 300}};
enum GridIndex { kLeftGrid = 0, kUpGrid, kRightGrid, kBackGrid, kFrontGrid, kDownGrid };

struct Rect {
  int x, y, w, h;
};

Rect cell_rect(int grid, int cell) {
  return {kGrids[grid].x + 50 * (cell % 3), kGrids[grid].y + 50 * (cell / 3), 48, 48};
}
Rect swatch_rect(int k) {
  return {50 + 60 * k, 900 - 120, 50, 50};
}
constexpr Rect kSolveButton{100, 500, 150, 50};
// Where the result and reason lines are, and nothing else.
constexpr Rect kResultLine{100, 588, 900, 25};
constexpr Rect kReasonLine{100, 613, 900, 25};

// A screenshot of part of a window; at() takes window coordinates.
struct Shot {
  int x0 = 0, y0 = 0, width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const {
    return pixels[static_cast<size_t>(y - y0) * width + static_cast<size_t>(x - x0)];
  }

  void save_ppm(const fs::path& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (const Rgb& p : pixels) {
      const char bytes[3] = {static_cast<char>(p.r), static_cast<char>(p.g),
                             static_cast<char>(p.b)};
      out.write(bytes, 3);
    }
  }
};

// Pixels of r in shot that differ from want.
int count_not(const Shot& shot, Rect r, Rgb want) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += shot.at(x, y) != want;
  return n;
}

int count_of(const Shot& shot, Rect r, Rgb want) {
  return r.w * r.h - count_not(shot, r, want);
}

// Pixels of r within tolerance of want in every channel (the edges of smoothed text).
int count_near(const Shot& shot, Rect r, Rgb want, int tolerance) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Rgb c = shot.at(x, y);
      n += std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
    }
  return n;
}

// The inside of a cell or swatch, kept clear of its frame.
Rect inner(Rect r) {
  return {r.x + 4, r.y + 4, r.w - 8, r.h - 8};
}

// How many positions along the four edges of r have a black pixel within two pixels of the
// edge, and how many black pixels lie in that band at all.
struct Frame {
  int covered = 0, positions = 0, black = 0;
};
Frame frame_of(const Shot& shot, Rect r) {
  Frame f;
  auto probe = [&](int x0, int y0, int dx, int dy) {
    bool any = false;
    for (int d = -2; d <= 2; ++d) {
      const bool black = shot.at(x0 + d * dx, y0 + d * dy) == kBlack;
      any = any || black;
      f.black += black;
    }
    f.covered += any;
    ++f.positions;
  };
  for (int x = r.x + 3; x < r.x + r.w - 3; ++x) {
    probe(x, r.y, 0, 1);
    probe(x, r.y + r.h - 1, 0, 1);
  }
  for (int y = r.y + 3; y < r.y + r.h - 3; ++y) {
    probe(r.x, y, 1, 0);
    probe(r.x + r.w - 1, y, 1, 0);
  }
  return f;
}

// ---------------------------------------------------------------------------------------------
// Processes

void sleep_for(std::chrono::milliseconds d) {
  std::this_thread::sleep_for(d);
}

// Starts argv[0] (searched in PATH) with the extra environment settings applied (a value of
// nullptr removes the variable), in directory cwd when given. The child ends with this process.
pid_t spawn(const std::vector<std::string>& argv,
            const std::vector<std::pair<std::string, const char*>>& env = {},
            const fs::path& cwd = {}, int stdout_fd = -1, int stderr_fd = -1) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (const auto& [name, value] : env) {
      if (value == nullptr) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value, 1);
      }
    }
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (stdout_fd >= 0) dup2(stdout_fd, 1);
    if (stderr_fd >= 0) dup2(stderr_fd, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Waits up to timeout for pid; returns its exit status (or nullopt if still running).
std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    sleep_for(10ms);
  }
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!wait_exit(pid, 5s)) {
    kill(pid, SIGKILL);
    wait_exit(pid, 5s);
  }
}

struct Output {
  int code = -1;
  std::string out, err;
};

// Runs a command to its end (killed after timeout), collecting what it prints.
Output run(const std::vector<std::string>& argv,
           const std::vector<std::pair<std::string, const char*>>& env = {},
           std::chrono::milliseconds timeout = 20s) {
  char out_name[] = "/tmp/quorvel-gui-outXXXXXX";
  char err_name[] = "/tmp/quorvel-gui-errXXXXXX";
  const int out_fd = mkstemp(out_name);
  const int err_fd = mkstemp(err_name);
  const pid_t pid = spawn(argv, env, {}, out_fd, err_fd);
  Output result;
  if (auto code = wait_exit(pid, timeout)) {
    result.code = *code;
  } else {
    stop(pid);
  }
  auto slurp = [](const char* name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  result.out = slurp(out_name);
  result.err = slurp(err_name);
  close(out_fd);
  close(err_fd);
  unlink(out_name);
  unlink(err_name);
  return result;
}

bool in_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The X server shared by all tests, and the working directory the editor runs in (its table
// cache lands there, so only the first solve of the run builds the tables).

// Starts an Xvfb server on a free display number; returns its name (":N"), or "" when it did not
// come up.
// The screen is 1280 x 1024 unless given ("WIDTHxHEIGHTxDEPTH").
std::string start_xvfb(pid_t& pid, const std::string& screen = "1280x1024x24") {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid = spawn(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"});
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    stop(pid);
    pid = -1;
    return "";
  }
  return ":" + number.substr(0, number.find('\n'));
}

class XServer : public ::testing::Environment {
 public:
  void SetUp() override {
    work_dir_ = fs::temp_directory_path() / ("quorvel-gui-" + std::to_string(getpid()));
    fs::create_directories(work_dir_);
    if (!in_path("Xvfb") || !in_path("xdotool")) {
      missing_ = "Xvfb or xdotool is not installed (scripts/setup.sh installs both)";
      return;
    }
    // QUORVEL_GUI_SCREEN and QUORVEL_GUI_WINDOW_MANAGER (set by quorvel_gui_small_screen): the
    // screen's size, and a window manager to run on it.
    const char* screen = std::getenv("QUORVEL_GUI_SCREEN");
    const char* manager = std::getenv("QUORVEL_GUI_WINDOW_MANAGER");
    display_name_ = screen != nullptr ? start_xvfb(pid_, screen) : start_xvfb(pid_);
    if (display_name_.empty()) {
      failure_ = "Xvfb did not report a display number";
      return;
    }
    setenv("DISPLAY", display_name_.c_str(), 1);
    // The windows keep their saved work here, not in the user's own state directory.
    setenv("XDG_STATE_HOME", (work_dir_ / "state").c_str(), 1);
    // A window that vanishes between lookup and screenshot must not end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(display_name_.c_str());
    if (display_ == nullptr) {
      failure_ = "cannot open the Xvfb display " + display_name_;
      return;
    }
    if (manager != nullptr && manager[0] != '\0') start_window_manager(manager);
  }

  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
    stop(manager_pid_);
    stop(pid_);
    std::error_code ec;
    fs::remove_all(work_dir_, ec);
  }

  const std::string& missing() const { return missing_; }
  const std::string& failure() const { return failure_; }
  Display* display() const { return display_; }
  const fs::path& work_dir() const { return work_dir_; }
  bool managed() const { return manager_pid_ > 0; }

 private:
  // Starts the window manager and waits until it has taken the screen (it names its check
  // window on the root window).
  void start_window_manager(const std::string& manager) {
    if (!in_path(manager)) {
      missing_ = manager + " is not installed (scripts/setup.sh installs openbox)";
      return;
    }
    manager_pid_ = spawn({manager}, {{"DISPLAY", display_name_.c_str()}});
    // The manager says it is there (its check window), then, once its screen is set up, which
    // part of the screen it leaves free: a window opened before that may wait for ever for the
    // manager's first answer.
    const auto on_root = [&](const char* name) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      const bool found =
          XGetWindowProperty(display_, DefaultRootWindow(display_),
                             XInternAtom(display_, name, False), 0, 1, False, AnyPropertyType,
                             &type, &format, &items, &after, &data) == Success &&
          items > 0;
      if (data != nullptr) XFree(data);
      return found;
    };
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
      if (on_root("_NET_SUPPORTING_WM_CHECK") && on_root("_NET_WORKAREA")) return;
      std::this_thread::sleep_for(20ms);
    }
    failure_ = manager + " did not take the screen";
  }

  pid_t manager_pid_ = -1;
  pid_t pid_ = -1;
  std::string display_name_, missing_, failure_;
  Display* display_ = nullptr;
  fs::path work_dir_;
};

XServer* g_server = nullptr;

// Skips the test when the tools are not installed; fails it when they are but do not work.
#define REQUIRE_X()                                                        \
  do {                                                                     \
    if (!g_server->missing().empty()) GTEST_SKIP() << g_server->missing(); \
    ASSERT_EQ(g_server->failure(), "");                                    \
  } while (0)

// Polls cond every 15 ms until it holds or the time runs out. The timeout is what a quiet machine
// needs at most; the wait lasts ten times as long, so that a loaded machine or a sanitizer build
// gets the same verdict: it only guards against a window that never gets there.
constexpr int kPatience = 10;
bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout * kPatience;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    sleep_for(15ms);
  }
  return true;
}

// Polls cond every 15 ms for at most timeout: for waits whose end is no verdict (a program that
// may or may not end by itself, a search that may or may not find something shorter).
bool wait_at_most(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    sleep_for(15ms);
  }
  return true;
}

// The window that keys and the mouse go to, for frames_pass().
::Window g_input_window = 0;

// Waits until the window has drawn `count` frames since the call, or (count 0) until it has
// drawn nothing for 400 ms: a turn of the 3D cube that animates has ended, and the frame that
// stays on the screen is complete. A window that is gone ends the wait.
void watch_frames(::Window id, int count) {
  static Display* d = XOpenDisplay(nullptr);
  int event_base = 0, error_base = 0;
  if (d == nullptr || id == 0 || !XDamageQueryExtension(d, &event_base, &error_base)) {
    sleep_for(count == 0 ? 500ms : 100ms);
    return;
  }
  const Damage damage = XDamageCreate(d, id, XDamageReportNonEmpty);
  XSync(d, False);
  int seen = 0;
  auto last = std::chrono::steady_clock::now();
  auto looked = last;
  const auto end = last + 30s;
  for (auto now = last; now < end; now = std::chrono::steady_clock::now()) {
    if (count > 0 ? seen >= count : now - last >= 400ms) break;
    if (now - looked >= 100ms) {
      // A window that closed draws no more frames.
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, id, &a)) break;
      looked = now;
    }
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == event_base + XDamageNotify &&
          reinterpret_cast<XDamageNotifyEvent*>(&e)->damage == damage) {
        ++seen;
        last = std::chrono::steady_clock::now();
        XDamageSubtract(d, damage, 0, 0);
        XFlush(d);
      }
    }
    sleep_for(2ms);
  }
  XDamageDestroy(d, damage);
  XSync(d, False);
}

// Waits until the input window has drawn `count` frames since the call. raylib reads input at the
// end of each frame (after its drawing reaches the window) and acts on it in the next frame, so
// an event sent before the call has been acted on once two frames are drawn after it, however
// slow the machine. A frame is seen as the damage its drawing does to the window; an idle window
// draws again as soon as an event wakes it. Without the Damage extension a pause stands in.
void frames_pass(int count = 2) {
  watch_frames(g_input_window, count);
}

// Keys as a person presses them: the window has the focus, the key goes down, a few frames
// pass, it comes up. A chord holds its modifiers around the key.
void key(const std::string& name, const std::vector<std::string>& mods = {}) {
  for (const auto& m : mods) {
    run({"xdotool", "keydown", m});
    frames_pass();
  }
  run({"xdotool", "keydown", name});
  frames_pass();
  run({"xdotool", "keyup", name});
  frames_pass();
  for (const auto& m : mods) {
    run({"xdotool", "keyup", m});
    frames_pass();
  }
}

// A window of one of the test's programs, with its process.
class AppWindow {
 public:
  // any_size: the window may have any size (else it must be the frame's 1000 x 900). Each window
  // keeps its saved work in a state directory of its own unless env names one.
  AppWindow(const std::vector<std::string>& argv, const std::string& title,
            const fs::path& cwd = {}, std::vector<std::pair<std::string, const char*>> env = {},
            bool any_size = false) {
    log_ = g_server->work_dir() / ("log-" + std::to_string(++count_) + ".txt");
    const int fd = open(log_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    env.emplace_back("DISPLAY", std::getenv("DISPLAY"));
    state_dir_ = (g_server->work_dir() / ("state-" + std::to_string(count_))).string();
    if (std::none_of(env.begin(), env.end(),
                     [](const auto& e) { return e.first == "XDG_STATE_HOME"; })) {
      env.emplace_back("XDG_STATE_HOME", state_dir_.c_str());
    }
    pid_ = spawn(argv, env, cwd.empty() ? g_server->work_dir() : cwd, fd, fd);
    close(fd);
    // The program's own top-level window: viewable and of the size it asked for.
    wait_until(
        [&] {
          const Output found = run({"xdotool", "search", "--name", "^" + title + "$"}, {}, 5s);
          size_t start = 0;
          while (start < found.out.size()) {
            const size_t end = found.out.find('\n', start);
            const std::string line = found.out.substr(start, end - start);
            start = end == std::string::npos ? found.out.size() : end + 1;
            if (line.empty()) continue;
            const ::Window id = std::stoul(line);
            XWindowAttributes a;
            if (XGetWindowAttributes(g_server->display(), id, &a) && a.map_state == IsViewable &&
                (any_size || (a.width == 1000 && a.height == 900))) {
              id_ = id;
              return true;
            }
          }
          return !wait_exit(pid_, 0ms).has_value() ? false : true;
        },
        30s);
  }
  ~AppWindow() { close_now(); }
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  void close_now() {
    stop(pid_);
    pid_ = -1;
  }
  bool found() const { return id_ != 0; }
  ::Window id() const { return id_; }
  pid_t pid() const { return pid_; }

  // Asks the window to close, as a window manager's close button does.
  void request_close() const {
    Display* d = g_server->display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id_;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, id_, False, NoEventMask, &e);
    XFlush(d);
  }

  // A key as a person presses it: down, held for a few frames, up (raylib misses a press and
  // release that fall into one frame). The pointer is put over an empty part of the window
  // first: the keyboard follows it.
  void key(const std::string& name) const { chord({}, name); }
  // A key with modifiers held around it ("ctrl", "shift").
  void chord(const std::vector<std::string>& modifiers, const std::string& name) const {
    move(700, 720);
    ::key(name, modifiers);
  }
  std::string log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  Shot shot() const { return grab({0, 0, 1000, 900}); }

  Shot grab(Rect r) const {
    Shot s;
    s.x0 = r.x;
    s.y0 = r.y;
    s.width = r.w;
    s.height = r.h;
    s.pixels.resize(static_cast<size_t>(r.w) * r.h);
    XImage* image = XGetImage(g_server->display(), id_, r.x, r.y, r.w, r.h, AllPlanes, ZPixmap);
    if (image == nullptr) return s;
    const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
    auto channel = [](unsigned long v, unsigned long mask) {
      int shift = 0;
      while (mask != 0 && !(mask & 1)) {
        mask >>= 1;
        ++shift;
      }
      return static_cast<int>(((v >> shift) & mask) * 255 / (mask == 0 ? 1 : mask));
    };
    for (int y = 0; y < r.h; ++y) {
      for (int x = 0; x < r.w; ++x) {
        const unsigned long v = XGetPixel(image, x, y);
        s.pixels[static_cast<size_t>(y) * r.w + x] = {channel(v, rm), channel(v, gm),
                                                      channel(v, bm)};
      }
    }
    XDestroyImage(image);
    return s;
  }

  // Pixel colour at one point of the window.
  Rgb pixel(int x, int y) const { return grab({x, y, 1, 1}).at(x, y); }

  // The mouse, as a person moves it: go there, let a few frames pass (raylib reads the position
  // once a frame, before it sees a press).
  void move(int x, int y) const {
    // A move to where the pointer already is sends the window nothing to wake it for.
    static std::tuple<::Window, int, int> last{0, -1, -1};
    g_input_window = id_;
    run({"xdotool", "mousemove", "--window", std::to_string(id_), std::to_string(x),
         std::to_string(y)});
    if (last != std::tuple<::Window, int, int>{id_, x, y}) frames_pass();
    last = {id_, x, y};
  }
  void press() const {
    g_input_window = id_;
    run({"xdotool", "mousedown", "1"});
    frames_pass();
  }
  void release() const {
    g_input_window = id_;
    run({"xdotool", "mouseup", "1"});
    frames_pass();
  }
  void click(int x, int y) const {
    move(x, y);
    press();
    release();
  }

 private:
  pid_t pid_ = -1;
  ::Window id_ = 0;
  fs::path log_;
  std::string state_dir_;
  static inline int count_ = 0;
};

AppWindow start_editor(const fs::path& cwd = {}) {
  return AppWindow({QUORVEL_EXE}, "Quorvel's Cube Solver", cwd);
}

// An editor whose solves get stuck when they open the cache file `table` (never returns), as on
// a disk that stopped answering: the solve lasts as long as the test likes.
AppWindow start_stalling_editor(const fs::path& cwd, const char* table) {
  return AppWindow({QUORVEL_EXE}, "Quorvel's Cube Solver", cwd,
                   {{"LD_PRELOAD", QUORVEL_STALL_LIB}, {"QUORVEL_TEST_STALL_TABLE", table}});
}

// Waits for the editor's first frames: the palette is drawn.
::testing::AssertionResult wait_for_start(const AppWindow& w) {
  if (!w.found()) return ::testing::AssertionFailure() << "no editor window; log:\n" << w.log();
  if (!wait_until(
          [&] { return w.pixel(75, 805) == kPalette[kWhite] && w.pixel(5, 5) == kBackground; },
          20s)) {
    return ::testing::AssertionFailure() << "the editor never drew its palette";
  }
  return ::testing::AssertionSuccess();
}

Rgb cell_colour(const AppWindow& w, int grid, int cell) {
  const Rect r = cell_rect(grid, cell);
  return w.pixel(r.x + 24, r.y + 24);
}

// Picks a palette colour and waits until the selection frame shows it.
::testing::AssertionResult select_swatch(const AppWindow& w, int k) {
  const Rect r = swatch_rect(k);
  w.click(r.x + 25, r.y + 25);
  if (wait_until(
          [&] {
            const Frame f = frame_of(w.grab({r.x - 3, r.y - 3, r.w + 6, r.h + 6}), r);
            return f.covered == f.positions;
          },
          3s)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "swatch " << k << " never got the selection frame";
}

// Presses on the first cell and drags through the rest with the button held, waiting at each
// until it shows the selected colour. Stops at the first cell that stays unpainted.
::testing::AssertionResult drag_paint(const AppWindow& w,
                                      const std::vector<std::pair<int, int>>& cells, Rgb colour) {
  auto centre = [](std::pair<int, int> gc) {
    const Rect r = cell_rect(gc.first, gc.second);
    return std::pair{r.x + 24, r.y + 24};
  };
  auto [x0, y0] = centre(cells.front());
  w.move(x0, y0);
  w.press();
  for (const auto& gc : cells) {
    auto [x, y] = centre(gc);
    w.move(x, y);
    if (!wait_until([&] { return cell_colour(w, gc.first, gc.second) == colour; }, 3s)) {
      w.release();
      return ::testing::AssertionFailure()
             << "grid " << kGrids[gc.first].name << " cell " << gc.second << " not painted "
             << to_string(colour) << ", it shows "
             << to_string(cell_colour(w, gc.first, gc.second));
    }
  }
  w.release();
  return ::testing::AssertionSuccess();
}

// All nine cells of a grid, row by row, turning at the end of each row.
std::vector<std::pair<int, int>> serpentine(int grid) {
  std::vector<std::pair<int, int>> cells;
  for (int cell : {0, 1, 2, 5, 4, 3, 6, 7, 8}) cells.push_back({grid, cell});
  return cells;
}

// Paints every grid a single colour: Up white, Right red, Front green, Down yellow, Left
// orange, Back blue.
::testing::AssertionResult paint_solved(const AppWindow& w) {
  const std::pair<int, int> colours[6] = {{kUpGrid, kWhite},    {kRightGrid, kRed},
                                          {kFrontGrid, kGreen}, {kDownGrid, kYellow},
                                          {kLeftGrid, kOrange}, {kBackGrid, kBlue}};
  for (auto [grid, k] : colours) {
    if (auto r = select_swatch(w, k); !r) return r;
    if (auto r = drag_paint(w, serpentine(grid), kPalette[k]); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

// Clicks "Solve Cube" and waits until the result line shows something.
void click_solve(const AppWindow& w, std::chrono::milliseconds timeout) {
  w.click(kSolveButton.x + 75, kSolveButton.y + 25);
  ASSERT_TRUE(wait_until([&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; },
                         timeout))
      << "no result text appeared";
  watch_frames(w.id(), 1);
}

// How many pixels of r differ between two screenshots that both hold it.
int pixels_differing(const Shot& a, const Shot& b, Rect r);

// Draws texts (and rectangles) with the probe, returns its screenshot.
Shot render_expected(const std::vector<std::string>& items, Rect must_show, Rgb colour) {
  std::vector<std::string> argv = {QUORVEL_PROBE_EXE, "80,80,80"};
  argv.insert(argv.end(), items.begin(), items.end());
  AppWindow probe(argv, "quorvel render probe");
  EXPECT_TRUE(probe.found()) << "no probe window; log:\n" << probe.log();
  if (!probe.found()) return {};
  EXPECT_TRUE(
      wait_until([&] { return count_of(probe.grab(must_show), must_show, colour) > 0; }, 20s))
      << "the probe never drew its text";
  sleep_for(100ms);
  return probe.shot();
}

std::string text_item(int x, int y, Rgb c, const std::string& text, int size = 20) {
  return "T|" + std::to_string(x) + "|" + std::to_string(y) + "|" + std::to_string(size) + "|" +
         std::to_string(c.r) + "|" + std::to_string(c.g) + "|" + std::to_string(c.b) + "|" + text;
}
// A text the window adds, in its own font (17 pixels, or the small 14).
std::string ui_item(int x, int y, Rgb c, const std::string& text, int size = 17) {
  std::string item = text_item(x, y, c, text, size);
  item[0] = 'U';
  return item;
}

// Compares region r of two screenshots pixel for pixel; keeps both pictures on a mismatch.
::testing::AssertionResult same_pixels(const Shot& got, const Shot& want, Rect r,
                                       const std::string& what) {
  if (got.pixels.empty() || want.pixels.empty()) {
    return ::testing::AssertionFailure() << what << ": missing screenshot";
  }
  int differ = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) differ += got.at(x, y) != want.at(x, y);
  // QUORVEL_GUI_KEEP_SHOTS=1 keeps the pictures of passing comparisons too, to look at them.
  const bool keep = std::getenv("QUORVEL_GUI_KEEP_SHOTS") != nullptr;
  if (differ == 0 && !keep) return ::testing::AssertionSuccess();
  const fs::path dir = QUORVEL_GUI_ARTIFACTS;
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string stem = what;
  for (char& c : stem)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  got.save_ppm(dir / (stem + "-editor.ppm"));
  want.save_ppm(dir / (stem + "-expected.ppm"));
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << ": " << differ << " pixels differ in (" << r.x << "," << r.y << " " << r.w
         << "x" << r.h << "); screenshots kept in " << dir;
}

const char* const kColourNames[6] = {"white", "red", "green", "yellow", "orange", "blue"};

// The solver's own answer (or refusal) for a facelet string, using the editor's table cache.
struct Answer {
  std::string text;
  SolveStatus status = SolveStatus::Solved;
  bool solved = false;
};
Answer solve_directly(const std::string& facelets) {
  Answer a;
  const std::string cache = (g_server->work_dir() / "cache").string();
  char* s = solution(std::string_view(facelets), 24, 30, 1, cache.c_str(), &a.status);
  if (s != nullptr) {
    a.text = s;
    a.solved = true;
    std::free(s);
  }
  return a;
}

// ---------------------------------------------------------------------------------------------
// Painting from the keyboard and the clipboard

// The face letter shown by each facelet U1..B9, read from the grids' pixels ('.' unpainted,
// '?' any other colour).
std::string shown_facelets(const AppWindow& w) {
  constexpr int kGridOfFace[6] = {kUpGrid, kRightGrid, kFrontGrid, kDownGrid, kLeftGrid, kBackGrid};
  constexpr char kFaceOfSwatch[6] = {'U', 'D', 'R', 'L', 'F', 'B'};
  const Shot s = w.grab({200, 100, 548, 348});
  std::string facelets;
  for (int f = 0; f < 54; ++f) {
    const Rect r = cell_rect(kGridOfFace[f / 9], f % 9);
    const Rgb c = s.at(r.x + 24, r.y + 24);
    char letter = c == kBackground ? '.' : '?';
    for (int k = 0; k < 6; ++k) {
      if (c == kPalette[k]) letter = kFaceOfSwatch[k];
    }
    facelets += letter;
  }
  return facelets;
}

::testing::AssertionResult shows_facelets(const AppWindow& w, const std::string& want) {
  if (wait_until([&] { return shown_facelets(w) == want; }, 3s)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "the grids show\n  " << shown_facelets(w) << "\ninstead of\n  " << want;
}

// Waits until swatch k (and only it) has the selection frame.
::testing::AssertionResult selection_is(const AppWindow& w, int k) {
  auto framed = [&] {
    const Shot s = w.grab({40, 770, 380, 70});
    for (int other = 0; other < 6; ++other) {
      const Frame f = frame_of(s, swatch_rect(other));
      if ((other == k) != (f.covered == f.positions)) return false;
    }
    return true;
  };
  if (wait_until(framed, 3s)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "swatch " << k << " never got the selection frame";
}

// Puts text on the clipboard with xclip, which stays in the background to serve it.
void set_clipboard(const std::string& text) {
  const fs::path file = g_server->work_dir() / "clipboard.txt";
  std::ofstream(file, std::ios::binary) << text;
  const Output o = run({"xclip", "-selection", "clipboard", "-i", file.string()});
  ASSERT_EQ(o.code, 0) << o.err;
}

#define REQUIRE_XCLIP()                                                                 \
  do {                                                                                  \
    if (!in_path("xclip")) GTEST_SKIP() << "xclip is not installed (scripts/setup.sh)"; \
  } while (0)

const std::string kSolvedFacelets = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

// The facelet string the moves make from the solved cube, by the cube model.
std::string after_moves(const std::string& text) {
  std::vector<int> moves;
  EXPECT_TRUE(parse_moves(text, moves)) << text;
  return facelets_after_moves(moves);
}

// The line beside the Solve button that says a solve is running ("Solving... 3 s").
constexpr Rect kSolvingLine{268, 512, 145, 26};
bool solving_shown(const AppWindow& w) {
  return count_of(w.grab(kSolvingLine), kSolvingLine, kWhiteText) > 0;
}

// A working directory of its own with an empty table cache: its first solve builds the tables
// and so runs for seconds.
// An empty directory for one test: a directory of that name left by an earlier run whose
// process number this run got (a run that was killed never cleans up) is emptied first.
fs::path fresh_dir(const std::string& name) {
  const fs::path dir = g_server->work_dir() / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

// ---------------------------------------------------------------------------------------------

TEST(EditorWindow, RefusesToStartWithoutADisplay) {
  const char* const expected =
      "quorvel: no graphical display found (DISPLAY is not set or cannot be opened); run it on a "
      "desktop session or under Xvfb.\n";
  const char* const displays[] = {nullptr, "", ":54321", "/nonexistent/quorvel:0"};
  for (const char* display : displays) {
    const Output o = run({QUORVEL_EXE}, {{"DISPLAY", display}}, 20s);
    std::string label = "unset";
    if (display != nullptr) label = std::string("'").append(display).append("'");
    EXPECT_EQ(o.code, 1) << "DISPLAY " << label << "\n" << o.err;
    EXPECT_EQ(o.err, expected) << "DISPLAY " << label;
    EXPECT_EQ(o.out, "") << "DISPLAY " << label;
  }
}

// A display server that accepts connections and never answers (a hung or stopped server): the
// editor gives up within a few seconds with the same message as for no display at all.
TEST(EditorWindow, GivesUpOnADisplayThatNeverAnswers) {
  const char* const expected =
      "quorvel: no graphical display found (DISPLAY is not set or cannot be opened); run it on a "
      "desktop session or under Xvfb.\n";
  struct Case {
    const char* label;
    bool tcp;
  };
  for (const Case& c : {Case{"unix socket", false}, Case{"tcp port", true}}) {
    // A listening socket on a display number nobody uses; the kernel completes connections to
    // it, nothing ever reads them.
    int fd = -1;
    std::string display;
    std::string socket_path;
    for (int n = 600; n < 700 && display.empty(); ++n) {
      if (c.tcp) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(6000 + n));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 8) == 0) {
          display = "127.0.0.1:" + std::to_string(n);
        }
      } else {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(path) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
        fs::create_directories("/tmp/.X11-unix");
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 8) == 0) {
          display = ":" + std::to_string(n);
          socket_path = path;
        }
      }
      if (display.empty()) close(fd);
    }
    ASSERT_FALSE(display.empty()) << c.label << ": no free display number to fake";

    // The bound only ends a program that waits for ever: one that gives up says so and ends 1.
    const Output o = run({QUORVEL_EXE}, {{"DISPLAY", display.c_str()}}, 300s);
    close(fd);
    if (!socket_path.empty()) unlink(socket_path.c_str());

    EXPECT_EQ(o.code, 1) << c.label << "\n" << o.err;
    EXPECT_EQ(o.err, expected) << c.label;
  }
}

// A server that answers the display check's connection but not the window's own (raylib's,
// opened right after it): the editor gives up, with the same message.
TEST(EditorWindow, GivesUpWhenTheDisplayStopsAnsweringAfterTheCheck) {
  REQUIRE_X();
  const Output o =
      run({QUORVEL_EXE},
          {{"LD_PRELOAD", QUORVEL_STALL_LIB}, {"QUORVEL_TEST_STALL_SECOND_DISPLAY", "1"}}, 300s);
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_EQ(o.err,
            "quorvel: no graphical display found (DISPLAY is not set or cannot be opened); run it "
            "on a desktop session or under Xvfb.\n");
}

// Every start reaches its first frame. The server here has no other client: when the last
// client leaves, an X server resets itself and refuses connections for a moment, which once made
// raylib's connection fail (and raylib crash) right after the editor's own display check.
TEST(EditorWindow, EveryStartReachesItsFirstFrame) {
  REQUIRE_X();
  pid_t server = -1;
  const std::string display = start_xvfb(server);
  ASSERT_FALSE(display.empty()) << "a second Xvfb did not come up";
  constexpr int kStarts = 30;
  int reached = 0;
  std::string failures;
  for (int i = 0; i < kStarts; ++i) {
    const fs::path log = g_server->work_dir() / ("starts-" + std::to_string(i) + ".txt");
    const int fd = open(log.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    const pid_t pid =
        spawn({QUORVEL_EXE}, {{"DISPLAY", display.c_str()}}, g_server->work_dir(), fd, fd);
    close(fd);
    // Nothing else touches the server while the editor connects (the failure needed a server
    // without clients); then the first frame, with the white swatch and the background, is
    // read through a connection of our own, closed again before the editor ends.
    std::optional<int> exited;
    wait_at_most([&] { return (exited = wait_exit(pid, 0ms)).has_value(); }, 1s);
    Display* d = exited ? nullptr : XOpenDisplay(display.c_str());
    bool drawn = false;
    wait_until(
        [&] {
          if (!exited) exited = wait_exit(pid, 0ms);
          if (exited || d == nullptr) return true;
          const Output found =
              run({"xdotool", "search", "--onlyvisible", "--name", "^Quorvel's Cube Solver$"},
                  {{"DISPLAY", display.c_str()}}, 5s);
          if (found.out.empty()) return false;
          const ::Window id = std::stoul(found.out);
          auto pixel = [&](int x, int y) {
            XImage* image = XGetImage(d, id, x, y, 1, 1, AllPlanes, ZPixmap);
            if (image == nullptr) return Rgb{-1, -1, -1};
            const unsigned long v = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            return Rgb{static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                       static_cast<int>(v & 255)};
          };
          drawn = pixel(75, 805) == kPalette[kWhite] && pixel(5, 5) == kBackground;
          return drawn;
        },
        20s);
    if (d != nullptr) XCloseDisplay(d);
    if (drawn) {
      ++reached;
    } else {
      std::ifstream in(log);
      failures += "start " + std::to_string(i + 1) + ": " +
                  (exited ? "ended with status " + std::to_string(*exited) : "no first frame") +
                  "\n" + std::string(std::istreambuf_iterator<char>(in), {}).substr(0, 2000);
    }
    stop(pid);
  }
  stop(server);
  EXPECT_EQ(reached, kStarts) << failures;
}

TEST(EditorWindow, StartScreenShowsPaletteGridsAndLabels) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const Shot s = w.shot();

  for (int k = 0; k < 6; ++k) {
    const Rect r = swatch_rect(k);
    EXPECT_EQ(count_not(s, inner(r), kPalette[k]), 0) << "swatch " << k;
    const Frame f = frame_of(s, r);
    if (k == kWhite) {
      EXPECT_EQ(f.covered, f.positions) << "white swatch should have the selection frame";
    } else {
      EXPECT_EQ(f.black, 0) << "swatch " << k << " should have no frame";
    }
  }
  for (int g = 0; g < 6; ++g) {
    for (int c = 0; c < 9; ++c) {
      const Rect r = cell_rect(g, c);
      EXPECT_EQ(count_not(s, inner(r), kBackground), 0) << kGrids[g].name << " cell " << c;
      const Frame f = frame_of(s, r);
      EXPECT_EQ(f.covered, f.positions) << kGrids[g].name << " cell " << c << " outline";
    }
  }
  // The button: light grey inside a black border.
  EXPECT_EQ(w.pixel(105, 545), kButton);
  EXPECT_EQ(s.at(100, 525), kBlack);
  EXPECT_EQ(s.at(249, 525), kBlack);
  EXPECT_EQ(s.at(175, 500), kBlack);
  EXPECT_EQ(s.at(175, 549), kBlack);
  // Nothing in the result lines yet.
  EXPECT_EQ(count_not(s, kResultLine, kBackground), 0);
  EXPECT_EQ(count_not(s, kReasonLine, kBackground), 0);
  // Each grid has its small grey neighbour labels above its right end and beside its left side.
  for (const Grid& g : kGrids) {
    EXPECT_GT(count_near(s, {g.x + 90, g.y - 17, 58, 15}, kHint, 30), 10) << g.name << " top label";
    EXPECT_GT(count_near(s, {g.x - 17, g.y, 15, 148}, kHint, 30), 10) << g.name << " left label";
  }
  w.close_now();

  // Every label, drawn by the same raylib at the same place.
  std::vector<std::string> items = {
      text_item(50, 750, kWhiteText, "Palette:"), text_item(120, 570, kWhiteText, "Solution:"),
      "R|100|500|150|50|200|200|200", text_item(118, 515, kBlack, "Solve Cube")};
  for (int k = 0; k < 6; ++k) {
    items.push_back(text_item(65 + 60 * k, 850, kWhiteText, std::string(1, kPaletteLetters[k])));
  }
  for (const Grid& g : kGrids) items.push_back(text_item(g.x, g.y - 30, kWhiteText, g.name));
  const Shot want = render_expected(items, {40, 745, 120, 30}, kWhiteText);

  struct Label {
    const char* what;
    Rect r;
  };
  std::vector<Label> labels = {{"Palette label", {40, 745, 300, 28}},
                               {"palette letters", {40, 845, 400, 30}},
                               {"Solution label", {110, 565, 300, 23}},
                               {"button caption", {104, 504, 142, 42}}};
  for (const Grid& g : kGrids) labels.push_back({g.name, {g.x - 2, g.y - 32, 86, 22}});
  for (const Label& l : labels) EXPECT_TRUE(same_pixels(s, want, l.r, l.what));
}

TEST(EditorWindow, ClickingASwatchMovesTheSelectionFrame) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  for (int k : {kOrange, kBlue, kYellow}) {
    ASSERT_TRUE(select_swatch(w, k));
    const Shot s = w.shot();
    for (int other = 0; other < 6; ++other) {
      const Frame f = frame_of(s, swatch_rect(other));
      if (other == k) {
        EXPECT_EQ(f.covered, f.positions) << "after clicking swatch " << k;
      } else {
        EXPECT_EQ(f.black, 0) << "swatch " << other << " framed after clicking swatch " << k;
      }
      EXPECT_EQ(count_not(s, inner(swatch_rect(other)), kPalette[other]), 0);
    }
  }
  // A click beside the swatches changes nothing.
  w.click(45, 805);
  watch_frames(w.id(), 1);
  const Frame f = frame_of(w.shot(), swatch_rect(kYellow));
  EXPECT_EQ(f.covered, f.positions);
}

TEST(EditorWindow, DraggingWithTheButtonHeldPaintsEveryCellPassed) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  ASSERT_TRUE(select_swatch(w, kRed));
  // Along the top row of Up, across the gap into Right, then down Right's left column.
  const std::vector<std::pair<int, int>> path = {{kUpGrid, 0},    {kUpGrid, 1},    {kUpGrid, 2},
                                                 {kRightGrid, 0}, {kRightGrid, 3}, {kRightGrid, 6}};
  ASSERT_TRUE(drag_paint(w, path, kPalette[kRed]));
  // With the button up, moving over cells paints nothing.
  w.move(cell_rect(kFrontGrid, 4).x + 24, cell_rect(kFrontGrid, 4).y + 24);
  w.move(cell_rect(kUpGrid, 4).x + 24, cell_rect(kUpGrid, 4).y + 24);
  watch_frames(w.id(), 1);
  const Shot s = w.shot();
  for (int g = 0; g < 6; ++g) {
    for (int c = 0; c < 9; ++c) {
      bool on_path = false;
      for (const auto& p : path) on_path = on_path || (p.first == g && p.second == c);
      EXPECT_EQ(count_not(s, inner(cell_rect(g, c)), on_path ? kPalette[kRed] : kBackground), 0)
          << kGrids[g].name << " cell " << c;
    }
  }
  // Another colour paints over: a single press on one cell.
  ASSERT_TRUE(select_swatch(w, kBlue));
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 1}}, kPalette[kBlue]));
  EXPECT_EQ(cell_colour(w, kUpGrid, 0), kPalette[kRed]);
  EXPECT_EQ(cell_colour(w, kUpGrid, 2), kPalette[kRed]);
}

TEST(EditorWindow, SolvingAnUnpaintedCubeSaysInvalid) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  click_solve(w, 10s);
  const Shot s = w.shot();
  w.close_now();
  const Shot want =
      render_expected({text_item(120, 590, kGreenText, "Invalid cube!"),
                       ui_item(120, 615, kReason, "54 stickers are not painted yet.")},
                      kResultLine, kGreenText);
  EXPECT_TRUE(same_pixels(s, want, kResultLine, "Invalid cube"));
  EXPECT_TRUE(same_pixels(s, want, kReasonLine, "why the cube is invalid"));
}

TEST(EditorWindow, SolvesThePaintedSolvedCube) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  ASSERT_TRUE(paint_solved(w));
  // The first solve of the run builds the solver's tables: give it time.
  click_solve(w, 120s);
  const Shot s = w.shot();
  EXPECT_EQ(count_not(s, kReasonLine, kBackground), 0);
  w.close_now();
  const Shot want =
      render_expected({text_item(120, 590, kGreenText, "R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2 ")},
                      kResultLine, kGreenText);
  EXPECT_TRUE(same_pixels(s, want, kResultLine, "solved cube answer"));
}

// The reason is said once, in the live check's plain words under the solution line; the line
// under "No solution!" stays empty.
TEST(EditorWindow, TenWhiteStickersGetNoSolutionAndAReason) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  ASSERT_TRUE(paint_solved(w));
  ASSERT_TRUE(select_swatch(w, kWhite));
  ASSERT_TRUE(drag_paint(w, {{kFrontGrid, 0}}, kPalette[kWhite]));
  click_solve(w, 120s);
  watch_frames(w.id(), 1);
  const Shot s = w.shot();
  w.close_now();

  // Front's first sticker white: the solver refuses the cube for its colour counts.
  std::string facelets = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";
  facelets[18] = 'U';
  const Answer a = solve_directly(facelets);
  ASSERT_FALSE(a.solved);
  EXPECT_EQ(a.status, SolveStatus::WrongCounts);
  const Shot want =
      render_expected({text_item(120, 590, kGreenText, "No solution!"),
                       ui_item(50, 648, kReason,
                               "Each colour needs nine stickers; painted: 10 white and 8 green.")},
                      kResultLine, kGreenText);
  EXPECT_TRUE(same_pixels(s, want, kResultLine, "No solution"));
  EXPECT_TRUE(same_pixels(s, want, kReasonLine, "no second reason"));
  EXPECT_TRUE(same_pixels(s, want, {40, 646, 900, 24}, "the reason in plain words"));
}

TEST(EditorWindow, SolvesAPaintedCheckerboardScramble) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  // Each face keeps its own colour on the corners and centre and takes the opposite face's
  // colour on the edges (the cube after R2 L2 U2 D2 F2 B2).
  const int own[6] = {kOrange, kWhite, kRed, kBlue, kGreen, kYellow};  // by grid index
  const int opposite[6] = {kRed, kYellow, kOrange, kGreen, kBlue, kWhite};
  for (int k = 0; k < 6; ++k) {
    // The pointer jumps from cell to cell with the button held, so only these nine get the
    // colour: five on the face of that colour, four edges of the opposite face.
    std::vector<std::pair<int, int>> cells;
    for (int g = 0; g < 6; ++g) {
      for (int c = 0; c < 9; ++c) {
        const bool edge = c % 2 == 1;
        if ((edge ? opposite[g] : own[g]) == k) cells.push_back({g, c});
      }
    }
    ASSERT_TRUE(select_swatch(w, k));
    ASSERT_TRUE(drag_paint(w, cells, kPalette[k]));
  }
  click_solve(w, 120s);
  const Shot s = w.shot();
  EXPECT_EQ(count_not(s, kReasonLine, kBackground), 0);
  w.close_now();

  const Answer a = solve_directly("UDUDUDUDURLRLRLRLRFBFBFBFBFDUDUDUDUDLRLRLRLRLBFBFBFBFB");
  ASSERT_TRUE(a.solved) << "the solver refuses the checkerboard";
  ASSERT_FALSE(a.text.empty());
  const Shot want =
      render_expected({text_item(120, 590, kGreenText, a.text)}, kResultLine, kGreenText);
  EXPECT_TRUE(same_pixels(s, want, kResultLine, "checkerboard answer"));
}

TEST(EditorWindow, PaletteKeysPickColours) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  struct KeyCase {
    const char* key;
    int swatch;
  };
  const KeyCase cases[] = {{"3", kRed},   {"b", kBlue},  {"2", kYellow}, {"o", kOrange},
                           {"5", kGreen}, {"w", kWhite}, {"6", kBlue},   {"y", kYellow},
                           {"g", kGreen}, {"r", kRed},   {"4", kOrange}, {"1", kWhite}};
  for (const KeyCase& c : cases) {
    w.key(c.key);
    EXPECT_TRUE(selection_is(w, c.swatch)) << "key " << c.key;
  }
  // The picked colour paints.
  w.key("g");
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 4}}, kPalette[kGreen]));
  // With no solve running, Escape closes the window.
  w.key("Escape");
  EXPECT_EQ(wait_exit(w.pid(), 5s), std::optional<int>(0));
}

TEST(EditorWindow, AStrokeIsOneStepToUndoAndRedo) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const std::string empty(54, '.');
  w.key("r");
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 0}, {kUpGrid, 1}, {kUpGrid, 2}}, kPalette[kRed]));
  w.key("b");
  ASSERT_TRUE(drag_paint(w, {{kFrontGrid, 4}, {kFrontGrid, 5}}, kPalette[kBlue]));
  std::string one_stroke = empty;
  one_stroke.replace(0, 3, "RRR");
  std::string two_strokes = one_stroke;
  two_strokes.replace(22, 2, "BB");
  ASSERT_TRUE(shows_facelets(w, two_strokes));

  w.chord({"ctrl"}, "z");
  EXPECT_TRUE(shows_facelets(w, one_stroke)) << "after one Ctrl+Z";
  w.chord({"ctrl"}, "z");
  EXPECT_TRUE(shows_facelets(w, empty)) << "after two Ctrl+Z";
  w.chord({"ctrl"}, "y");
  EXPECT_TRUE(shows_facelets(w, one_stroke)) << "after Ctrl+Y";
  w.chord({"ctrl", "shift"}, "z");
  EXPECT_TRUE(shows_facelets(w, two_strokes)) << "after Ctrl+Shift+Z";
  // The buttons do the same.
  w.click(440 + 51, 822 + 16);  // Undo
  EXPECT_TRUE(shows_facelets(w, one_stroke)) << "after the Undo button";
  w.click(552 + 51, 822 + 16);  // Redo
  EXPECT_TRUE(shows_facelets(w, two_strokes)) << "after the Redo button";
}

TEST(EditorWindow, PastesAFaceletStringOrMovesAndTypesAScramble) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const std::string checkerboard = "UDUDUDUDURLRLRLRLRFBFBFBFBFDUDUDUDUDLRLRLRLRLBFBFBFBFB";
  set_clipboard("  " + checkerboard + "\n");
  w.chord({"ctrl"}, "v");
  EXPECT_TRUE(shows_facelets(w, checkerboard)) << "pasted facelet string";

  const std::string moves = "R U R' U' . F2 D B' L2";
  set_clipboard(moves);
  w.chord({"ctrl"}, "v");
  EXPECT_TRUE(shows_facelets(w, after_moves(moves))) << "pasted moves";

  // Text that is neither changes nothing and says why under the solution line.
  set_clipboard("hello");
  w.chord({"ctrl"}, "v");
  const Rect notice{50, 646, 900, 24};
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(notice), notice, kReason) > 0; }, 3s));
  EXPECT_EQ(shown_facelets(w), after_moves(moves));

  // The field: Tab gives it the focus, the typing goes there, Enter applies it.
  w.key("Tab");
  run({"xdotool", "type", "--delay", "90", "F R2"});
  frames_pass();
  w.key("Return");
  EXPECT_TRUE(shows_facelets(w, after_moves("F R2"))) << "typed scramble";
  const Rect field{444, 780, 540, 24};
  EXPECT_GT(count_near(w.grab(field), field, kWhiteText, 40), 20) << "the field keeps its text";
  // A click elsewhere takes the focus away: the letters pick colours again.
  w.click(900, 300);
  w.key("b");
  EXPECT_TRUE(selection_is(w, kBlue));
}

TEST(EditorWindow, NewPaintingHoldsOnlyTheCentres) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  w.key("r");
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 0}, {kDownGrid, 8}}, kPalette[kRed]));
  w.chord({"ctrl"}, "n");
  std::string centres(54, '.');
  for (int face = 0; face < 6; ++face) centres[9 * face + 4] = kSolvedFacelets[9 * face];
  EXPECT_TRUE(shows_facelets(w, centres));
  w.chord({"ctrl"}, "z");
  std::string before(54, '.');
  before[0] = before[35] = 'R';
  EXPECT_TRUE(shows_facelets(w, before)) << "Ctrl+N is one step";
}

TEST(EditorWindow, RandomCubesAreCubesTheSolverAccepts) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  std::string previous;
  for (int i = 0; i < 3; ++i) {
    w.chord({"ctrl"}, "r");
    std::string shown;
    ASSERT_TRUE(wait_until(
        [&] {
          shown = shown_facelets(w);
          return shown != previous && shown.find_first_of(".?") == std::string::npos;
        },
        3s))
        << "no new random cube, the grids show " << shown;
    EXPECT_EQ(check_facelets(shown), SolveStatus::Solved) << shown;
    previous = shown;
  }
}

TEST(EditorWindow, KeepsDrawingWhileSolvingAndEscapeCancelsThenCloses) {
  REQUIRE_X();
  // A solve that cannot finish: opening the first table file never returns.
  const fs::path dir = fresh_dir("stalled");
  AppWindow w = start_stalling_editor(dir, "twistMove");
  ASSERT_TRUE(wait_for_start(w));
  w.chord({"ctrl"}, "r");
  ASSERT_TRUE(wait_until([&] { return shown_facelets(w).find('.') == std::string::npos; }, 3s));
  const std::string cube = shown_facelets(w);

  w.key("Return");
  ASSERT_TRUE(wait_until([&] { return solving_shown(w); }, 3s)) << "no \"Solving...\" line";
  const Shot first = w.grab(kSolvingLine);
  EXPECT_TRUE(wait_until(
      [&] {
        const Shot now = w.grab(kSolvingLine);
        return solving_shown(w) && now.pixels != first.pixels;
      },
      3s))
      << "the seconds never counted up";
  // The window takes keys and paints while the solver works (a colour the sticker lacks, so
  // that the painting changes).
  const bool green = cube[0] == 'F';
  w.key(green ? "6" : "5");
  EXPECT_TRUE(selection_is(w, green ? kBlue : kGreen))
      << "the window did not take a key during the solve";
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 0}}, kPalette[green ? kBlue : kGreen]));
  EXPECT_FALSE(solving_shown(w)) << "painting did not drop the solve of the older painting";

  // A new solve, cancelled by Escape, which does not close the window.
  w.chord({"ctrl"}, "z");
  ASSERT_TRUE(shows_facelets(w, cube));
  w.key("Return");
  ASSERT_TRUE(wait_until([&] { return solving_shown(w); }, 3s));
  w.key("Escape");
  EXPECT_TRUE(wait_until([&] { return !solving_shown(w); }, 2s)) << "Escape did not cancel";
  EXPECT_FALSE(wait_exit(w.pid(), 300ms).has_value()) << "Escape closed the window";
  EXPECT_EQ(count_of(w.grab(kResultLine), kResultLine, kGreenText), 0);
  EXPECT_EQ(shown_facelets(w), cube);

  // Closing the window during a solve that is still stuck ends the program at once.
  w.key("Return");
  ASSERT_TRUE(wait_until([&] { return solving_shown(w); }, 3s));
  // The solve is stuck for ever: a program that waited for it would never end.
  w.request_close();
  const std::optional<int> code = wait_exit(w.pid(), 120s);
  ASSERT_TRUE(code.has_value()) << "still running 2 minutes after the window was closed";
  EXPECT_EQ(*code, 0);
}

// Each thread of a process that the program started itself (the graphics library's threads
// have names of their own): its nice value and the processor time it used (clock ticks).
struct ThreadUse {
  int nice = 0;
  bool stalled = false;  // held by the stalling opener
};
std::map<int, ThreadUse> threads_of(pid_t pid) {
  std::map<int, ThreadUse> threads;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name != "quorvel" && name != "stalled") continue;  // the window's, not the driver's
    const bool stalled = name == "stalled";
    std::ifstream in(task.path() / "stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
    if (f.size() < 17) continue;  // f[0] is the state (field 3): nice is f[16]
    threads[std::stoi(task.path().filename().string())] = {std::stoi(f[16]), stalled};
  }
  return threads;
}

// The answer a person waits for runs at the window's own priority; only background work (here the
// speed tables, built after the first answer) runs lower.
TEST(EditorWindow, TheFirstSolveRunsAtTheWindowsPriorityAndTheTablesBelowIt) {
  REQUIRE_X();
  {
    // A first solve stuck opening its first table: no thread of the window runs lower.
    AppWindow w = start_stalling_editor(fresh_dir("priority-stalled"), "twistMove");
    ASSERT_TRUE(wait_for_start(w));
    w.chord({"ctrl"}, "r");
    w.key("Return");
    ASSERT_TRUE(wait_until([&] { return solving_shown(w); }, 3s));
    sleep_for(200ms);
    const auto threads = threads_of(w.pid());
    ASSERT_TRUE(threads.count(w.pid()));
    for (const auto& [tid, use] : threads) {
      EXPECT_EQ(use.nice, threads.at(w.pid()).nice) << "thread " << tid << " during the solve";
    }
  }
  // A first run: the solve builds the tables it needs, then the speed tables are built while
  // the window shows its note. Their build is held at its last file (opening it never returns),
  // so that its thread can be looked at however fast the machine: it runs lower than the window.
  AppWindow w =
      start_stalling_editor(fresh_dir("priority-tables"), "Phase2_CornerUDEdge_NearDepth");
  ASSERT_TRUE(wait_for_start(w));
  w.chord({"ctrl"}, "r");
  w.key("Return");
  ASSERT_TRUE(
      wait_until([&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; }, 120s));
  const Rect note{8, 8, 200, 10};
  const Rgb grey = kHint;
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(note), note, grey) > 0; }, 3s))
      << "no note that the speed tables are being built";
  std::map<int, ThreadUse> threads;
  ASSERT_TRUE(wait_until(
      [&] {
        threads = threads_of(w.pid());
        return std::any_of(threads.begin(), threads.end(),
                           [](const auto& t) { return t.second.stalled; });
      },
      90s))
      << "the speed tables' build never reached its last file";
  for (const auto& [tid, use] : threads) {
    if (use.stalled) {
      EXPECT_GT(use.nice, threads.at(w.pid()).nice) << "thread " << tid;
    }
  }
}

// A window closed as a window manager closes it ends with status 0 and says nothing of its own
// on the way out. In the sanitizer build (quorvel_gui_clean_exit) that includes the leak check at
// the exit, with the graphics libraries' memory kept until exit suppressed (lsan.supp).
TEST(EditorWindow, ClosingTheWindowEndsWithStatusZero) {
  REQUIRE_X();
  // QUORVEL_GUI_WINDOW_PRELOAD (set by quorvel_gui_clean_exit): the graphics driver, kept loaded
  // until the leak check so that the suppressions can name it.
  std::vector<std::pair<std::string, const char*>> env;
  if (const char* driver = std::getenv("QUORVEL_GUI_WINDOW_PRELOAD")) {
    env = {{"LD_PRELOAD", driver}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  }
  AppWindow w({QUORVEL_EXE}, "Quorvel's Cube Solver", {}, env);
  ASSERT_TRUE(wait_for_start(w));
  w.key("g");
  ASSERT_TRUE(drag_paint(w, {{kFrontGrid, 0}, {kFrontGrid, 1}}, kPalette[kGreen]));
  w.chord({"ctrl"}, "z");
  ASSERT_TRUE(shows_facelets(w, std::string(54, '.')));
  w.request_close();
  const std::optional<int> code = wait_exit(w.pid(), 60s);
  ASSERT_TRUE(code.has_value()) << "still running a minute after the window was closed";
  EXPECT_EQ(*code, 0) << w.log();
  EXPECT_EQ(w.log().find("Sanitizer"), std::string::npos) << w.log();
}

// The work is kept when the window closes: a painting solved and closed with Escape is back at
// the next start with its answer, its undo steps and a note; a damaged file gives empty grids
// and a note instead.
TEST(EditorWindow, ThePaintingAndItsAnswerAreBackAfterClosing) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  const fs::path state = fresh_dir("kept-work");
  const std::vector<std::pair<std::string, const char*>> env = {{"XDG_STATE_HOME", state.c_str()}};
  const std::string scrambled = after_moves("R U F' D2");
  const Rect note{50, 646, 900, 24};
  auto note_shown = [](const AppWindow& w, const Rect& r) {
    return count_not(w.grab(r), r, kBackground) > 0;
  };
  {
    AppWindow w({QUORVEL_EXE}, "Quorvel's Cube Solver", {}, env);
    ASSERT_TRUE(wait_for_start(w));
    set_clipboard(scrambled);
    w.chord({"ctrl"}, "v");
    ASSERT_TRUE(shows_facelets(w, scrambled));
    w.key("Return");
    ASSERT_TRUE(wait_until(
        [&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; }, 120s));
    w.key("Escape");
    const std::optional<int> code = wait_exit(w.pid(), 20s);
    ASSERT_TRUE(code.has_value()) << "Escape did not close the window";
    EXPECT_EQ(*code, 0) << w.log();
  }
  ASSERT_TRUE(fs::is_regular_file(state / "quorvel" / "last-painting.txt"));
  {
    AppWindow w({QUORVEL_EXE}, "Quorvel's Cube Solver", {}, env);
    ASSERT_TRUE(wait_for_start(w));
    EXPECT_TRUE(shows_facelets(w, scrambled)) << "the painting is not back";
    EXPECT_GT(count_of(w.grab(kResultLine), kResultLine, kGreenText), 0)
        << "the answer is not back";
    EXPECT_TRUE(note_shown(w, note)) << "no note that the painting is back";
    // The answer plays back at once, and undo goes on: the paste is undone, the note goes.
    w.key("Right");
    EXPECT_TRUE(wait_until([&] { return shown_facelets(w) != scrambled; }, 3s)) << "no playback";
    w.chord({"ctrl"}, "z");
    EXPECT_TRUE(shows_facelets(w, std::string(54, '.'))) << "undo history not back";
    EXPECT_TRUE(wait_until([&] { return !note_shown(w, note); }, 3s));
    w.request_close();  // closed by the window manager's button: kept as well
    ASSERT_TRUE(wait_exit(w.pid(), 20s).has_value());
  }
  {
    AppWindow w({QUORVEL_EXE}, "Quorvel's Cube Solver", {}, env);
    ASSERT_TRUE(wait_for_start(w));
    EXPECT_TRUE(shows_facelets(w, std::string(54, '.')));
    w.chord({"ctrl"}, "y");  // redo: the paste again, as it was kept
    EXPECT_TRUE(shows_facelets(w, scrambled)) << "redo history not back";
    w.key("Escape");
    ASSERT_TRUE(wait_exit(w.pid(), 20s).has_value());
  }
  // A damaged file: empty grids and a note, no crash.
  std::ofstream(state / "quorvel" / "last-painting.txt", std::ios::binary | std::ios::trunc)
      << "quorvel saved work 1\nselected 0\npainting WWW";
  {
    AppWindow w({QUORVEL_EXE}, "Quorvel's Cube Solver", {}, env);
    ASSERT_TRUE(wait_for_start(w));
    EXPECT_EQ(shown_facelets(w), std::string(54, '.'));
    EXPECT_TRUE(wait_until([&] { return note_shown(w, note); }, 3s)) << "no note about the file";
    EXPECT_NE(w.log().find("could not be read"), std::string::npos) << w.log();
  }
}

// The SHA-256 of each of the twelve cache files, from the reference vectors.
std::map<std::string, std::string> reference_digests() {
  std::map<std::string, std::string> digests;
  std::ifstream list(fs::path(QUORVEL_VECTORS_DIR) / "cache.sha256");
  for (std::string digest, name; list >> digest >> name;) digests[name] = digest;
  return digests;
}

// Every file of dir under a table's name holds exactly the reference bytes, no partial file
// (".tmp") is left, and, when all_twelve, every table is there.
::testing::AssertionResult tables_match_the_reference(const fs::path& dir, bool all_twelve) {
  const std::map<std::string, std::string> digests = reference_digests();
  if (digests.size() != 12) return ::testing::AssertionFailure() << "no reference digests";
  size_t found = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos) {
      return ::testing::AssertionFailure() << "partial file " << name;
    }
    const auto it = digests.find(name);
    if (it == digests.end()) continue;
    ++found;
    const Output sum = run({"sha256sum", entry.path().string()});
    if (sum.out.substr(0, 64) != it->second) {
      return ::testing::AssertionFailure() << name << " differs from the reference";
    }
  }
  if (ec) return ::testing::AssertionFailure() << "cannot read " << dir << ": " << ec.message();
  if (all_twelve && found != digests.size()) {
    return ::testing::AssertionFailure() << found << " of 12 tables in " << dir;
  }
  return ::testing::AssertionSuccess();
}

TEST(EditorWindow, ClosingDuringASolveEndsAtOnceAndLeavesNoPartialCacheFile) {
  REQUIRE_X();
  // The solve builds and saves eleven tables, then gets stuck opening the last one.
  const fs::path dir = fresh_dir("closing");
  AppWindow w = start_stalling_editor(dir, "Slice_Flip_Prun");
  ASSERT_TRUE(wait_for_start(w));
  w.chord({"ctrl"}, "r");
  ASSERT_TRUE(wait_until([&] { return shown_facelets(w).find('.') == std::string::npos; }, 3s));
  w.key("Return");
  ASSERT_TRUE(wait_until([&] { return solving_shown(w); }, 3s));
  sleep_for(300ms);
  ASSERT_TRUE(solving_shown(w)) << "the solve ended too soon to test closing during it";

  // The solve is stuck for ever: a program that waited for it would never end.
  w.request_close();
  const std::optional<int> code = wait_exit(w.pid(), 120s);
  ASSERT_TRUE(code.has_value()) << "still running 2 minutes after the window was closed";
  EXPECT_EQ(*code, 0);

  // Every table file under its own name is complete; nothing half-written is left.
  EXPECT_TRUE(tables_match_the_reference(dir / "cache", false));
}

// ---------------------------------------------------------------------------------------------
// Playing the answer back, the 3D cube, copying, shorter answers.

// Grid (window index) showing each face U, R, F, D, L, B.
constexpr int kGridOfFace[6] = {kUpGrid, kRightGrid, kFrontGrid, kDownGrid, kLeftGrid, kBackGrid};
// Palette swatch of each face letter's colour (U white, R red, F green, D yellow, L orange,
// B blue).
int swatch_of(char face_letter) {
  switch (face_letter) {
    case 'U': return kWhite;
    case 'R': return kRed;
    case 'F': return kGreen;
    case 'D': return kYellow;
    case 'L': return kOrange;
    default: return kBlue;
  }
}

// Paints a facelet string: one drag per colour over every cell of that colour.
::testing::AssertionResult paint_facelets(const AppWindow& w, const std::string& facelets) {
  for (int k = 0; k < 6; ++k) {
    std::vector<std::pair<int, int>> cells;
    for (int f = 0; f < 54; ++f) {
      if (swatch_of(facelets[f]) == k) cells.push_back({kGridOfFace[f / 9], f % 9});
    }
    if (cells.empty()) continue;
    if (auto r = select_swatch(w, k); !r) return r;
    if (auto r = drag_paint(w, cells, kPalette[k]); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

// The facelets whose cells differ from a facelet string (read at each cell's centre, where
// the turn arrow never reaches).
std::vector<int> cells_differing(const Shot& s, const std::string& facelets) {
  std::vector<int> differ;
  for (int f = 0; f < 54; ++f) {
    const Rect r = cell_rect(kGridOfFace[f / 9], f % 9);
    if (s.at(r.x + 24, r.y + 24) != kPalette[swatch_of(facelets[f])]) differ.push_back(f);
  }
  return differ;
}

// Waits until the window shows a facelet string where differing looks (the grids or the 3D
// view), and lists the facelets it still shows otherwise.
using Differing = std::vector<int> (*)(const Shot&, const std::string&);
::testing::AssertionResult shows(const AppWindow& w, Differing differing,
                                 const std::string& facelets, const std::string& what) {
  std::vector<int> differ;
  if (wait_until(
          [&] {
            differ = differing(w.shot(), facelets);
            return differ.empty();
          },
          3s)) {
    return ::testing::AssertionSuccess();
  }
  std::string list;
  for (int f : differ) {
    list += ' ';
    list += std::to_string(f);
  }
  return ::testing::AssertionFailure()
         << what << ": the window differs from " << facelets << " at facelets" << list;
}

::testing::AssertionResult grids_show(const AppWindow& w, const std::string& facelets,
                                      const std::string& what) {
  return shows(w, cells_differing, facelets, what + " (grids)");
}

void focus(const AppWindow& w) {
  w.move(500, 470);
  run({"xdotool", "windowfocus", "--sync", std::to_string(w.id())});
  frames_pass();
}

// What a move asks a person to do.
std::string words_for(const std::string& move) {
  const char* faces[6] = {"top", "right", "front", "bottom", "left", "back"};
  const std::string face = faces[std::string_view("URFDLB").find(move[0])];
  const std::string turn = move.size() == 1 ? "a quarter turn clockwise"
                           : move[1] == '2' ? "half a turn"
                                            : "a quarter turn counterclockwise";
  return move + ": turn the " + face + " face " + turn + ", as you look at the " + face + " face";
}

std::string clipboard() {
  const Output o = run({"xclip", "-selection", "clipboard", "-o"}, {}, 5s);
  if (o.code != 0) std::printf("xclip -o: exit %d: %s\n", o.code, o.err.c_str());
  return o.out;
}

// The moves of an answer without its phase mark, one blank apart.
std::string moves_of(const std::string& answer) {
  std::istringstream in(answer);
  std::string token, line;
  while (in >> token) {
    if (token == ".") continue;
    if (!line.empty()) line += ' ';
    line += token;
  }
  return line;
}

int length_of(const std::string& answer) {
  std::istringstream in(moves_of(answer));
  int n = 0;
  std::string token;
  while (in >> token) ++n;
  return n;
}

// The facelet string after the first k moves of a move line, by the cube model.
std::string after_moves(const std::string& facelets, const std::string& moves, int k) {
  std::istringstream in(moves);
  std::string token, first;
  for (int i = 0; i < k && in >> token; ++i) first += token + " ";
  return cube_testing::apply_moves(facelets, first);
}

// Where the 3D view puts a point of the cube on the screen: the view's camera (45 degrees round
// from the front towards the right, 32 degrees up, 10.5 units away, 30-degree field of view)
// looking at the cube's centre, in the 220 x 220 view at (770, 40).
constexpr Rect kCubeView{770, 40, 220, 220};
std::pair<int, int> project(double x, double y, double z) {
  const double pi = 3.14159265358979;
  const double yaw = 45 * pi / 180, pitch = 32 * pi / 180, distance = 10.5;
  const double eye[3] = {distance * std::cos(pitch) * std::sin(yaw), distance * std::sin(pitch),
                         distance * std::cos(pitch) * std::cos(yaw)};
  auto normalise = [](std::array<double, 3> v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return std::array<double, 3>{v[0] / n, v[1] / n, v[2] / n};
  };
  auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                 a[0] * b[1] - a[1] * b[0]};
  };
  const auto forward = normalise({-eye[0], -eye[1], -eye[2]});
  const auto right = normalise(cross(forward, {0, 1, 0}));
  const auto up = cross(right, forward);
  const std::array<double, 3> d = {x - eye[0], y - eye[1], z - eye[2]};
  auto dot = [&](std::array<double, 3> a) { return a[0] * d[0] + a[1] * d[1] + a[2] * d[2]; };
  const double depth = dot(forward) * std::tan(15 * pi / 180);
  const double sx = dot(right) / depth, sy = dot(up) / depth;
  return {kCubeView.x + static_cast<int>(std::lround((sx + 1) / 2 * kCubeView.w)),
          kCubeView.y + static_cast<int>(std::lround((1 - sy) / 2 * kCubeView.h))};
}

// The centre of facelet f's sticker on the cube in space: x towards Right, y towards Up, z
// towards Front; each face read as its grid shows it.
std::array<double, 3> sticker_centre(int f) {
  const int face = f / 9, row = f % 9 / 3, col = f % 3;
  const double out = 1.5;  // the outside of the cube
  switch (face) {
    case 0: return {col - 1.0, out, row - 1.0};
    case 1: return {out, 1.0 - row, 1.0 - col};
    case 2: return {col - 1.0, 1.0 - row, out};
    case 3: return {col - 1.0, -out, 1.0 - row};
    case 4: return {-out, 1.0 - row, col - 1.0};
    default: return {1.0 - col, 1.0 - row, -out};
  }
}

// The stickers of Up, Right and Front (the faces the view starts with) that the 3D view shows
// in another colour than the facelet string says.
std::vector<int> view_differing(const Shot& s, const std::string& facelets) {
  std::vector<int> differ;
  for (int face : {0, 1, 2}) {
    for (int cell = 0; cell < 9; ++cell) {
      const int f = 9 * face + cell;
      const auto c = sticker_centre(f);
      const auto [x, y] = project(c[0], c[1], c[2]);
      if (s.at(x, y) != kPalette[swatch_of(facelets[f])]) differ.push_back(f);
    }
  }
  return differ;
}

::testing::AssertionResult view_shows(const AppWindow& w, const std::string& facelets,
                                      const std::string& what) {
  return shows(w, view_differing, facelets, what + " (3D view)");
}

// Whether the grid of face shows the turn arrow: its black rim crosses the top middle cell.
bool arrow_on(const Shot& s, int face) {
  const Grid& g = kGrids[kGridOfFace[face]];
  return s.at(g.x + 74, g.y + 74 - 62) == kBlack && s.at(g.x + 74, g.y + 74 - 58) == kWhiteText;
}

// How many frames the window draws in a period, counted from its X damage events (each frame
// redraws the window).
double frames_per_second(const AppWindow& w, std::chrono::milliseconds period) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 0;
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(d, &event_base, &error_base)) {
    XCloseDisplay(d);
    return 0;
  }
  const Damage damage = XDamageCreate(d, w.id(), XDamageReportNonEmpty);
  XSync(d, False);
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < period) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == event_base + XDamageNotify) {
        ++frames;
        XDamageSubtract(d, damage, 0, 0);
      }
    }
    sleep_for(1ms);
  }
  XDamageDestroy(d, damage);
  XCloseDisplay(d);
  return frames / std::chrono::duration<double>(period).count();
}

// A PNG of a screenshot (8-bit RGB).
void save_png(const Shot& s, const fs::path& path) {
  std::vector<unsigned char> rgb;
  rgb.reserve(s.pixels.size() * 3);
  for (const Rgb& p : s.pixels) {
    rgb.push_back(static_cast<unsigned char>(p.r));
    rgb.push_back(static_cast<unsigned char>(p.g));
    rgb.push_back(static_cast<unsigned char>(p.b));
  }
  stbi_write_png(path.c_str(), s.width, s.height, 3, rgb.data(), s.width * 3);
}

// A scrambled cube and the editor showing it solved once: the base of the playback tests.
struct SolvedPainting {
  std::string facelets;
  std::string answer;  // the solver's answer, with its phase mark
};

::testing::AssertionResult paint_and_solve(const AppWindow& w, const std::string& scramble,
                                           SolvedPainting& out) {
  out.facelets = cube_testing::apply_moves(cube_testing::kSolved, scramble);
  if (auto r = wait_for_start(w); !r) return r;
  if (auto r = paint_facelets(w, out.facelets); !r) return r;
  w.click(kSolveButton.x + 75, kSolveButton.y + 25);
  if (!wait_until([&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; },
                  120s)) {
    return ::testing::AssertionFailure() << "no answer appeared";
  }
  const Answer a = solve_directly(out.facelets);
  if (!a.solved) return ::testing::AssertionFailure() << "the solver refuses " << out.facelets;
  out.answer = a.text;
  watch_frames(w.id(), 1);
  return ::testing::AssertionSuccess();
}

TEST(Playback, StepsShowTheCubeAfterEachMoveOnTheGridsAndInThreeD) {
  REQUIRE_X();
  AppWindow w = start_editor();
  SolvedPainting p;
  ASSERT_TRUE(paint_and_solve(w, "R U F' L2 D B' R2 U' F", p));
  const std::string moves = moves_of(p.answer);
  const int n = length_of(p.answer);
  ASSERT_GT(n, 3);
  focus(w);
  EXPECT_TRUE(view_shows(w, p.facelets, "painted cube"));

  for (int k = 1; k <= n; ++k) {
    key("Right");
    const std::string want = after_moves(p.facelets, moves, k);
    ASSERT_TRUE(grids_show(w, want, "after Right " + std::to_string(k)));
    const Shot s = w.shot();
    // The turning face's grid carries the arrow, no other grid does.
    std::istringstream in(moves);
    std::string move;
    for (int i = 0; i < k; ++i) in >> move;
    const int face = static_cast<int>(std::string_view("URFDLB").find(move[0]));
    for (int f = 0; f < 6; ++f) {
      EXPECT_EQ(arrow_on(s, f), f == face) << "step " << k << " (" << move << "), face " << f;
    }
    if (k == 1 || k == n) {
      EXPECT_TRUE(view_shows(w, want, "step " + std::to_string(k)));
    }
  }
  // Past the end nothing moves; Left goes back one move, Home to the painting, End to the end.
  key("Right");
  EXPECT_TRUE(grids_show(w, cube_testing::kSolved, "Right at the end"));
  key("Left");
  EXPECT_TRUE(grids_show(w, after_moves(p.facelets, moves, n - 1), "Left"));
  key("Home");
  EXPECT_TRUE(grids_show(w, p.facelets, "Home"));
  EXPECT_TRUE(view_shows(w, p.facelets, "3D at Home"));
  key("End");
  EXPECT_TRUE(grids_show(w, cube_testing::kSolved, "End"));
  EXPECT_TRUE(view_shows(w, cube_testing::kSolved, "3D at End"));
}

TEST(Playback, ShowsTheMoveInWordsHighlightedAndCounted) {
  REQUIRE_X();
  AppWindow w = start_editor();
  SolvedPainting p;
  ASSERT_TRUE(paint_and_solve(w, "F2 D' L B", p));
  const int n = length_of(p.answer);
  focus(w);
  key("Right");
  key("Right");
  ASSERT_TRUE(grids_show(w, after_moves(p.facelets, moves_of(p.answer), 2), "two steps"));
  watch_frames(w.id(), 0);
  const Shot s = w.shot();
  // README picture: QUORVEL_README_SHOT names the file to write.
  if (const char* path = std::getenv("QUORVEL_README_SHOT")) save_png(s, path);
  w.close_now();

  // The second move, its words, the counter; the move stands on a dark ground in the line.
  std::istringstream in(moves_of(p.answer));
  std::string first, second;
  in >> first >> second;
  const Shot want = render_expected({ui_item(270, 540, kWhiteText, "2 / " + std::to_string(n)),
                                     ui_item(40, 462, kWhiteText, words_for(second))},
                                    {270, 540, 80, 20}, kWhiteText);
  EXPECT_TRUE(same_pixels(s, want, {260, 535, 200, 24}, "move counter"));
  EXPECT_TRUE(same_pixels(s, want, {30, 458, 960, 26}, "move in words"));
  const Rgb dark{30, 30, 30};
  EXPECT_GT(count_of(s, kResultLine, dark), 40) << "no highlight";
  EXPECT_EQ(count_of(s, {100, 588, 18 + 10 * static_cast<int>(first.size()), 25}, dark), 0)
      << "the first move is highlighted, not the second";
}

// As people paste moves: wide, slice and whole-cube turns, a repeat and a comment make the cube
// they make, held the standard way, and the window says it turned the cube back; the palette's
// colour letters read as the painting they name. Ctrl+R afterwards empties the scramble field.
TEST(EditorWindow, ReadsMovesAsPeoplePasteThemAndColourLetters) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  set_clipboard("y (R U R' U')2 [twice] M2");
  w.chord({"ctrl"}, "v");
  EXPECT_TRUE(shows_facelets(w, after_moves("B U B' U' B U B' U' F2 B2")))
      << "pasted moves with a rotation, a repeat, a comment and a slice";
  const Rect notice{50, 646, 900, 24};
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(notice), notice, kReason) > 0; }, 3s))
      << "no word that the cube was turned back";

  std::string colours = after_moves("R U F");
  for (char& c : colours) c = "WRGYOB"[std::string_view("URFDLB").find(c)];
  set_clipboard(colours);
  w.chord({"ctrl"}, "v");
  EXPECT_TRUE(shows_facelets(w, after_moves("R U F"))) << "pasted colour letters";

  w.key("Tab");
  run({"xdotool", "type", "--delay", "90", "r U"});
  frames_pass();
  w.key("Return");
  EXPECT_TRUE(shows_facelets(w, after_moves("L F"))) << "typed wide turn";
  const Rect field{444, 780, 540, 24};
  ASSERT_GT(count_of(w.grab(field), field, kWhiteText), 10);
  w.key("Tab");
  w.chord({"ctrl"}, "r");
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(field), field, kWhiteText) == 0; }, 3s))
      << "a random cube leaves the old scramble in the field";
}

// Following the answer: a click on a move of the solution line shows the cube after it, and the
// second view shows only the faces the first one hides.
TEST(Playback, AClickOnAMoveGoesThereAndTheSecondViewShowsTheHiddenFaces) {
  REQUIRE_X();
  AppWindow w = start_editor();
  SolvedPainting p;
  ASSERT_TRUE(paint_and_solve(w, "R U F' L2 D B' R2 U' F", p));
  const std::string moves = moves_of(p.answer);
  // The answer's words (moves and the phase mark) stand as clusters of green columns.
  const Shot line = w.grab(kResultLine);
  std::vector<std::pair<int, int>> clusters;  // first and last column
  int gap = 99;
  for (int x = kResultLine.x; x < kResultLine.x + kResultLine.w; ++x) {
    bool green = false;
    for (int y = kResultLine.y; y < kResultLine.y + kResultLine.h; ++y) {
      green |= line.at(x, y) == kGreenText;
    }
    if (green && gap >= 6) clusters.push_back({x, x});
    if (green) clusters.back().second = x;
    gap = green ? 0 : gap + 1;
  }
  std::vector<std::string> words;
  std::istringstream in(p.answer);
  for (std::string word; in >> word;) words.push_back(word);
  ASSERT_EQ(clusters.size(), words.size()) << p.answer;
  // The third move (counting moves, not the mark).
  int moves_seen = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == ".") continue;
    if (++moves_seen != 3) continue;
    w.click((clusters[i].first + clusters[i].second) / 2, kResultLine.y + 12);
  }
  EXPECT_TRUE(grids_show(w, after_moves(p.facelets, moves, 3), "a click on the third move"));

  // At the end, the solved cube: from below and behind only orange, blue and yellow show.
  focus(w);
  key("End");
  ASSERT_TRUE(grids_show(w, cube_testing::kSolved, "End"));
  const Rect hidden{12, 90, 170, 170};
  ASSERT_TRUE(wait_until(
      [&] {
        const Shot s = w.grab(hidden);
        return count_of(s, hidden, kPalette[3]) > 300 && count_of(s, hidden, kPalette[5]) > 300 &&
               count_of(s, hidden, kPalette[1]) > 300;
      },
      5s))
      << "the Left, Back and Down faces are not shown";
  const Shot s = w.grab(hidden);
  for (int k : {0, 2, 4}) EXPECT_EQ(count_of(s, hidden, kPalette[k]), 0) << "colour " << k;
}

TEST(Playback, PaintingShowsThePaintingAgainAndAChangeEndsPlayback) {
  REQUIRE_X();
  AppWindow w = start_editor();
  SolvedPainting p;
  ASSERT_TRUE(paint_and_solve(w, "L' B2 U R'", p));
  const std::string moves = moves_of(p.answer);
  focus(w);
  key("End");
  ASSERT_TRUE(grids_show(w, cube_testing::kSolved, "End"));
  // A stroke in the painting's own colour: the painting again, the answer still plays.
  const int up_colour = swatch_of(p.facelets[0]);
  ASSERT_TRUE(select_swatch(w, up_colour));
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 0}}, kPalette[up_colour]));
  EXPECT_TRUE(grids_show(w, p.facelets, "after a stroke"));
  focus(w);
  key("Right");
  EXPECT_TRUE(grids_show(w, after_moves(p.facelets, moves, 1), "Right after the stroke"));
  // A stroke that changes the painting: the new painting, and nothing to play any more.
  const int other = (up_colour + 1) % 6;
  ASSERT_TRUE(select_swatch(w, other));
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 0}}, kPalette[other]));
  focus(w);
  key("End");
  watch_frames(w.id(), 0);
  const Shot s = w.shot();
  EXPECT_EQ(s.at(cell_rect(kUpGrid, 0).x + 24, cell_rect(kUpGrid, 0).y + 24), kPalette[other]);
  std::vector<int> differ = cells_differing(s, p.facelets);
  EXPECT_EQ(differ, std::vector<int>{0}) << "End after a change of the painting moved stickers";
  EXPECT_EQ(count_not(s, {260, 535, 200, 24}, kBackground), 0) << "the counter is still shown";
}

TEST(Playback, CtrlCCopiesTheAnswerAndCtrlShiftCThePainting) {
  REQUIRE_X();
  if (!in_path("xclip")) GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
  AppWindow w = start_editor();
  SolvedPainting p;
  ASSERT_TRUE(paint_and_solve(w, "D2 R F' U B L2", p));
  focus(w);
  key("c", {"ctrl"});
  std::string copied;
  ASSERT_TRUE(wait_until([&] { return !(copied = clipboard()).empty(); }, 3s));
  EXPECT_EQ(copied, moves_of(p.answer));
  EXPECT_EQ(copied.find('.'), std::string::npos);
  EXPECT_EQ(cube_testing::apply_moves(p.facelets, copied), cube_testing::kSolved);

  key("c", {"ctrl", "shift"});
  ASSERT_TRUE(wait_until([&] { return clipboard() == p.facelets; }, 3s))
      << "clipboard holds '" << clipboard() << "'";
}

// After the painting changes, the old answer stays under "Solution:" and the line under it says
// that it answers an earlier painting; Ctrl+C then says why it copies nothing.
TEST(Playback, AnAnswerToAnEarlierPaintingSaysSoAndCtrlCSaysWhyItCopiesNothing) {
  REQUIRE_X();
  AppWindow w = start_editor();
  SolvedPainting p;
  ASSERT_TRUE(paint_and_solve(w, "F' R2 D", p));
  EXPECT_EQ(count_not(w.grab(kReasonLine), kReasonLine, kBackground), 0);
  focus(w);
  key("r", {"ctrl"});
  const Rgb grey = kHint;
  ASSERT_TRUE(wait_until([&] { return count_of(w.grab(kReasonLine), kReasonLine, grey) > 0; }, 3s))
      << "no word under the old answer";
  key("c", {"ctrl"});
  const Rect notice{40, 646, 900, 24};
  ASSERT_TRUE(wait_until([&] { return count_of(w.grab(notice), notice, kReason) > 0; }, 3s))
      << "Ctrl+C said nothing";
  const Shot s = w.shot();
  w.close_now();
  const Shot want = render_expected(
      {text_item(120, 590, kGreenText, p.answer),
       ui_item(120, 615, grey,
               "This answer is for an earlier painting: click Solve Cube to solve this one."),
       ui_item(50, 648, kReason,
               "Ctrl+C copied nothing: the answer shown is for an earlier painting; solve this "
               "one first.")},
      kResultLine, kGreenText);
  EXPECT_TRUE(same_pixels(s, want, kResultLine, "the old answer in its place"));
  EXPECT_TRUE(same_pixels(s, want, kReasonLine, "an earlier painting's answer"));
  EXPECT_TRUE(same_pixels(s, want, notice, "why Ctrl+C copied nothing"));
}

// Feedback as a person sees it: a button lightens under the pointer and darkens while pressed;
// Redo (and Undo) are dim with nothing to redo (undo); the selected colour has a white ring
// round it; the copy buttons copy and say so, and the note goes again.
TEST(EditorWindow, ButtonsAndTheSelectedColourShowTheirState) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const Rect undo{440, 822, 102, 32}, redo{552, 822, 102, 32};
  const Rect copy_answer{770, 488, 105, 30}, copy_cube{880, 488, 110, 30};
  const Rect copied{770, 524, 220, 22};
  const Rgb hover{228, 228, 228}, pressed{160, 160, 160}, dim{120, 120, 120};
  auto caption_black = [&](Rect r) {
    return count_near(w.grab(r), {r.x + 4, r.y + 4, r.w - 8, r.h - 8}, kBlack, 50);
  };
  auto caption_dim = [&](Rect r) {
    return count_near(w.grab(r), {r.x + 4, r.y + 4, r.w - 8, r.h - 8}, dim, 25);
  };
  // Nothing to undo or redo yet: both dim.
  EXPECT_EQ(caption_black(undo), 0);
  EXPECT_EQ(caption_black(redo), 0);
  EXPECT_GT(caption_dim(redo), 10);
  // The ring round the selected swatch, 3 to 5 pixels outside it, and none round the others.
  auto ring = [&](int k) {
    const Rect r = swatch_rect(k);
    return count_of(w.grab({r.x - 6, r.y - 6, r.w + 12, r.h + 12}), {r.x - 5, r.y - 5, r.w + 10, 3},
                    kWhiteText);
  };
  EXPECT_GT(ring(kWhite), 40);
  EXPECT_EQ(ring(kBlue), 0);
  ASSERT_TRUE(select_swatch(w, kBlue));
  EXPECT_TRUE(wait_until([&] { return ring(kBlue) > 40 && ring(kWhite) == 0; }, 3s));
  ASSERT_TRUE(drag_paint(w, {{kFrontGrid, 0}}, kPalette[kBlue]));
  // One step to undo: Undo is black now, lighter under the pointer, darker while held; after it,
  // Redo has something to do.
  EXPECT_TRUE(wait_until([&] { return caption_black(undo) > 10; }, 3s)) << "Undo stayed dim";
  w.move(undo.x + 10, undo.y + 6);
  EXPECT_TRUE(wait_until([&] { return w.pixel(undo.x + 6, undo.y + 6) == hover; }, 3s));
  w.press();
  w.release();
  EXPECT_TRUE(shows_facelets(w, std::string(54, '.')));
  EXPECT_TRUE(wait_until([&] { return caption_black(redo) > 10 && caption_black(undo) == 0; }, 3s))
      << "Redo " << caption_black(redo) << ", Undo " << caption_black(undo);
  // New has always something to do: held, it stays darker.
  const Rect new_button{664, 822, 102, 32};
  w.move(new_button.x + 10, new_button.y + 6);
  w.press();
  EXPECT_TRUE(
      wait_until([&] { return w.pixel(new_button.x + 6, new_button.y + 6) == pressed; }, 3s));
  w.release();
  EXPECT_TRUE(wait_until([&] { return w.pixel(new_button.x + 6, new_button.y + 6) == hover; }, 3s));

  // The copy buttons: the cube, then the answer.
  set_clipboard(kSolvedFacelets);
  w.chord({"ctrl"}, "v");
  ASSERT_TRUE(shows_facelets(w, kSolvedFacelets));
  set_clipboard("nothing yet");
  w.click(copy_cube.x + 50, copy_cube.y + 15);
  EXPECT_TRUE(wait_until([&] { return clipboard() == kSolvedFacelets; }, 3s)) << clipboard();
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(copied), copied, kWhiteText) > 0; }, 3s))
      << "no word that the cube was copied";
  w.move(700, 720);
  EXPECT_TRUE(wait_until([&] { return count_not(w.grab(copied), copied, kBackground) == 0; }, 10s))
      << "the note stays";
  click_solve(w, 120s);
  w.click(copy_answer.x + 50, copy_answer.y + 15);
  EXPECT_TRUE(wait_until([&] { return clipboard() != kSolvedFacelets; }, 3s));
  EXPECT_EQ(cube_testing::apply_moves(kSolvedFacelets, clipboard()), cube_testing::kSolved)
      << clipboard();
  // The Solve button's own pixels stay as drawn under the pointer; a ring shows round it.
  w.move(kSolveButton.x + 75, kSolveButton.y + 25);
  EXPECT_TRUE(wait_until(
      [&] { return w.pixel(kSolveButton.x - 3, kSolveButton.y + 25) == kWhiteText; }, 3s));
  EXPECT_EQ(w.pixel(kSolveButton.x + 5, kSolveButton.y + 45), kButton);
}

// A mistake is caught the moment it is made: one sticker of a scrambled cube painted the wrong
// colour is ringed, with its partner stickers, and the line under the solution says why;
// painted right again, the rings and the line go.
TEST(EditorWindow, AWrongStickerIsRingedTheMomentItIsPainted) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const std::string scrambled = after_moves("R U' F2 L D B' R2 U");
  set_clipboard(scrambled);
  w.chord({"ctrl"}, "v");
  ASSERT_TRUE(shows_facelets(w, scrambled));
  // The Front grid's top-left corner sticker (F1), painted in a colour it does not have.
  const char right = scrambled[18];
  const int wrong = swatch_of(right == 'U' ? 'D' : 'U');
  const Rect corner = cell_rect(kFrontGrid, 0);
  auto ringed = [&] { return w.pixel(corner.x + 7, corner.y + 24) == kBlack; };
  const Rect line{50, 646, 900, 24};
  auto said = [&] { return count_near(w.grab(line), line, kReason, 30) > 0; };
  EXPECT_FALSE(ringed());
  EXPECT_FALSE(said());
  ASSERT_TRUE(select_swatch(w, wrong));
  ASSERT_TRUE(drag_paint(w, {{kFrontGrid, 0}}, kPalette[wrong]));
  EXPECT_TRUE(wait_until([&] { return ringed() && said(); }, 3s))
      << "the wrong sticker is not ringed, or nothing says why";
  w.move(700, 720);
  sleep_for(200ms);
  // README picture of a mistake: QUORVEL_README_MISTAKE_SHOT names the file to write.
  if (const char* path = std::getenv("QUORVEL_README_MISTAKE_SHOT")) save_png(w.shot(), path);
  ASSERT_TRUE(select_swatch(w, swatch_of(right)));
  ASSERT_TRUE(drag_paint(w, {{kFrontGrid, 0}}, kPalette[swatch_of(right)]));
  EXPECT_TRUE(wait_until([&] { return !ringed() && !said(); }, 3s));
}

// An idle window sleeps until input arrives, and still acts on the input at once.
TEST(EditorWindow, AnIdleWindowSleepsUntilInputArrives) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  sleep_for(300ms);
  const double at_start = frames_per_second(w, 2000ms);
  EXPECT_LT(at_start, 5.0) << "frames per second with nothing painted";
  w.key("r");
  EXPECT_TRUE(selection_is(w, kRed));
  ASSERT_TRUE(drag_paint(w, {{kUpGrid, 0}, {kUpGrid, 1}}, kPalette[kRed]));
  w.chord({"ctrl"}, "z");
  EXPECT_TRUE(shows_facelets(w, std::string(54, '.')));
  sleep_for(300ms);
  const double after_input = frames_per_second(w, 2000ms);
  EXPECT_LT(after_input, 5.0) << "frames per second once the input is over";
  std::printf("frames per second while idle: %.1f at the start, %.1f after input\n", at_start,
              after_input);
}

// The "Shorter" button's caption, to tell a running search ("Stop") from an idle one.
constexpr Rect kShorterButton{770, 330, 110, 34};
int caption_pixels(const AppWindow& w) {
  return count_of(w.grab(kShorterButton), {kShorterButton.x + 4, kShorterButton.y + 4, 102, 26},
                  kBlack);
}

TEST(Playback, ShorterFindsShorterAnswersInTheBackground) {
  REQUIRE_X();
  AppWindow w = start_editor();
  SolvedPainting p;
  ASSERT_TRUE(paint_and_solve(w, "R2 U' F B2 L D' R F2 U L' B D2 F' R U2 L B'", p));
  const int first_length = length_of(p.answer);
  const int first_green = count_of(w.grab(kResultLine), kResultLine, kGreenText);
  const int idle = caption_pixels(w);
  focus(w);
  const double idle_fps = frames_per_second(w, 2000ms);
  // A turn animating: frames drawn while Space plays the answer.
  key("space");
  const double playing_fps = frames_per_second(w, 2000ms);
  key("space");
  key("Home");

  w.click(kShorterButton.x + 55, kShorterButton.y + 17);
  ASSERT_TRUE(wait_until([&] { return caption_pixels(w) != idle; }, 5s)) << "no search started";
  const double searching_fps = frames_per_second(w, 2000ms);
  // The proof that follows the two-phase steps takes minutes for this cube: once a shorter
  // answer is shown, Stop ends the search, keeping the shortest two-phase answer found.
  wait_at_most(
      [&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) != first_green; }, 40s);
  sleep_for(500ms);
  if (caption_pixels(w) != idle) w.click(kShorterButton.x + 55, kShorterButton.y + 17);
  ASSERT_TRUE(wait_until([&] { return caption_pixels(w) == idle; }, 5s)) << "Stop did not end it";
  std::printf("frames per second: %.1f idle, %.1f while a turn animates, %.1f while searching\n",
              idle_fps, playing_fps, searching_fps);

  key("c", {"ctrl"});
  std::string copied;
  if (in_path("xclip")) {
    ASSERT_TRUE(wait_until([&] { return !(copied = clipboard()).empty(); }, 3s));
    const int length = length_of(copied);
    EXPECT_LT(length, first_length);
    // Each answer is the solver's own for its length, and no longer than its answer within 20.
    char* within = solution(std::string_view(p.facelets), length, 30, 1,
                            (g_server->work_dir() / "cache").c_str(), nullptr);
    ASSERT_NE(within, nullptr);
    EXPECT_EQ(copied, moves_of(within));
    std::free(within);
    char* twenty = solution(std::string_view(p.facelets), 20, 30, 1,
                            (g_server->work_dir() / "cache").c_str(), nullptr);
    if (twenty != nullptr) {
      EXPECT_LE(length, length_of(twenty));
    }
    std::free(twenty);
    EXPECT_EQ(cube_testing::apply_moves(p.facelets, copied), cube_testing::kSolved);
  }
}

// Shorter goes on to the proven shortest answer: for the cube after R U F it ends with a
// three-move answer and "3 moves, optimal". Without the large table the window offers to build
// it; a click starts the build, whose line then says how far it is, and the offer's place holds
// its Stop button, which ends it without a file. Proven, Shorter is greyed and starts nothing; its
// status is hidden under another painting and back with the painting it belongs to.
TEST(Playback, ShorterEndsAtTheProvenOptimumAndOffersTheLargeTable) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  w.key("Tab");
  run({"xdotool", "type", "--delay", "90", "R U F"});
  frames_pass();
  w.key("Return");
  const std::string facelets = after_moves("R U F");
  ASSERT_TRUE(shows_facelets(w, facelets));
  w.key("Tab");
  click_solve(w, 120s);
  const Answer first = solve_directly(facelets);
  ASSERT_TRUE(first.solved);
  std::string expected = first.text;
  if (length_of(expected) != 3) {
    // The two-phase steps find the three-move answer; the proof keeps it.
    char* three = solution(std::string_view(facelets), 3, 30, 1,
                           (g_server->work_dir() / "cache").c_str(), nullptr);
    ASSERT_NE(three, nullptr);
    expected = three;
    std::free(three);
  }
  const int idle = caption_pixels(w);
  // Once proven, Shorter is greyed: its caption in grey, none in black.
  const auto greyed = [&] {
    const Rect caption{kShorterButton.x + 4, kShorterButton.y + 4, 102, 26};
    const Shot b = w.grab(kShorterButton);
    return count_of(b, caption, kBlack) == 0 && count_of(b, caption, Rgb{120, 120, 120}) == idle;
  };
  const Rect status{kShorterButton.x, 374, 220, 22};
  const Rect offer{770, 400, 220, 20};
  w.click(kShorterButton.x + 55, kShorterButton.y + 17);
  // With the speed tables ready the search may end within a frame or two, never showing Stop;
  // the proof waits for them where a first run is still building them after its first answer.
  // The offer comes with the proof.
  ASSERT_TRUE(
      wait_until([&] { return count_of(w.shot(), offer, kButton) > 1000 && greyed(); }, 300s))
      << "the search never ended greyed, with the offer to build the large table";
  watch_frames(w.id(), 1);
  const Shot s = w.shot();

  // Greyed, Shorter starts nothing: it says that there is nothing shorter.
  w.click(kShorterButton.x + 55, kShorterButton.y + 17);
  ASSERT_TRUE(wait_until(
      [&] { return !same_pixels(w.shot(), s, status, "status after a click on greyed Shorter"); },
      5s))
      << "the status did not say why nothing happens";
  EXPECT_TRUE(greyed()) << "a search started";
  const Shot said = w.shot();

  w.click(offer.x + 110, offer.y + 10);
  const Rect build_line{770, 424, 220, 14};
  ASSERT_TRUE(
      wait_until([&] { return count_of(w.grab(build_line), build_line, kWhiteText) > 0; }, 10s))
      << "the click started no build";
  watch_frames(w.id(), 1);
  const Shot after = w.shot();
  // The offer's place holds the build's Stop button.
  EXPECT_GT(count_of(after, offer, kButton), 1000);
  EXPECT_GT(count_of(after, offer, kBlack), 200) << "no caption on the Stop button";

  w.click(offer.x + 110, offer.y + 10);
  const Shot stopped_want = render_expected(
      {ui_item(build_line.x, 426, kWhiteText, "table build stopped: nothing was saved", 14)},
      build_line, kWhiteText);
  // The build runs below every other thread: on a loaded machine it may take long to see Stop.
  EXPECT_TRUE(wait_until(
      [&] { return same_pixels(w.grab(build_line), stopped_want, build_line, "stopped build"); },
      90s))
      << "Stop did not end the build, or the line does not say so";
  for (const fs::directory_entry& e : fs::directory_iterator(g_server->work_dir() / "cache")) {
    EXPECT_EQ(e.path().filename().string().rfind("Optimal_", 0), std::string::npos)
        << "a stopped build left " << e.path();
  }

  // The status belongs to this painting: hidden under a random cube, back with an undo.
  w.chord({"ctrl"}, "r");
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(status), status, kWhiteText) == 0; }, 5s))
      << "the status stayed under another painting";
  w.chord({"ctrl"}, "z");
  EXPECT_TRUE(wait_until([&] { return same_pixels(w.shot(), said, status, "status again"); }, 5s))
      << "the status did not come back with the painting";
  EXPECT_TRUE(greyed()) << "the answer did not come back as its painting's own";
  w.close_now();

  const Shot want = render_expected({text_item(120, 590, kGreenText, expected),
                                     ui_item(status.x, status.y, kWhiteText, "3 moves, optimal")},
                                    status, kWhiteText);
  EXPECT_TRUE(same_pixels(s, want, kResultLine, "optimal answer"));
  EXPECT_TRUE(same_pixels(s, want, status, "optimal status"));
  const Shot building = render_expected(
      {ui_item(build_line.x, 426, kWhiteText, "building table: 0%", 14)}, build_line, kWhiteText);
  // The line's start is the same whatever the percentage: "building table: ".
  const Rect words{build_line.x, build_line.y, 70, build_line.h};
  EXPECT_TRUE(same_pixels(after, building, words, "table build status"));
}

// Escape first stops a running search for shorter answers; only the next one closes the window.
TEST(Playback, EscapeStopsTheSearchForShorterAnswersBeforeItCloses) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const std::string facelets = cube_testing::apply_moves(
      cube_testing::kSolved, "R2 U' F B2 L D' R F2 U L' B D2 F' R U2 L B'");
  set_clipboard(facelets);
  w.chord({"ctrl"}, "v");
  ASSERT_TRUE(shows_facelets(w, facelets));
  w.key("Return");
  ASSERT_TRUE(
      wait_until([&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; }, 120s))
      << "no answer appeared";
  const int idle = caption_pixels(w);
  w.click(kShorterButton.x + 55, kShorterButton.y + 17);
  ASSERT_TRUE(wait_until([&] { return caption_pixels(w) != idle; }, 5s)) << "no search started";
  w.key("Escape");
  EXPECT_TRUE(wait_until([&] { return caption_pixels(w) == idle; }, 2s))
      << "Escape did not stop the search";
  EXPECT_FALSE(wait_exit(w.pid(), 300ms).has_value()) << "Escape closed the window";
  w.key("Escape");
  EXPECT_EQ(wait_exit(w.pid(), 5s), std::optional<int>(0));
}

// ---------------------------------------------------------------------------------------------
// Long texts, input within one frame, long lines of the live check.

// A text is read whole or refused whole, never cut: 40,000 moves (107 kB) pasted into the painting
// and a 273-character scramble pasted into the field make the cubes of the whole texts; 10 MB
// changes nothing and says that it is too long.
TEST(EditorWindow, APasteIsReadWholeOrRefusedWhole) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));

  std::mt19937 generator(20261216);
  const char* const kTurns[3] = {"", "2", "'"};
  std::string moves;
  for (int i = 0; i < 40000; ++i) {
    if (i > 0) moves += ' ';
    moves += "URFDLB"[generator() % 6];
    moves += kTurns[generator() % 3];
  }
  ASSERT_GT(moves.size(), 100000u);  // well past 64 KiB
  set_clipboard(moves);
  w.chord({"ctrl"}, "v");
  const std::string whole = after_moves(moves);
  EXPECT_TRUE(shows_facelets(w, whole)) << "40,000 pasted moves";
  w.chord({"ctrl", "shift"}, "c");
  std::string copied;
  EXPECT_TRUE(wait_until([&] { return (copied = clipboard()) == whole; }, 3s))
      << "Ctrl+Shift+C after 40,000 pasted moves copied " << copied;

  // The field: Tab, Ctrl+V, Enter.
  std::string scramble;
  for (int i = 0; i < 100; ++i) {
    if (i > 0) scramble += ' ';
    scramble += "URFDLB"[i % 6];
    if (i >= 26) scramble += i % 2 == 0 ? "2" : "'";
  }
  ASSERT_EQ(scramble.size(), 273u);
  set_clipboard(scramble);
  w.key("Tab");
  w.chord({"ctrl"}, "v");
  const Rect field{444, 780, 540, 24};
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(field), field, kWhiteText) > 100; }, 3s))
      << "the field shows no pasted text";
  w.key("Return");
  EXPECT_TRUE(shows_facelets(w, after_moves(scramble))) << "a 273-character scramble";

  // Over the limit: the painting stays, and the line under the solution line says why.
  w.key("Tab");
  std::string huge;
  while (huge.size() < 10'000'000) huge += "R U ";
  set_clipboard(huge);
  w.chord({"ctrl"}, "v");
  const Rect notice{50, 646, 940, 24};
  ASSERT_TRUE(wait_until([&] { return count_of(w.grab(notice), notice, kReason) > 0; }, 5s))
      << "no notice after a paste of 10 MB";
  watch_frames(w.id(), 1);
  const Shot s = w.shot();
  EXPECT_EQ(cells_differing(s, after_moves(scramble)), std::vector<int>{});
  w.close_now();
  const Shot want = render_expected(
      {ui_item(50, 648, kReason,
               "Paste: the text is too long; the limit is 1,048,576 bytes (1 MiB).")},
      notice, kReason);
  EXPECT_TRUE(same_pixels(s, want, notice, "notice of a paste of 10 MB"));
}

// Input within one frame: a tap (press and release together, as on a touchpad) and keys
// pressed more than once before the next frame each count.
TEST(EditorWindow, TapsAndKeysWithinOneFrameCount) {
  REQUIRE_X();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  auto tap = [&](int x, int y) {
    w.move(x, y);
    run({"xdotool", "mousedown", "1", "mouseup", "1"});
    frames_pass();
  };
  const Rect blue = swatch_rect(kBlue);
  tap(blue.x + 25, blue.y + 25);
  EXPECT_TRUE(selection_is(w, kBlue)) << "a tap on the blue swatch";
  const Rect centre = cell_rect(kFrontGrid, 4);
  tap(centre.x + 24, centre.y + 24);
  EXPECT_TRUE(wait_until([&] { return cell_colour(w, kFrontGrid, 4) == kPalette[kBlue]; }, 3s))
      << "a tap on a cell";
  tap(440 + 51, 822 + 16);  // Undo
  EXPECT_TRUE(shows_facelets(w, std::string(54, '.'))) << "a tap on Undo";

  // Three Backspaces in one burst in the scramble field: each deletes.
  w.key("Tab");
  run({"xdotool", "type", "--delay", "90", "R U F2"});
  frames_pass();
  run({"xdotool", "key", "--delay", "0", "BackSpace", "BackSpace", "BackSpace"});
  frames_pass();
  w.key("Return");
  EXPECT_TRUE(shows_facelets(w, after_moves("R U"))) << "R U F2 and three Backspaces";
}

// A line of the live check too wide for the window even in the small font is wrapped into rows
// within it: every pixel of its words is drawn, none beyond the right margin.
TEST(EditorWindow, ALongCheckLineIsWrappedWithinTheWindow) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  // The four down edges painted as second copies of the four up edges.
  std::string facelets = kSolvedFacelets;
  for (int f : {28, 30, 32, 34}) facelets[f] = 'U';
  set_clipboard(facelets);
  w.chord({"ctrl"}, "v");
  ASSERT_TRUE(shows_facelets(w, facelets));
  watch_frames(w.id(), 1);
  const Shot s = w.shot();
  w.close_now();

  const Rect band{0, 646, 1000, 100};  // the check's lines, down to the palette's label
  int right = 0;
  for (int y = band.y; y < band.y + band.h; ++y)
    for (int x = band.x; x < band.x + band.w; ++x)
      if (s.at(x, y) == kReason) right = std::max(right, x);
  EXPECT_LT(right, 990) << "the check's text reaches the window's right edge";
  // The same words drawn in two parts that each fit, in the small size: as many pixels of the
  // text colour (a word's pixels do not depend on where in its row it stands).
  const Shot want = render_expected(
      {ui_item(50, 648, kReason,
               "Each colour needs nine stickers; painted: 13 white and 5 yellow."),
       ui_item(50, 672, kReason,
               "The white-red edge, the white-green edge, the white-orange edge and the "
               "white-blue edge occur twice (marked);",
               14),
       ui_item(50, 690, kReason,
               "missing: the yellow-red edge, the yellow-green edge, the yellow-orange edge and "
               "the yellow-blue edge.",
               14)},
      {50, 648, 400, 20}, kReason);
  EXPECT_EQ(count_of(s, band, kReason), count_of(want, band, kReason));
}

// The solved cube's answer has 13 moves; shorter, it gets the empty answer, which the search for
// shorter answers shows, saying "already solved" instead of "none under 13 moves".
TEST(Playback, ShorterOnTheSolvedCubeSaysItIsAlreadySolved) {
  REQUIRE_X();
  // The status may say what the search does before it says how it ended: the words it ends with
  // are drawn first (before the editor's window opens) and waited for.
  const Rect status{kShorterButton.x, 374, 220, 22};
  const Shot want = render_expected({ui_item(status.x, status.y, kWhiteText, "already solved")},
                                    status, kWhiteText);
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  ASSERT_TRUE(paint_solved(w));
  click_solve(w, 120s);
  w.click(kShorterButton.x + 55, kShorterButton.y + 17);
  wait_until([&] { return pixels_differing(w.grab(status), want, status) == 0; }, 20s);
  const Shot s = w.shot();
  EXPECT_EQ(count_not(s, kResultLine, kBackground), 0) << "the empty answer shows no moves";
  EXPECT_TRUE(same_pixels(s, want, status, "shorter status of the solved cube"));
}

// ---------------------------------------------------------------------------------------------
// Parts of the cube and lists of answers

constexpr Rgb kGreySticker{150, 150, 150};

// The grids as shown_facelets reads them, with 'X' for a grey sticker.
std::string shown_part(const AppWindow& w) {
  std::string facelets = shown_facelets(w);
  const Shot s = w.grab({200, 100, 548, 348});
  for (int f = 0; f < 54; ++f) {
    const Rect r = cell_rect(kGridOfFace[f / 9], f % 9);
    if (s.at(r.x + 24, r.y + 24) == kGreySticker) facelets[f] = 'X';
  }
  return facelets;
}

// Ctrl+C, and the answer it put on the clipboard (empty when nothing came).
std::string copy_answer(const AppWindow& w) {
  set_clipboard("-");
  focus(w);
  key("c", {"ctrl"});
  std::string copied;
  wait_until([&] { return (copied = clipboard()) != "-"; }, 3s);
  return copied == "-" ? "" : copied;
}

// A person greys a scrambled cube down to its cross with the cross button, sees Solve Cube
// refuse the grey stickers, and gets the proven shortest cross from Solve painted part, which
// plays to a cube whose painted stickers all lie on the faces of their colours.
TEST(PaintedParts, GreyAllButTheCrossAndSolveThePaintedPart) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const std::string scrambled = after_moves("R U F' D2 L B' U2 R' F D L2");
  set_clipboard(scrambled);
  w.chord({"ctrl"}, "v");
  ASSERT_TRUE(shows_facelets(w, scrambled));

  std::string error;
  const std::string cross = mask_cube(scrambled, "cross:D", &error);
  ASSERT_FALSE(cross.empty()) << error;
  w.click(250 + 46, 8 + 12);  // "cross", the first of the buttons above the grids
  ASSERT_TRUE(wait_until([&] { return shown_part(w) == cross; }, 3s))
      << "the grids show\n  " << shown_part(w) << "\ninstead of\n  " << cross;

  // Solve Cube takes no grey sticker and says why.
  click_solve(w, 20s);
  EXPECT_TRUE(
      wait_until([&] { return count_of(w.grab(kReasonLine), kReasonLine, kReason) > 0; }, 3s))
      << "no reason under Invalid cube!";
  EXPECT_EQ(copy_answer(w), "") << "Invalid cube! has no answer to copy";

  // Solve painted part: the proven shortest answer for the painted stickers.
  const Shot refused = w.grab(kResultLine);
  w.click(540 + 105, 500 + 20);
  ASSERT_TRUE(wait_until(
      [&] {
        return pixels_differing(w.grab(kResultLine), refused, kResultLine) > 0 && !solving_shown(w);
      },
      30s))
      << "no answer for the painted part";
  const std::string answer = copy_answer(w);
  ASSERT_FALSE(answer.empty());
  std::vector<int> moves;
  ASSERT_TRUE(parse_moves(answer, moves)) << answer;
  EXPECT_TRUE(solves_painted_part(cross, moves)) << answer;
  PartialRequest request;
  const std::string cache = (g_server->work_dir() / "cache").string();
  request.table_dir = cache.c_str();
  const PartialResult shortest = solve_partial(cross, request);
  ASSERT_TRUE(shortest.found);
  EXPECT_EQ(moves.size(), shortest.moves.size()) << answer;

  // Played to its end, every painted sticker is on its own face and the grey ones stay grey.
  focus(w);
  key("End");
  ASSERT_TRUE(wait_until(
      [&] {
        const std::string shown = shown_part(w);
        if (std::count(shown.begin(), shown.end(), 'X') != 40) return false;
        for (int f = 0; f < 54; ++f) {
          if (shown[f] != 'X' && shown[f] != kSolvedFacelets[f]) return false;
        }
        return true;
      },
      3s))
      << "after the answer the grids show " << shown_part(w);
}

// A person asks for more answers without B turns, counted in quarter turns: the list is the
// library's, in its order, and a click on a row plays that answer.
TEST(MoreAnswers, ListsAnswersInTheMovesAndMetricChosenAndAClickPlaysOne) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  AppWindow w = start_editor();
  ASSERT_TRUE(wait_for_start(w));
  const std::string facelets = after_moves("F R U R' U' F' L D");
  set_clipboard(facelets);
  w.chord({"ctrl"}, "v");
  ASSERT_TRUE(shows_facelets(w, facelets));

  const std::string cache = (g_server->work_dir() / "cache").string();
  choice::ChoiceRequest request;
  request.facelets = facelets;
  request.moves = *choice::parse_move_set("U R F D L");
  request.metric = choice::Metric::QuarterTurns;
  request.list = true;
  request.extra = 2;  // quarter-turn lengths of a cube are all even or all odd
  request.count = 10;
  request.table_dir = cache.c_str();
  const choice::ChoiceResult want = choice::solve_choice(request);
  ASSERT_EQ(want.end, choice::ChoiceEnd::Proven);
  ASSERT_GE(want.answers.size(), 2u);

  const Rect move_set{12, 382, 83, 24}, metric{99, 382, 83, 24}, more{12, 352, 170, 26};
  w.click(move_set.x + 40, move_set.y + 12);  // all moves -> R U
  w.click(move_set.x + 40, move_set.y + 12);  // R U -> R U F
  w.click(move_set.x + 40, move_set.y + 12);  // R U F -> no B
  w.click(metric.x + 40, metric.y + 12);      // face turns -> quarter turns
  w.click(more.x + 85, more.y + 13);

  // The rows stand in two columns of five where the live check's lines go.
  auto row_rect = [](size_t i) {
    return Rect{50 + 470 * static_cast<int>(i / 5), 648 + 19 * static_cast<int>(i % 5), 466, 19};
  };
  const size_t rows = std::min<size_t>(want.answers.size(), 10);
  ASSERT_TRUE(wait_until(
      [&] {
        return count_near(w.grab(row_rect(rows - 1)), row_rect(rows - 1), kWhiteText, 40) > 0;
      },
      60s))
      << "the list never showed its last row";
  if (rows < 10) {
    EXPECT_EQ(count_near(w.grab(row_rect(rows)), row_rect(rows), kWhiteText, 40), 0);
  }
  for (size_t i : {rows - 1, size_t{0}}) {
    const Rect r = row_rect(i);
    w.click(r.x + 60, r.y + 9);
    const std::string copied = copy_answer(w);
    EXPECT_EQ(copied, moves_to_string(want.answers[i])) << "row " << i;
    for (char c : copied)
      EXPECT_NE(std::string_view("URFDL2' ").find(c), std::string_view::npos) << copied;
    focus(w);
    key("End");
    EXPECT_TRUE(shows_facelets(w, kSolvedFacelets)) << "row " << i << " played to its end";
  }
}

// ---------------------------------------------------------------------------------------------
// The Windows build's window under Wine, on the same X server: Wine draws through X and its
// OpenGL goes through the server's GLX, the Linux build's window does the same, so the two start
// frames must match pixel for pixel. Run when QUORVEL_WINDOWS_EXE names quorvel.exe
// (scripts/check-windows-window.sh); skipped otherwise.

// The regions of the start frame, as StartScreenShowsPaletteGridsAndLabels checks them.
struct Region {
  std::string what;
  Rect r;
};
std::vector<Region> start_frame_regions() {
  std::vector<Region> regions = {
      {"Palette label", {40, 745, 300, 28}},
      {"palette letters", {40, 845, 400, 30}},
      {"Solution label", {110, 565, 300, 23}},
      {"Solve button",
       {kSolveButton.x - 2, kSolveButton.y - 2, kSolveButton.w + 4, kSolveButton.h + 4}},
      {"result line", kResultLine},
      {"reason line", kReasonLine}};
  for (int k = 0; k < 6; ++k) {
    const Rect r = swatch_rect(k);
    regions.push_back({"swatch " + std::to_string(k), {r.x - 3, r.y - 3, r.w + 6, r.h + 6}});
  }
  for (const Grid& g : kGrids) {
    regions.push_back({std::string(g.name) + " grid and labels", {g.x - 18, g.y - 32, 170, 182}});
  }
  return regions;
}

int pixels_differing(const Shot& a, const Shot& b, Rect r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// Wine's settings: a prefix of the test's own (made on the first start) unless WINEPREFIX is
// set, no debug output, no offer to install Mono or Gecko.
std::vector<std::pair<std::string, const char*>> wine_env() {
  static const std::string prefix = [] {
    const char* given = std::getenv("WINEPREFIX");
    return given != nullptr && given[0] != '\0' ? std::string(given)
                                                : (g_server->work_dir() / "wine").string();
  }();
  return {{"WINEPREFIX", prefix.c_str()},
          {"WINEDEBUG", "-all"},
          {"WINEDLLOVERRIDES", "mscoree,mshtml="},
          {"DISPLAY", std::getenv("DISPLAY")}};
}

// quorvel.exe, with Wine's own start-up done (a new prefix takes a while) before any window's
// clock starts; skips the test when either is missing. A wineserver still running for the
// prefix (it stays a few seconds after its last program) keeps the display it started with: one
// started by a console program without DISPLAY gives windows no OpenGL at all. So the test
// waits for it to end and boots the prefix again on this test's display.
#define REQUIRE_WINE(exe)                                                                      \
  do {                                                                                         \
    exe = std::getenv("QUORVEL_WINDOWS_EXE");                                                  \
    if (exe == nullptr || exe[0] == '\0') GTEST_SKIP() << "QUORVEL_WINDOWS_EXE is not set";    \
    if (!in_path("wine")) GTEST_SKIP() << "wine is not installed";                             \
    ASSERT_TRUE(fs::is_regular_file(exe)) << exe;                                              \
    run({"wineserver", "-w"}, wine_env(), 60s);                                                \
    const auto boot_start = std::chrono::steady_clock::now();                                  \
    const Output boot = run({"wineboot", "-i"}, wine_env(), 300s);                             \
    ASSERT_EQ(boot.code, 0) << boot.err;                                                       \
    std::printf(                                                                               \
        "wineboot: %.1f s\n",                                                                  \
        std::chrono::duration<double>(std::chrono::steady_clock::now() - boot_start).count()); \
  } while (0)

// Closes a window under Wine as a window manager's close button does (the program ends by
// itself), then waits for Wine's own processes of the prefix, which end a few seconds after the
// last program.
void close_wine_window(AppWindow& w) {
  w.request_close();
  EXPECT_TRUE(wait_exit(w.pid(), 10s).has_value()) << "still running 10 s after closing";
  w.close_now();
  run({"wineserver", "-w"}, wine_env(), 30s);
  // The next test's window starts with empty grids: the work this one kept is removed.
  std::error_code ec;
  for (const auto& user :
       fs::directory_iterator(fs::path(wine_env()[0].second) / "drive_c" / "users", ec)) {
    fs::remove(user.path() / "AppData" / "Local" / "quorvel" / "last-painting.txt", ec);
  }
}

TEST(WineWindow, StartFrameMatchesLinuxAndAPastedCubeIsSolved) {
  REQUIRE_X();
  REQUIRE_XCLIP();
  const char* exe = nullptr;
  REQUIRE_WINE(exe);

  Shot linux_frame;
  {
    AppWindow w = start_editor();
    ASSERT_TRUE(wait_for_start(w));
    watch_frames(w.id(), 1);
    linux_frame = w.shot();
  }

  const fs::path dir = fresh_dir("wine-window");
  AppWindow w({"wine", exe}, "Quorvel's Cube Solver", dir, wine_env());
  ASSERT_TRUE(wait_for_start(w));
  watch_frames(w.id(), 1);
  const Shot wine_frame = w.shot();
  const int whole = pixels_differing(wine_frame, linux_frame, {0, 0, 1000, 900});
  std::printf("start frame: %d of %d pixels differ from the Linux build's\n", whole, 1000 * 900);
  for (const Region& region : start_frame_regions()) {
    EXPECT_TRUE(same_pixels(wine_frame, linux_frame, region.r, "wine " + region.what));
  }
  EXPECT_EQ(whole, 0);

  // A cube pasted from the X clipboard (Wine hands it to the Windows clipboard), then solved.
  const std::string cube = cube_testing::apply_moves(cube_testing::kSolved, "R U R' U' F2 D B' L2");
  set_clipboard(cube + "\n");
  w.chord({"ctrl"}, "v");
  ASSERT_TRUE(wait_until([&] { return shown_facelets(w) == cube; }, 10s))
      << "the grids show\n  " << shown_facelets(w) << "\ninstead of the pasted\n  " << cube;
  w.click(kSolveButton.x + 75, kSolveButton.y + 25);
  const auto solve_start = std::chrono::steady_clock::now();
  ASSERT_TRUE(
      wait_until([&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; }, 180s))
      << "no answer appeared; log:\n"
      << w.log();
  std::printf(
      "first solve under Wine (tables built): %.1f s\n",
      std::chrono::duration<double>(std::chrono::steady_clock::now() - solve_start).count());
  watch_frames(w.id(), 1);
  const Shot solved = w.shot();
  // Ctrl+C puts the answer on the Windows clipboard, which Wine offers to X programs.
  const Answer a = solve_directly(cube);
  ASSERT_TRUE(a.solved);
  w.chord({"ctrl"}, "c");
  std::string copied;
  EXPECT_TRUE(wait_until([&] { return (copied = clipboard()) == moves_of(a.text); }, 10s))
      << "the X clipboard holds '" << copied << "'";
  close_wine_window(w);

  const Shot want =
      render_expected({text_item(120, 590, kGreenText, a.text)}, kResultLine, kGreenText);
  EXPECT_TRUE(same_pixels(solved, want, kResultLine, "wine answer " + a.text));
  // The tables beside the window, byte for byte those of the Linux build.
  EXPECT_TRUE(tables_match_the_reference(dir / "cache", true));
}

// Where "cache" cannot be made in the working directory (a file has the name), the window keeps
// its tables in %LOCALAPPDATA%\quorvel and says so once.
TEST(WineWindow, KeepsItsTablesInLocalAppDataWhenTheWorkingDirectoryCannotTakeThem) {
  REQUIRE_X();
  const char* exe = nullptr;
  REQUIRE_WINE(exe);
  // %LOCALAPPDATA%\quorvel of the prefix (Wine sets LOCALAPPDATA itself), emptied: a prefix
  // may be used again.
  const Output echo = run({"wine", "cmd", "/c", "echo", "%LOCALAPPDATA%"}, wine_env(), 60s);
  const std::string expected = echo.out.substr(0, echo.out.find_first_of("\r\n")) + "\\quorvel";
  const Output unix_path = run({"winepath", "-u", expected}, wine_env(), 30s);
  ASSERT_EQ(unix_path.code, 0) << expected << ": " << unix_path.err;
  const fs::path fallback = unix_path.out.substr(0, unix_path.out.find('\n'));
  ASSERT_EQ(fallback.filename(), "quorvel") << expected;
  fs::remove_all(fallback);

  const fs::path dir = fresh_dir("wine-no-cache");
  std::ofstream(dir / "cache") << "a file, not a directory";
  AppWindow w({"wine", exe}, "Quorvel's Cube Solver", dir, wine_env());
  ASSERT_TRUE(wait_for_start(w));
  w.chord({"ctrl"}, "r");
  ASSERT_TRUE(wait_until([&] { return shown_facelets(w).find('.') == std::string::npos; }, 3s));
  w.key("Return");
  ASSERT_TRUE(
      wait_until([&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; }, 180s))
      << "no answer appeared; log:\n"
      << w.log();
  close_wine_window(w);

  const std::string note =
      "quorvel: cannot write the tables to \"cache\" here; keeping them in " + expected;
  EXPECT_NE(w.log().find(note), std::string::npos) << w.log();
  EXPECT_TRUE(tables_match_the_reference(fallback, true)) << fallback;
  EXPECT_TRUE(fs::is_regular_file(dir / "cache")) << "the file named cache was touched";
}

// The same with a %LOCALAPPDATA% in a profile folder whose name the ANSI code page cannot hold
// (Wine's is 1252 here): the tables go there, under that very name. Wine sets LOCALAPPDATA from
// its prefix whatever the environment says, so cmd sets it for the window; Wine reads the command
// line and file names in the locale's character set, UTF-8 here.
TEST(WineWindow, KeepsItsTablesInALocalAppDataOutsideTheAnsiCodePage) {
  REQUIRE_X();
  const char* exe = nullptr;
  REQUIRE_WINE(exe);
  const fs::path dir = fresh_dir("wine-unicode-profile");
  std::ofstream(dir / "cache") << "a file, not a directory";
  const fs::path local = dir / "Łódź 王" / "AppData" / "Local";
  auto windows_path = [](const fs::path& unix_path) {  // Wine's drive Z: is the root
    std::string path = "Z:" + unix_path.string();
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  };
  auto env = wine_env();
  env.emplace_back("LC_ALL", "C.UTF-8");
  AppWindow w(
      {"wine", "cmd", "/c", "set LOCALAPPDATA=" + windows_path(local) + "&& " + windows_path(exe)},
      "Quorvel's Cube Solver", dir, env);
  ASSERT_TRUE(wait_for_start(w));
  w.chord({"ctrl"}, "r");
  ASSERT_TRUE(wait_until([&] { return shown_facelets(w).find('.') == std::string::npos; }, 3s));
  w.key("Return");
  ASSERT_TRUE(
      wait_until([&] { return count_of(w.grab(kResultLine), kResultLine, kGreenText) > 0; }, 180s))
      << "no answer appeared; log:\n"
      << w.log();
  close_wine_window(w);

  EXPECT_TRUE(tables_match_the_reference(local / "quorvel", true)) << w.log();
}

// ---------------------------------------------------------------------------------------------
// A small screen with a window manager (quorvel_gui_small_screen: 1024 x 700, openbox)

// Where the window draws the frame: scaled to fit, centred, as fit_frame does.
struct FrameOnScreen {
  double scale = 1;
  int left = 0, top = 0;
  int width = 0, height = 0;
};
FrameOnScreen frame_on_screen(const AppWindow& w) {
  XWindowAttributes a{};
  XGetWindowAttributes(g_server->display(), w.id(), &a);
  FrameOnScreen f;
  f.width = a.width;
  f.height = a.height;
  f.scale = std::min(a.width / 1000.0, a.height / 900.0);
  f.left = static_cast<int>(std::floor((a.width - f.scale * 1000) / 2));
  f.top = static_cast<int>(std::floor((a.height - f.scale * 900) / 2));
  return f;
}
// The window pixel at the centre of a frame rectangle.
std::pair<int, int> centre_on_screen(const FrameOnScreen& f, Rect r) {
  return {f.left + static_cast<int>(std::lround(f.scale * (r.x + r.w / 2.0))),
          f.top + static_cast<int>(std::lround(f.scale * (r.y + r.h / 2.0)))};
}

TEST(SmallScreen, TheWholeWindowLiesOnTheScreenAndEveryControlWorks) {
  REQUIRE_X();
  if (!g_server->managed()) {
    GTEST_SKIP() << "runs in quorvel_gui_small_screen (a small screen with a window manager)";
  }
  REQUIRE_XCLIP();
  Display* d = g_server->display();
  AppWindow w({QUORVEL_EXE}, "Quorvel's Cube Solver", {}, {}, true);
  ASSERT_TRUE(w.found()) << w.log();
  const int screen_w = DisplayWidth(d, DefaultScreen(d));
  const int screen_h = DisplayHeight(d, DefaultScreen(d));

  // The window with its title bar and borders (once the window manager has framed it) lies on
  // the screen.
  const Atom extents_atom = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
  auto read_extents = [&] {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool got = XGetWindowProperty(d, w.id(), extents_atom, 0, 4, False, AnyPropertyType,
                                        &type, &format, &items, &after, &data) == Success &&
                     items == 4 && data != nullptr;
    if (got) std::memcpy(extents, data, sizeof extents);
    if (data != nullptr) XFree(data);
    return got && extents[2] > 0;
  };
  ASSERT_TRUE(wait_until(read_extents, 10s)) << "the window manager never framed the window";
  auto on_screen = [&] {
    read_extents();
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, w.id(), DefaultRootWindow(d), 0, 0, &x, &y, &child);
    const FrameOnScreen f = frame_on_screen(w);
    return x - extents[0] >= 0 && y - extents[2] >= 0 && x + f.width + extents[1] <= screen_w &&
           y + f.height + extents[3] <= screen_h;
  };
  EXPECT_TRUE(wait_until(on_screen, 5s)) << "the window, title bar and borders, is not all on the "
                                            "screen";
  FrameOnScreen f = frame_on_screen(w);
  EXPECT_LT(f.height, screen_h) << "the window should have opened smaller than the screen";
  EXPECT_NEAR(static_cast<double>(f.width) / f.height, 1000.0 / 900.0, 0.01)
      << "opened in the frame's shape";
  auto pixel_of = [&](Rect r) {
    const auto [x, y] = centre_on_screen(f, r);
    return w.pixel(x, y);
  };
  auto click_on = [&](Rect r) {
    const auto [x, y] = centre_on_screen(f, r);
    w.click(x, y);
  };
  auto shows = [&](Rect r, Rgb colour) {
    return wait_until([&] { return pixel_of(r) == colour; }, 3s);
  };
  ASSERT_TRUE(shows(swatch_rect(kWhite), kPalette[kWhite])) << "the palette is not drawn";

  // Every swatch picks its colour: a cell clicked next shows it.
  for (int k = 0; k < 6; ++k) {
    click_on(swatch_rect(k));
    click_on(cell_rect(kUpGrid, k));
    EXPECT_TRUE(shows(cell_rect(kUpGrid, k), kPalette[k])) << "swatch " << kPaletteLetters[k];
  }
  // Undo, Redo, New, Random, Paste: the row under the palette (frame coordinates of the tools).
  const Rect tools[5] = {{440, 822, 102, 32},
                         {552, 822, 102, 32},
                         {664, 822, 102, 32},
                         {776, 822, 102, 32},
                         {888, 822, 102, 32}};
  click_on(tools[0]);
  EXPECT_TRUE(shows(cell_rect(kUpGrid, 5), kBackground)) << "Undo";
  click_on(tools[1]);
  EXPECT_TRUE(shows(cell_rect(kUpGrid, 5), kPalette[5])) << "Redo";
  click_on(tools[2]);
  EXPECT_TRUE(shows(cell_rect(kUpGrid, 0), kBackground) &&
              shows(cell_rect(kFrontGrid, 4), kPalette[kGreen]))
      << "New: only the centres";
  click_on(tools[3]);
  EXPECT_TRUE(wait_until(
      [&] {
        for (int g = 0; g < 6; ++g)
          for (int c = 0; c < 9; ++c)
            if (pixel_of(cell_rect(g, c)) == kBackground) return false;
        return true;
      },
      3s))
      << "Random: every sticker painted";
  set_clipboard(kSolvedFacelets);
  click_on(tools[4]);
  const int grid_colour[6] = {kOrange, kWhite, kRed, kBlue, kGreen, kYellow};
  EXPECT_TRUE(wait_until(
      [&] {
        for (int g = 0; g < 6; ++g)
          for (int c = 0; c < 9; ++c)
            if (pixel_of(cell_rect(g, c)) != kPalette[grid_colour[g]]) return false;
        return true;
      },
      3s))
      << "Paste: the solved cube";
  // Solve Cube answers; the playback buttons right of the grids step through the answer.
  click_on(kSolveButton);
  const Rect result{f.left + static_cast<int>(f.scale * 120),
                    f.top + static_cast<int>(f.scale * 590), static_cast<int>(f.scale * 500),
                    static_cast<int>(f.scale * 20)};
  EXPECT_TRUE(wait_until([&] { return count_of(w.grab(result), result, kGreenText) > 0; }, 60s))
      << "Solve Cube: no answer";
  const Rect forward{770 + 45 * 3, 266, 40, 28}, home{770, 266, 40, 28};
  auto all_solved = [&] {
    for (int g = 0; g < 6; ++g)
      for (int c = 0; c < 9; ++c)
        if (pixel_of(cell_rect(g, c)) != kPalette[grid_colour[g]]) return false;
    return true;
  };
  click_on(forward);
  EXPECT_TRUE(wait_until([&] { return !all_solved(); }, 3s)) << "the forward button";
  click_on(home);
  EXPECT_TRUE(wait_until(all_solved, 3s)) << "the home button";

  // Maximised, the window takes the screen's work area and the frame grows with it; the hit
  // tests follow.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w.id();
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // add
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  const int before = f.width;
  ASSERT_TRUE(wait_until([&] { return frame_on_screen(w).width > before; }, 10s))
      << "the window could not be maximised";
  f = frame_on_screen(w);
  EXPECT_TRUE(wait_until(on_screen, 5s)) << "maximised, the window is not all on the screen";
  EXPECT_TRUE(shows(swatch_rect(kGreen), kPalette[kGreen])) << "the frame did not follow";
  click_on(swatch_rect(kYellow));
  click_on(cell_rect(kUpGrid, 0));
  EXPECT_TRUE(shows(cell_rect(kUpGrid, 0), kPalette[kYellow])) << "painting after maximising";
  std::error_code ec;
  fs::create_directories(QUORVEL_GUI_ARTIFACTS, ec);
  save_png(w.grab({0, 0, f.width, f.height}),
           fs::path(QUORVEL_GUI_ARTIFACTS) / "small-screen-maximised.png");

  // Escape closes it.
  const auto [kx, ky] = centre_on_screen(f, {700, 700, 1, 1});
  w.move(kx, ky);
  key("Escape");
  const std::optional<int> code = wait_exit(w.pid(), 20s);
  ASSERT_TRUE(code.has_value()) << "Escape did not close the window";
  EXPECT_EQ(*code, 0);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  g_server = new XServer;
  ::testing::AddGlobalTestEnvironment(g_server);
  return RUN_ALL_TESTS();
}
