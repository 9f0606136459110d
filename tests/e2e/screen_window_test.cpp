// The screens' live window, seen from outside: the real kaldor binary runs against a virtual
// X server (Xvfb, started by each test on a display number the server picks itself and
// stopped at its end), its answers written through a pipe so that the run can be held at a
// wait. The window is found, photographed (xwd) and sent keys and the close button's message
// through Xlib, as a desktop would.
#include <arpa/inet.h>
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_folder.h"

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A conduction run on the mono screen: two pages, each with its two waits; the transcript
// with every wait answered (by the console or by the window) is the case's expectation.
const fs::path kCase = fs::path(KALDOR_SOURCE_DIR) / "tests/e2e/cases/run_screen_conduction";
constexpr const char* kFirstPage = " Page written: cond_001_temperatures.png";
constexpr const char* kSecondPage = " Page written: cond_002_temperatures.png";
constexpr const char* kFirstWait = " Please press <return> to continue.";
// The mono screen's page at the window's first resolution.
constexpr int kWindowWidth = 825;
constexpr int kWindowHeight = 550;
// Generous: the tests may run beside a build, or under the sanitizers.
constexpr auto kPatience = 30s;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Polls `ready` until it holds or the patience runs out.
bool eventually(const std::function<bool()>& ready,
                std::chrono::milliseconds patience = kPatience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Xvfb on the display number it picks (-displayfd), stopped when this goes.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& xvfb) {
    int report[2];
    if (::pipe(report) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      const std::string fd = std::to_string(report[1]);
      ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(report[1]);
    std::string number;
    pollfd watched{report[0], POLLIN, 0};
    while (::poll(&watched, 1, 20000) > 0) {
      char c = 0;
      if (::read(report[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(report[0]);
    if (!number.empty()) name_ = ":" + number;
    if (!name_.empty()) display_ = XOpenDisplay(name_.c_str());
  }
  ~VirtualDisplay() { stop(); }
  // Stops the server (closing the test's own connection first).
  void stop() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }
  Display* display() const { return display_; }

  // The top-level windows titled KALDOR; only those shown when `viewable`.
  std::vector<Window> kaldor_windows(bool viewable) const {
    std::vector<Window> found;
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XSync(display_, False);
    if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children,
                   &count) == 0) {
      return found;
    }
    for (unsigned i = 0; i < count; ++i) {
      char* title = nullptr;
      if (XFetchName(display_, children[i], &title) != 0 && title != nullptr) {
        XWindowAttributes attributes;
        if (std::strcmp(title, "KALDOR") == 0 &&
            XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
            (!viewable || attributes.map_state == IsViewable)) {
          found.push_back(children[i]);
        }
        XFree(title);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // A key press and release in the window, as a keyboard would send them.
  void press(Window window, KeySym symbol) const {
    for (int type : {KeyPress, KeyRelease}) {
      XEvent event{};
      event.xkey.type = type;
      event.xkey.display = display_;
      event.xkey.window = window;
      event.xkey.root = DefaultRootWindow(display_);
      event.xkey.time = CurrentTime;
      event.xkey.same_screen = True;
      event.xkey.keycode = XKeysymToKeycode(display_, symbol);
      XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display_);
  }

  // What a window manager sends when the window's close button is pressed.
  void close_button(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

// One run of kaldor in `folder`, its answers written as the test goes; the environment as the
// test's, with the given variables set (or removed where the value is empty).
class KaldorRun {
 public:
  KaldorRun(const fs::path& folder, const std::map<std::string, std::string>& environment)
      : folder_(folder) {
    int input[2];
    if (::pipe(input) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(input[1]);
      ::dup2(input[0], STDIN_FILENO);
      ::chdir(folder.c_str());
      ::dup2(::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      ::dup2(::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      for (const auto& [name, value] : environment) {
        if (value.empty()) {
          ::unsetenv(name.c_str());
        } else {
          ::setenv(name.c_str(), value.c_str(), 1);
        }
      }
      ::execl(KALDOR_BINARY, "kaldor", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(input[0]);
    input_ = input[1];
  }
  ~KaldorRun() {
    close_input();
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  KaldorRun(const KaldorRun&) = delete;
  KaldorRun& operator=(const KaldorRun&) = delete;

  void write(const std::string& text) {
    ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  std::string out() const { return read_file(folder_ / "stdout.txt"); }
  std::string err() const { return read_file(folder_ / "stderr.txt"); }
  bool shows(const std::string& text, std::size_t times = 1) const {
    return eventually([&] { return count_of(out(), text) >= times; });
  }
  // Processor time the program has used so far, seconds.
  double cpu_seconds() const {
    std::istringstream stat(read_file("/proc/" + std::to_string(pid_) + "/stat"));
    std::string field;
    double ticks = 0.0;
    // Fields 14 and 15 are the user and system time; the name (field 2) has no blanks here.
    for (int index = 1; index <= 15 && stat >> field; ++index) {
      if (index >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  // The exit status, or nothing when the program has not ended within the patience.
  std::optional<int> exit_status() {
    eventually([&] {
      int raw = 0;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      return status_.has_value();
    });
    return status_;
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
  int input_ = -1;
  std::optional<int> status_;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;  // 0 black .. 255 white, row by row from the top
  int at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
  bool dark_near(int x, int y, int radius, int below) const {
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const int u = x + dx;
        const int v = y + dy;
        if (u >= 0 && v >= 0 && u < width && v < height && at(u, v) < below) return true;
      }
    }
    return false;
  }
};

// A window dump as xwd writes it: a header of big-endian 32-bit fields, the window's name,
// the colour table, then the pixels (here 32 bits each, in the byte order the header names).
Image read_xwd(const fs::path& file) {
  const std::string bytes = read_file(file);
  Image image;
  const auto field = [&](int index) {
    std::uint32_t value = 0;
    for (int b = 0; b < 4; ++b) {
      value =
          (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(index * 4 + b)]);
    }
    return value;
  };
  if (bytes.size() < 100) return image;
  const std::uint32_t header_size = field(0);
  const std::uint32_t byte_order = field(7);
  const std::uint32_t bits_per_pixel = field(11);
  const std::uint32_t bytes_per_line = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  const int width = static_cast<int>(field(4));
  const int height = static_cast<int>(field(5));
  const std::size_t start = header_size + colours * 12;
  if (bits_per_pixel != 32 || bytes.size() < start + bytes_per_line * height) return image;
  image.width = width;
  image.height = height;
  image.grey.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = start + y * bytes_per_line + x * 4;
      std::uint32_t pixel = 0;
      for (int b = 0; b < 4; ++b) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + (byte_order == 0 ? 3 - b : b)]);
        pixel = (pixel << 8) | byte;
      }
      int sum = 0;
      for (std::uint32_t mask : masks) {
        const int shift = __builtin_ctz(mask);
        sum += static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
      }
      image.grey[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(sum / 3);
    }
  }
  return image;
}

Image screenshot(const VirtualDisplay& x, Window window, const fs::path& folder) {
  const fs::path dump = folder / "window.xwd";
  const std::string command = "xwd -silent -display '" + x.name() + "' -id " +
                              std::to_string(window) + " -out '" + dump.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return read_xwd(dump);
}

// A PNG page scaled to the given size (Cairo's good filter averages the pixels it shrinks).
Image scaled_png(const fs::path& file, int width, int height) {
  Image image;
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(flat);
    cairo_scale(cr, static_cast<double>(width) / cairo_image_surface_get_width(png),
                static_cast<double>(height) / cairo_image_surface_get_height(png));
    cairo_set_source_surface(cr, png, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(flat);
    const unsigned char* data = cairo_image_surface_get_data(flat);
    const int stride = cairo_image_surface_get_stride(flat);
    image.width = width;
    image.height = height;
    image.grey.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        image.grey[static_cast<std::size_t>(y) * width + x] = data[y * stride + x * 4];
      }
    }
    cairo_surface_destroy(flat);
  }
  cairo_surface_destroy(png);
  return image;
}

// The part of an image within a rectangle.
Image crop(const Image& image, int x, int y, int width, int height) {
  Image part;
  if (x < 0 || y < 0 || x + width > image.width || y + height > image.height) return part;
  part.width = width;
  part.height = height;
  for (int v = y; v < y + height; ++v) {
    for (int u = x; u < x + width; ++u)
      part.grey.push_back(static_cast<std::uint8_t>(image.at(u, v)));
  }
  return part;
}

// The screenshot shows the page: the same size, and ink where the page has ink, both ways,
// within a pixel (the window draws its lines at its own resolution).
::testing::AssertionResult shows_page(const Image& shot, const Image& page) {
  if (shot.width != page.width || shot.height != page.height) {
    return ::testing::AssertionFailure() << "window " << shot.width << "x" << shot.height
                                         << ", page " << page.width << "x" << page.height;
  }
  std::int64_t ink = 0;
  std::int64_t unmatched = 0;
  std::int64_t page_ink = 0;
  std::int64_t page_unmatched = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) < 128) {
        ++ink;
        if (!page.dark_near(x, y, 1, 224)) ++unmatched;
      }
      if (page.at(x, y) < 128) {
        ++page_ink;
        if (!shot.dark_near(x, y, 1, 224)) ++page_unmatched;
      }
    }
  }
  if (ink == 0 || page_ink == 0 || unmatched * 100 > ink || page_unmatched * 100 > page_ink) {
    return ::testing::AssertionFailure()
           << "ink pixels: window " << ink << " (" << unmatched << " not on the page), page "
           << page_ink << " (" << page_unmatched << " not in the window)";
  }
  return ::testing::AssertionSuccess();
}

bool blank(const Image& shot) {
  for (std::uint8_t grey : shot.grey) {
    if (grey < 128) return false;
  }
  return !shot.grey.empty();
}

class ScreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
      GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the screen window is not "
                      "tested";
    }
    x_ = std::make_unique<VirtualDisplay>(xvfb);
    ASSERT_NE(x_->display(), nullptr) << "Xvfb did not start";
    fs::copy_file(kCase / "cond.dat", dir_ / "cond.dat");
  }

  std::unique_ptr<KaldorRun> start(const std::map<std::string, std::string>& environment) {
    return std::make_unique<KaldorRun>(dir_.path(), environment);
  }
  std::map<std::string, std::string> with_window() const {
    return {{"DISPLAY", x_->name()}, {"KALDOR_WINDOW", ""}};
  }
  std::optional<Window> shown_window() const {
    std::vector<Window> windows;
    eventually([&] {
      windows = x_->kaldor_windows(true);
      return !windows.empty();
    });
    if (windows.size() != 1) return std::nullopt;
    return windows.front();
  }
  bool no_window_left() const {
    return eventually([&] { return x_->kaldor_windows(false).empty(); });
  }

  const std::string answers_ = read_file(kCase / "answers.txt");
  const std::string transcript_ = read_file(kCase / "expected_stdout.txt");
  kaldor::test::TestFolder dir_{"kaldor_window_"};
  std::unique_ptr<VirtualDisplay> x_;
};

