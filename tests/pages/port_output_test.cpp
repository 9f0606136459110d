// Pages sent to the device named for the port: a pseudo-terminal plays a plotter on a serial
// line (line settings, XON/XOFF, a long pause told as a note, a plotter that stops for good),
// a FIFO plays a printer on a parallel port, and devices that cannot take pages are reported
// without losing a file.
#include "ports/port_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "image_helpers.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"
#include "ports/port_device.h"
#include "recorded_page_output.h"
#include "test_folder.h"

namespace kaldor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char XON = 17;
constexpr char XOFF = 19;

// A pseudo-terminal pair: the test holds the master side and plays the device; the slave
// side is the serial line the program is given. The test keeps a slave descriptor of its
// own so that the line (and its settings) outlive the program's use of it.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_path_ = ptsname(master_);
    slave_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ready() const { return master_ >= 0 && slave_ >= 0; }
  const std::string& line() const { return slave_path_; }
  // The line's settings as the device end sees them.
  termios settings() const {
    termios now{};
    tcgetattr(master_, &now);
    return now;
  }
  void send(char c) const { ASSERT_EQ(::write(master_, &c, 1), 1); }

  // Reads what arrives within `wait` (returns at the first bytes).
  std::size_t read_some(std::chrono::milliseconds wait) {
    pollfd in{master_, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(wait.count())) <= 0) return 0;
    char buffer[65536];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count <= 0) return 0;
    received_.append(buffer, static_cast<std::size_t>(count));
    return static_cast<std::size_t>(count);
  }
  // Reads until `size` bytes in all have arrived, or `limit` has passed.
  void read_until(std::size_t size, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (received_.size() < size && Clock::now() < end) read_some(20ms);
  }
  // Reads until nothing has arrived for `quiet`, or `limit` has passed.
  void read_until_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end && read_some(quiet) > 0) {
    }
  }
  const std::string& received() const { return received_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
  std::string received_;
};

void make_empty_file(const std::string& path) {
  std::ofstream(path, std::ios::binary).close();
}

class PortOutputTest : public test::RecordedPageOutput {
 protected:
  // Pages are written to the test's folder as t_NNN_page.<ext>; the port's device is named
  // as the environment would name it.
  void send_pages_to(const std::string& port_name, const std::string& device,
                     std::chrono::milliseconds stall_timeout = 60s,
                     std::chrono::milliseconds pause_notice = 5s) {
    PlotOutputOptions options;
    options.console = &console_;
    options.folder = dir_.path();
    options.stem = "t";
    options.port_devices = {{port_name, device}};
    options.port_stall_timeout = stall_timeout;
    options.port_pause_notice = pause_notice;
    options.errors = &errors_;
    output_.configure(options);
  }

  std::string page_file(std::int32_t number, const std::string& extension) const {
    char name[32];
    std::snprintf(name, sizeof name, "t_%03d_page.", static_cast<int>(number));
    return (dir_.path() / (name + extension)).string();
  }

  // A page of `strokes` separate short strokes: about 25 bytes of HP-GL each.
  void draw_strokes_page(std::int32_t device, std::int32_t port, std::int32_t strokes) {
    plot_open(session_, PlotDevice(device, port));
    plot_font(session_);
    for (std::int32_t k = 0; k < strokes; ++k) {
      const float x = 0.5F + static_cast<float>(k % 900) * 0.01F;
      const float y = 0.5F + static_cast<float>(k / 900) * 0.2F;
      plot_pen(session_, x, y, PEN_UP);
      plot_pen(session_, x, y + 0.1F, PEN_DOWN);
    }
    plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  }

  std::ostringstream errors_;
  test::TestFolder dir_{"kaldor_port_"};
};

