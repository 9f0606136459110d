// The device a port's pages are sent to, open for the life of a run: a parallel port (a
// printer device, a FIFO or a file, written as it is) or a serial line (a terminal device,
// set raw to the answer's speed and data format, one stop bit, XON/XOFF on output, its own
// settings restored when it is closed). Bytes are paced: handed over in small blocks while
// the device's output queue is short, so that a line paused by XOFF holds little in flight,
// and a send that makes no progress for the stall timeout gives up.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ports/port_answer.h"

namespace kaldor {

// Why a port device could not be opened, set up or written; the message is the reason alone
// (the caller names the device).
class PortFailure : public std::runtime_error {
 public:
  explicit PortFailure(const std::string& reason) : std::runtime_error(reason) {}
};

// The terminal settings a serial line gets from its settings before (current): raw (no
// echo, no line editing, no output processing), the speed, 7 or 8 data bits, the parity,
// one stop bit, no hardware flow control, XON (17) and XOFF (19) obeyed on output and
// never sent on input, modem lines ignored.
termios serial_line_termios(const termios& current, const SerialSettings& settings);

// A duration as messages show it: "60 s", "0.3 s".
std::string seconds_text(std::chrono::milliseconds duration);

class PortDevice {
 public:
  // Opens path for the port the answer names; throws PortFailure.
  PortDevice(const std::string& path, const PortAnswer& answer);
  // Restores a serial line's own settings and closes the device. After a failed send the
  // bytes still queued are discarded first, so that closing cannot hang on a paused line.
  ~PortDevice();
  PortDevice(const PortDevice&) = delete;
  PortDevice& operator=(const PortDevice&) = delete;

  // Sends the bytes and waits until the device's output queue is empty. Throws PortFailure
  // when a write fails or when neither a byte is taken nor the queue shrinks for the stall
  // timeout. When that has lasted pause_notice (shorter than the timeout), paused is called,
  // once per send, so that the user hears why nothing happens.
  void send(std::string_view bytes, std::chrono::milliseconds stall_timeout,
            std::chrono::milliseconds pause_notice = std::chrono::milliseconds::max(),
            const std::function<void()>& paused = {});

  bool serial() const { return serial_; }

 private:
  void set_up_line(const SerialSettings& settings);
  // Bytes written but not yet sent on by the device (0 where the device cannot tell).
  int queued() const;

  int fd_ = -1;
  bool serial_ = false;
  bool restore_ = false;  // saved_ holds the line's own settings
  bool failed_ = false;   // a send gave up: bytes may still be queued
  std::size_t block_ = 0;
  termios saved_{};
};

}  // namespace kaldor