TEST_F(ScreenWindow, ShowsEachPageBetweenItsWaitsAndAnswersThemWithEnterOrSpace) {
  auto run = start(with_window());
  // 1. Answer the dialogue and the first page's first wait: the page shows as its PNG does.
  run->write(answers_ + "\n");
  ASSERT_TRUE(run->shows(kFirstPage)) << run->out() << run->err();
  const std::optional<Window> window = shown_window();
  ASSERT_TRUE(window.has_value());
  const Image page = scaled_png(dir_ / "cond_001_temperatures.png", kWindowWidth, kWindowHeight);
  Image shot;
  EXPECT_TRUE(eventually([&] {
    shot = screenshot(*x_, *window, dir_.path());
    return static_cast<bool>(shows_page(shot, page));
  })) << shows_page(shot, page).message();

  // 2. Enter in the window answers the second wait as Enter at the console would; the page
  // goes, the window stays for the next one.
  x_->press(*window, XK_Return);
  ASSERT_TRUE(run->shows(kFirstWait, 2)) << run->out();
  EXPECT_TRUE(eventually([&] { return blank(screenshot(*x_, *window, dir_.path())); }));

  // 3. Space answers the next page's first wait; that page replaces the first in the window.
  x_->press(*window, XK_space);
  ASSERT_TRUE(run->shows(kSecondPage)) << run->out();
  EXPECT_EQ(x_->kaldor_windows(true), std::vector<Window>{*window});
  const fs::path second = dir_ / "cond_002_temperatures.png";
  const Image second_page = scaled_png(second, kWindowWidth, kWindowHeight);
  EXPECT_TRUE(eventually([&] {
    return static_cast<bool>(shows_page(screenshot(*x_, *window, dir_.path()), second_page));
  }));

  // 4. A square window redraws the page across its width, centred, grey above and below.
  XResizeWindow(x_->display(), *window, 600, 600);
  XFlush(x_->display());
  const Image fitted = scaled_png(second, 600, 400);
  EXPECT_TRUE(eventually([&] {
    shot = screenshot(*x_, *window, dir_.path());
    const Image top = crop(shot, 0, 0, 600, 100);
    const Image bottom = crop(shot, 0, 500, 600, 100);
    return shows_page(crop(shot, 0, 100, 600, 400), fitted) && !top.grey.empty() &&
           std::all_of(top.grey.begin(), top.grey.end(),
                       [](int g) { return g > 180 && g < 200; }) &&
           top.grey == bottom.grey;
  })) << shows_page(crop(shot, 0, 100, 600, 400), fitted).message();

  // 5. The rest of the waits end with the input; the transcript is the console's own, and
  // the window goes with the program.
  run->close_input();
  EXPECT_EQ(run->exit_status(), 0) << run->err();
  EXPECT_EQ(run->out(), transcript_);
  EXPECT_EQ(run->err(), "");
  EXPECT_TRUE(no_window_left());
}

