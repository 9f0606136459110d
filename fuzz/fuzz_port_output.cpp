// Fuzzes the pages a run sends to a port. The input's first bytes choose the device (the
// printer or a pen plotter), the port answer (16 bits), the device the port's variable names
// (an empty file, a path that does not exist, a folder, or, for a serial answer, a
// pseudo-terminal that plays the line) and the number of pages (1 or 2); the rest are the
// pages' pen moves. The pages go through the program's page output (without page files, to
// keep one input fast: the page's bytes are made once for the file and the port alike).
// Whatever the answers:
//  - a port answer that names no port draws no page, and each such page is counted;
//  - otherwise each page either reaches the device whole and in order (a serial plotter's
//    each after the handshake instructions) or is counted as not sent, with a message; a
//    device that does not exist is not created;
//  - the port's messages are printable text.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fuzz_pages.h"
#include "fuzz_support.h"
#include "pages/page_output.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"
#include "ports/port_answer.h"
#include "ports/port_output.h"

using namespace kaldor;
using fuzz::fail;
using fuzz::file_text;
namespace fs = std::filesystem;

namespace {

// Pen moves of a page at most, to keep one input fast.
constexpr std::size_t MAX_MOVES = 400;

// The device end of a pseudo-terminal: a thread keeps reading what the line sends, so that
// the line never fills.
class LineReceiver {
 public:
  LineReceiver() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    line_ = ptsname(master_);
    // A descriptor of the line's own keeps it open between the program's uses.
    slave_ = ::open(line_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0) std::abort();
    reader_ = std::thread([this] { receive(); });
  }
  ~LineReceiver() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    ::close(slave_);
    ::close(master_);
  }
  LineReceiver(const LineReceiver&) = delete;
  LineReceiver& operator=(const LineReceiver&) = delete;

  const std::string& line() const { return line_; }
  // Everything received, once the line has been closed by the program and read out.
  std::string received() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  void receive() {
    char buffer[4096];
    for (;;) {
      pollfd watched{master_, POLLIN, 0};
      const int ready = poll(&watched, 1, 10);
      if (ready > 0 && (watched.revents & POLLIN) != 0) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
          received_.append(buffer, static_cast<std::size_t>(got));
          continue;
        }
      }
      if (stop_) return;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::string line_;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::enter_working_folder("port");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  // 1. The answers and the device.
  constexpr std::int32_t DEVICES[] = {DEVICE_PRINTER, DEVICE_PLOTTER_SMALL, DEVICE_PLOTTER_LARGE};
  const std::int32_t device = DEVICES[data[0] % 3];
  const std::int32_t port = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  const std::int32_t device_kind = data[3] % 4;
  const std::int32_t pages = 1 + data[4] % 2;
  const PlotDevice output(device, port);
  const PortAnswer& answer = output.named_port;
  const bool serial_line = device_kind == 3 && answer.kind == PortKind::serial;

  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path(), ec);
  std::unique_ptr<LineReceiver> receiver;
  std::string path;
  if (serial_line) {
    receiver = std::make_unique<LineReceiver>();
    path = receiver->line();
  } else if (device_kind == 1) {
    path = "absent.prn";
  } else if (device_kind == 2) {
    path = "folder";
    fs::create_directory(path);
  } else {
    path = "device.prn";
    std::ofstream(path).close();
  }

  // 2. The pages, through the program's page output.
  fuzz::SilentConsole console;
  std::ostringstream errors;
  PageOutput output_pages;
  PlotOutputOptions options;
  options.console = &console;
  options.write_files = false;
  options.errors = &errors;
  options.port_stall_timeout = std::chrono::milliseconds(5000);
  options.port_devices[answer.kind == PortKind::none ? std::string("PRN") : answer.name] = path;
  output_pages.configure(options);
  PlotSession session(output_pages);
  const bool printer = device == DEVICE_PRINTER;
  std::vector<std::vector<Stroke>> drawn;  // each page's vectors as its device draws them
  std::size_t next = 5;
  for (std::int32_t p = 0; p < pages; ++p) {
    plot_open(session, output);
    plot_font(session);
    for (std::size_t moves = 0; moves < MAX_MOVES && next + 5 <= size; ++moves, next += 5) {
      const auto x = static_cast<std::int16_t>(data[next] | (data[next + 1] << 8));
      const auto y = static_cast<std::int16_t>(data[next + 2] | (data[next + 3] << 8));
      const std::int32_t codes[] = {PEN_UP, PEN_DOWN, PEN_DOWN, PEN_UP_ORIGIN, PEN_DOWN_ORIGIN};
      if (data[next + 4] == 0xFF) {
        ++next;  // the next page begins
        break;
      }
      plot_pen(session, static_cast<float>(x) / 2000.0F, static_cast<float>(y) / 2000.0F,
               codes[data[next + 4] % 5]);
    }
    plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
    drawn.push_back(session.last_device_vectors());
  }
  const std::int32_t not_sent = output_pages.finish_port();
  const std::string received = receiver ? receiver->received() : std::string();

  // 3. What was written and sent.
  for (const char c : errors.str()) {
    const auto code = static_cast<unsigned char>(c);
    if (c != '\n' && (code < 0x20 || code >= 0x7F)) fail("a raw control byte in: " + errors.str());
  }
  if (!output.port_valid) {
    if (session.pages_without_port() != pages) fail("pages on an invalid port not counted");
    return 0;
  }
  if (answer.kind == PortKind::none) {
    if (not_sent != 0) fail("pages not sent without a port device");
    return 0;
  }
  if (not_sent != 0) {
    if (not_sent != pages) fail("a page after the device failed was sent");
    if (errors.str().empty()) fail("pages not sent without a message");
    if (device_kind == 1 && fs::exists(path)) fail("a device that did not exist was created");
    return 0;
  }
  // Every page reached the device: the bytes of its page file, one page after another.
  std::string stream;
  for (const std::vector<Stroke>& vectors : drawn) {
    if (!printer && serial_line) stream += PLOTTER_HANDSHAKE;
    stream += printer ? printer_stream(rasterise_for_printer(vectors, output.area))
                      : page_hpgl(vectors, output.area);
  }
  const std::string sent = serial_line ? received : file_text(path);
  if (sent != stream) {
    fail("the device received " + std::to_string(sent.size()) + " bytes for pages of " +
         std::to_string(stream.size()));
  }
  return 0;
}
