// The pages of a run sent to the device the environment names for the run's port, besides
// their files. The device is opened at the first page that goes to it and stays open for
// the run. A plotter page on a serial line is preceded by the device-control instructions
// that put the plotter into XON/XOFF handshake; everything else goes as its page file holds
// it. A device that cannot be opened, set up or written is reported once, naming its path
// and the reason; the run goes on with the page files alone and the pages not sent are
// counted. A device that takes nothing for a few seconds is told as a note (the wait goes on).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "ports/port_answer.h"

namespace kaldor {

class PortDevice;

// The handshake instructions sent before every plotter page on a serial line: XON/XOFF
// handshake with XON = 17 (ESC . I: the plotter sends XOFF when fewer than 80 bytes of its
// buffer are free, the smallest plotter's buffer holding 255) and XOFF = 19 (ESC . N).
extern const std::string_view PLOTTER_HANDSHAKE;

// What a page sent to a port is for: a plotter's HP-GL, or a printer's ESC/P bit images.
enum class PortPage { plotter, printer };

struct PortOutputOptions {
  PortDevices devices;
  // A send that makes no progress for this long gives up.
  std::chrono::milliseconds stall_timeout{60000};
  // A send that has made no progress for this long says so (once per page) and goes on
  // waiting: a plotter that holds the line with XOFF for longer than it takes to draw.
  std::chrono::milliseconds pause_notice{5000};
  // Where failures are reported; null: standard error.
  std::ostream* errors = nullptr;
};

class PortOutput {
 public:
  PortOutput();
  ~PortOutput();
  PortOutput(PortOutput&&) noexcept;
  PortOutput& operator=(PortOutput&&) noexcept;

  // Takes new options; a device opened for other devices is closed and the count of pages
  // not sent starts again.
  void configure(const PortOutputOptions& options);

  // Whether a device is named for the port (only then is a page's stream needed).
  bool has_device(const PortAnswer& port) const;

  // Sends a page's device stream (the bytes of its page file, named page_file in messages)
  // to the device named for the port, if one is.
  void send_page(PortPage page, const PortAnswer& port, std::string_view stream,
                 const std::string& page_file);

  // Pages that could not be sent since the options were taken.
  std::int32_t pages_not_sent() const { return not_sent_; }

  // Closes the device (restoring a serial line's settings), reports how many pages could not
  // be sent, and returns that count; the count then starts again.
  std::int32_t finish();

 private:
  std::ostream& errors() const;

  PortOutputOptions options_;
  std::unique_ptr<PortDevice> device_;
  std::string port_name_;  // the port the device is open for
  bool failed_ = false;    // the port's device failed: the rest of the run goes without it
  std::string failed_device_;
  std::int32_t not_sent_ = 0;
};

}  // namespace kaldor