TEST_F(ScreenWindow, CloseButtonHidesItUntilTheNextPageAndAnErrorEndClosesIt) {
  // Three intervals; the third page's image cannot be written, which ends the run in error.
  std::string answers = answers_;
  answers.replace(answers.find("1000.\n2\n"), 8, "1000.\n3\n");
  fs::create_directory(dir_ / "cond_003_temperatures.png");
  auto run = start(with_window());
  run->write(answers + "\n");
  ASSERT_TRUE(run->shows(kFirstPage)) << run->out() << run->err();
  const std::optional<Window> window = shown_window();
  ASSERT_TRUE(window.has_value());

  // 1. The close button hides the window; the run goes on waiting at the console.
  x_->close_button(*window);
  EXPECT_TRUE(eventually([&] { return x_->kaldor_windows(true).empty(); }));
  EXPECT_EQ(x_->kaldor_windows(false), std::vector<Window>{*window});

  // 2. The next page shows it again.
  run->write("\n\n");
  ASSERT_TRUE(run->shows(kSecondPage)) << run->out() << run->err();
  EXPECT_EQ(x_->kaldor_windows(true), std::vector<Window>{*window});

  // 3. The page that cannot be written ends the run, and the window with it.
  run->write("\n\n");
  EXPECT_EQ(run->exit_status(), 1);
  EXPECT_NE(run->err().find("cannot write page file cond_003_temperatures.png"), std::string::npos)
      << run->err();
  EXPECT_TRUE(no_window_left());
}