TEST(SerialLine, TakesTheAnswersSettingsAndGivesTheLineItsOwnBack) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ready());
  const termios before = pty.settings();
  struct Case {
    std::int32_t port;
    speed_t speed;
    tcflag_t size;
    bool parity;
    bool odd;
  };
  const Case cases[] = {
      {9600, B9600, CS8, false, false}, {301, B300, CS7, true, true},
      {1202, B1200, CS7, true, false},  {2450, B2400, CS8, false, false},
      {4851, B4800, CS7, true, true},   {9652, B9600, CS7, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // 1. What the line is asked for. (A pseudo-terminal keeps speed and flow control but
    // always reports 8 bits without parity, so the data format is checked here.)
    const termios asked = serial_line_termios(before, port_answer(c.port).serial);
    EXPECT_EQ(asked.c_cflag & CSIZE, c.size);
    EXPECT_EQ((asked.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((asked.c_cflag & PARODD) != 0, c.odd);
    {
      // 2. What the line has while the device is open.
      PortDevice device(pty.line(), port_answer(c.port));
      const termios line = pty.settings();
      EXPECT_EQ(cfgetospeed(&line), c.speed);
      EXPECT_EQ(cfgetispeed(&line), c.speed);
      EXPECT_EQ((line.c_cflag & PARODD) != 0, c.odd);
      EXPECT_EQ(line.c_cflag & (CSTOPB | CRTSCTS), 0U) << "one stop bit, no hardware handshake";
      EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD);
      EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY), static_cast<tcflag_t>(IXON))
          << "XON/XOFF obeyed on output only";
      EXPECT_EQ(line.c_cc[VSTART], XON);
      EXPECT_EQ(line.c_cc[VSTOP], XOFF);
      EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0U) << "raw";
      EXPECT_EQ(line.c_oflag & OPOST, 0U) << "bytes go out as they are";
      EXPECT_EQ(line.c_iflag & (ICRNL | ISTRIP), 0U);
    }
    // 3. Closed: the line's own settings are back.
    const termios after = pty.settings();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
  }
}