TEST_F(ScreenWindow, PlotModeShowsItsPagesToo) {
  fs::copy_file(kCase / "expected_files/cond.res", dir_ / "cond.res");
  auto run = start(with_window());
  // The colour screen, plot mode, the results file, isotherms of the first interval at the
  // usual contour interval, and the first wait.
  run->write("99\n1\n\ncond.res\n1\n0\n\n");
  ASSERT_TRUE(run->shows(" Page written: ")) << run->out() << run->err();
  const std::optional<Window> window = shown_window();
  ASSERT_TRUE(window.has_value());
  EXPECT_TRUE(eventually([&] { return !blank(screenshot(*x_, *window, dir_.path())); }));
  x_->press(*window, XK_Return);
  ASSERT_TRUE(run->shows(" Press <return> to continue.\n")) << run->out();
  run->close_input();
  EXPECT_TRUE(run->exit_status().has_value());
  EXPECT_TRUE(no_window_left());
}

TEST_F(ScreenWindow, ALostDisplayEndsOnlyTheWindow) {
  auto run = start(with_window());
  run->write(answers_ + "\n");
  ASSERT_TRUE(run->shows(kFirstPage)) << run->out() << run->err();
  ASSERT_TRUE(shown_window().has_value());
  // The server goes while the page waits; the console answers the rest and the run ends as
  // it would have.
  x_->stop();
  // 1. It goes on waiting without spinning on the dead connection.
  std::this_thread::sleep_for(300ms);
  const double before = run->cpu_seconds();
  std::this_thread::sleep_for(1s);
  EXPECT_LT(run->cpu_seconds() - before, 0.05);
  // 2. The console answers the rest.
  run->write("\n\n");
  ASSERT_TRUE(run->shows(kSecondPage)) << run->out() << run->err();
  run->close_input();
  EXPECT_EQ(run->exit_status(), 0) << run->err();
  EXPECT_EQ(run->out(), transcript_);
  EXPECT_EQ(run->err(), "");
}

// A socket that takes connections and never answers: a display that is named but silent.
class SilentDisplay {
 public:
  SilentDisplay() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    for (int number = 100; number < 400 && name_.empty(); ++number) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(socket_, 4) == 0) {
        name_ = "127.0.0.1:" + std::to_string(number);
      }
    }
  }
  ~SilentDisplay() { ::close(socket_); }
  SilentDisplay(const SilentDisplay&) = delete;
  SilentDisplay& operator=(const SilentDisplay&) = delete;
  const std::string& name() const { return name_; }

 private:
  int socket_ = -1;
  std::string name_;
};

// A display number with no server behind it.
std::string absent_display() {
  for (int number = 500;; ++number) {
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
        !fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
      return ":" + std::to_string(number);
    }
  }
}

TEST_F(ScreenWindow, WithoutAReachableDisplayOrWithTheWindowOffNothingChanges) {
  const SilentDisplay silent;
  ASSERT_FALSE(silent.name().empty());
  const std::vector<std::pair<std::string, std::map<std::string, std::string>>> cases = {
      {"no DISPLAY", {{"DISPLAY", ""}, {"KALDOR_WINDOW", ""}}},
      {"DISPLAY with no server", {{"DISPLAY", absent_display()}, {"KALDOR_WINDOW", ""}}},
      {"DISPLAY that never answers", {{"DISPLAY", silent.name()}, {"KALDOR_WINDOW", ""}}},
      {"KALDOR_WINDOW=0", {{"DISPLAY", x_->name()}, {"KALDOR_WINDOW", "0"}}},
  };
  const std::vector<std::string> pages = {"cond_001_temperatures.png", "cond_001_temperatures.svg",
                                          "cond_002_temperatures.png", "cond_002_temperatures.svg",
                                          "cond.res"};
  std::map<std::string, std::string> first_files;
  for (const auto& [label, environment] : cases) {
    SCOPED_TRACE(label);
    for (const std::string& name : pages) fs::remove(dir_ / name);
    // 1. Held at the first page's second wait: no window anywhere.
    auto run = start(environment);
    run->write(answers_ + "\n");
    ASSERT_TRUE(run->shows(kFirstPage)) << run->out() << run->err();
    EXPECT_TRUE(x_->kaldor_windows(false).empty());
    // 2. The transcript and every file as without a display.
    run->close_input();
    EXPECT_EQ(run->exit_status(), 0) << run->err();
    EXPECT_EQ(run->out(), transcript_);
    EXPECT_EQ(run->err(), "");
    EXPECT_EQ(read_file(dir_ / "cond.res"), read_file(kCase / "expected_files/cond.res"));
    for (const std::string& name : pages) {
      if (first_files.count(name) == 0) first_files[name] = read_file(dir_ / name);
      EXPECT_EQ(read_file(dir_ / name), first_files[name]) << name;
    }
  }
}

}  // namespace