TEST_F(PortOutputTest, PlotterOnASerialLineStopsAtXoffAndGetsEveryByteOfItsPages) {
  PseudoTerminal plotter;
  ASSERT_TRUE(plotter.ready());
  send_pages_to("COM1", plotter.line());
  // A page far larger than what the line and the pseudo-terminal buffer between them, then
  // a small one.
  std::atomic<bool> done = false;
  std::thread program([&] {
    draw_strokes_page(DEVICE_PLOTTER_LARGE, 9601, 20000);
    draw_strokes_page(DEVICE_PLOTTER_LARGE, 9601, 3);
    done = true;
  });
  // 1. A few hundred bytes in, the plotter's buffer is full: XOFF. Bytes already on their way
  // may still come; then the line falls silent.
  plotter.read_until(300, 10s);
  plotter.send(XOFF);
  plotter.read_until_quiet(400ms, 10s);
  const std::size_t before_pause = plotter.received().size();
  // 2. Paused: nothing arrives, and the page is not done.
  plotter.read_until_quiet(1000ms, 1000ms);
  EXPECT_EQ(plotter.received().size(), before_pause) << "bytes arrived while paused";
  EXPECT_FALSE(done);
  // 3. XON: the rest follows.
  plotter.send(XON);
  const auto end = Clock::now() + 30s;
  while (!done && Clock::now() < end) plotter.read_some(20ms);
  plotter.read_until_quiet(200ms, 5s);
  program.join();

  const std::string first = read_bytes(page_file(1, "hpgl"));
  const std::string second = read_bytes(page_file(2, "hpgl"));
  ASSERT_GT(first.size(), 200000U);
  EXPECT_LT(before_pause, first.size()) << "the page was sent before XOFF came";
  const std::string expected =
      std::string(PLOTTER_HANDSHAKE) + first + std::string(PLOTTER_HANDSHAKE) + second;
  EXPECT_EQ(plotter.received().size(), expected.size());
  EXPECT_TRUE(plotter.received() == expected) << "the plotter did not get the page files";
  EXPECT_EQ(PLOTTER_HANDSHAKE, "\x1b.I80;;17:\x1b.N;19:");
  EXPECT_EQ(output_.finish_port(), 0);
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(PortOutputTest, PlotterThatHoldsTheLineForLongIsToldOnceAndWaitedFor) {
  PseudoTerminal plotter;
  ASSERT_TRUE(plotter.ready());
  send_pages_to("COM1", plotter.line(), 60s, 200ms);
  std::thread program([&] { draw_strokes_page(DEVICE_PLOTTER_LARGE, 9600, 20000); });
  // Paused for five times the notice's delay, then resumed.
  plotter.read_until(300, 10s);
  plotter.send(XOFF);
  plotter.read_until_quiet(1000ms, 10s);
  plotter.send(XON);
  const auto end = Clock::now() + 30s;
  while (plotter.received().size() <
             std::string(PLOTTER_HANDSHAKE).size() + read_bytes(page_file(1, "hpgl")).size() &&
         Clock::now() < end) {
    plotter.read_some(20ms);
  }
  program.join();

  // One note while paused; the page arrived whole and counts as sent.
  EXPECT_EQ(errors_.str(), "kaldor: note: the plotter has paused the line " + plotter.line() +
                               " (KALDOR_COM1) with XOFF for 0.2 s; KALDOR is waiting for it to "
                               "resume (XON) and gives up after 60 s without progress\n");
  EXPECT_TRUE(plotter.received() ==
              std::string(PLOTTER_HANDSHAKE) + read_bytes(page_file(1, "hpgl")));
  EXPECT_EQ(output_.finish_port(), 0);
}

TEST_F(PortOutputTest, PlotterThatNeverResumesIsGivenUpAndTheRunGoesOnWithItsFiles) {
  PseudoTerminal plotter;
  ASSERT_TRUE(plotter.ready());
  const termios before = plotter.settings();
  send_pages_to("COM2", plotter.line(), 300ms);
  std::thread program([&] {
    draw_strokes_page(DEVICE_PLOTTER_SMALL, 9650, 20000);
    draw_strokes_page(DEVICE_PLOTTER_SMALL, 9650, 3);
  });
  plotter.read_until(300, 10s);
  plotter.send(XOFF);
  program.join();

  // One report, naming the page, the device and the reason; both page files are written.
  const std::string message = "kaldor: cannot send page " + page_file(1, "hpgl") + " to " +
                              plotter.line() +
                              " (KALDOR_COM2): no progress for 0.3 s (paused, out of paper or "
                              "switched off?); the run goes on without the port\n";
  EXPECT_EQ(errors_.str(), message);
  EXPECT_GT(read_bytes(page_file(1, "hpgl")).size(), 200000U);
  EXPECT_FALSE(read_bytes(page_file(2, "hpgl")).empty());
  // The console reads as always.
  EXPECT_EQ(console_.waits(), 2);
  // The line was given back its settings when the device was given up.
  EXPECT_EQ(plotter.settings().c_lflag, before.c_lflag);
  const termios after = plotter.settings();
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  // Both pages count as not sent.
  EXPECT_EQ(output_.finish_port(), 2);
  EXPECT_EQ(errors_.str(), message + "kaldor: 2 pages were not sent to " + plotter.line() +
                               " (KALDOR_COM2); the page files hold them\n");
  EXPECT_EQ(output_.finish_port(), 0);
}

TEST_F(PortOutputTest, PrinterOnAParallelPortFifoGetsItsPagesByteForByte) {
  const std::string fifo = (dir_.path() / "lpt1").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  send_pages_to("LPT1", fifo);
  std::atomic<bool> done = false;
  std::thread program([&] {
    draw_strokes_page(DEVICE_PRINTER, 1, 2000);
    draw_strokes_page(DEVICE_PRINTER, 1, 5);
    output_.finish_port();  // the end of the program closes the device
    done = true;
  });
  std::string received;
  const auto end = Clock::now() + 30s;
  for (;;) {
    pollfd in{reader, POLLIN, 0};
    ::poll(&in, 1, 20);
    char buffer[65536];
    const ssize_t count = ::read(reader, buffer, sizeof buffer);
    if (count > 0) {
      received.append(buffer, static_cast<std::size_t>(count));
    } else if ((done && count == 0) || Clock::now() > end) {
      break;
    }
  }
  program.join();
  ::close(reader);
  const std::string expected = read_bytes(page_file(1, "prn")) + read_bytes(page_file(2, "prn"));
  ASSERT_GT(expected.size(), 65536U) << "a page larger than the FIFO holds";
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(PortOutputTest, DeviceThatCannotTakePagesIsReportedOnceAndEveryPageCounted) {
  const std::string fifo = (dir_.path() / "nobody_reads").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = (dir_.path() / "plain_file").string();
  make_empty_file(file);
  struct Case {
    std::int32_t device;
    std::int32_t port;
    const char* port_name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {DEVICE_PLOTTER_SMALL, 9600, "COM1", "/nonexistent/ttyUSB0",
       "cannot open: No such file or directory"},
      {DEVICE_PRINTER, 0, "PRN", dir_.path().string(), "cannot open: Is a directory"},
      {DEVICE_PRINTER, 2, "LPT2", fifo, "cannot open: no program is reading the FIFO"},
      {DEVICE_PRINTER, 3, "LPT3", "/dev/full", "cannot write: No space left on device"},
      {DEVICE_PLOTTER_LARGE, 4852, "COM2", file,
       "not a serial line (the line settings need a terminal device)"},
      {DEVICE_PRINTER, 9601, "COM1", file,
       "the printer's bit images need 8 data bits; answer the port with 9600 instead of 9601"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    errors_.str("");
    send_pages_to(c.port_name, c.path);
    const std::int32_t first = session_.page_count() + 1;
    const std::string extension = c.device == DEVICE_PRINTER ? "prn" : "hpgl";
    draw_strokes_page(c.device, c.port, 10);
    draw_strokes_page(c.device, c.port, 10);
    EXPECT_EQ(errors_.str(), "kaldor: cannot send page " + page_file(first, extension) + " to " +
                                 c.path + " (KALDOR_" + c.port_name + "): " + c.reason +
                                 "; the run goes on without the port\n");
    EXPECT_TRUE(std::filesystem::exists(page_file(first, extension)));
    EXPECT_TRUE(std::filesystem::exists(page_file(first + 1, extension)));
    EXPECT_EQ(output_.finish_port(), 2);
  }
  EXPECT_EQ(read_bytes(file), "") << "a device refused is not written";
}

TEST_F(PortOutputTest, PagesOnOtherPortsAndOnScreensGoToFilesOnly) {
  const std::string file = (dir_.path() / "lpt1.prn").string();
  make_empty_file(file);
  send_pages_to("LPT1", file);
  draw_strokes_page(DEVICE_PRINTER, 0, 10);           // PRN has no device
  draw_strokes_page(DEVICE_PLOTTER_SMALL, 9600, 10);  // nor has COM1
  draw_strokes_page(DEVICE_COLOUR_SCREEN, 99, 10);
  EXPECT_EQ(read_bytes(file), "");
  draw_strokes_page(DEVICE_PLOTTER_SMALL, 1, 10);  // a plotter on LPT1 gets no handshake
  draw_strokes_page(DEVICE_PRINTER, 1, 10);
  EXPECT_EQ(output_.finish_port(), 0);
  EXPECT_EQ(read_bytes(file), read_bytes(page_file(4, "hpgl")) + read_bytes(page_file(5, "prn")));
  EXPECT_EQ(errors_.str(), "");
}

}  // namespace
}  // namespace kaldor
