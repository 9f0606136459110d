#include "ports/port_output.h"

#include <iostream>
#include <string>
#include <utility>

#include "core/text_lines.h"
#include "ports/port_device.h"

namespace kaldor {

const std::string_view PLOTTER_HANDSHAKE = "\x1b.I80;;17:\x1b.N;19:";

PortOutput::PortOutput() = default;
PortOutput::~PortOutput() = default;
PortOutput::PortOutput(PortOutput&&) noexcept = default;
PortOutput& PortOutput::operator=(PortOutput&&) noexcept = default;

void PortOutput::configure(const PortOutputOptions& options) {
  const bool same_devices = options.devices == options_.devices;
  options_ = options;
  if (same_devices) return;
  device_.reset();
  port_name_.clear();
  failed_ = false;
  failed_device_.clear();
  not_sent_ = 0;
}

std::ostream& PortOutput::errors() const {
  return options_.errors != nullptr ? *options_.errors : std::cerr;
}

bool PortOutput::has_device(const PortAnswer& port) const {
  return port.kind != PortKind::none && options_.devices.contains(port.name);
}

void PortOutput::send_page(PortPage page, const PortAnswer& answer, std::string_view stream,
                           const std::string& page_file) {
  if (!has_device(answer)) return;
  const std::string& path = options_.devices.at(answer.name);
  const std::string named = path + " (" + port_variable(answer.name) + ")";
  // 1. After a failure the run goes on without the port.
  if (failed_) {
    ++not_sent_;
    return;
  }
  try {
    // 2. The printer's bit images need all 8 bits of every byte.
    if (page == PortPage::printer && answer.kind == PortKind::serial &&
        answer.serial.data_bits != 8) {
      // The same speed and line with 8 data bits and no parity: the format digit 0.
      throw PortFailure("the printer's bit images need 8 data bits; answer the port with " +
                        std::to_string(answer.code - answer.code % 50) + " instead of " +
                        std::to_string(answer.code));
    }
    // 3. Open the device at the first page for it.
    if (device_ == nullptr || port_name_ != answer.name) {
      device_.reset();
      device_ = std::make_unique<PortDevice>(path, answer);
      port_name_ = answer.name;
    }
    // 4. A plotter on a serial line is put into XON/XOFF handshake before every page (it may
    // have been switched off and on between pages), then the page follows. A device that
    // holds the page back for long is told as a note, so that the wait is not silent.
    const bool serial = device_->serial();
    const char* who = page == PortPage::plotter ? "the plotter" : "the printer";
    const auto paused = [&] {
      errors() << "kaldor: note: "
               << (serial ? std::string(who) + " has paused the line " + named + " with XOFF"
                          : std::string(who) + " on " + named + " has taken nothing")
               << " for " << seconds_text(options_.pause_notice) << "; KALDOR is waiting for it"
               << (serial ? " to resume (XON)" : "") << " and gives up after "
               << seconds_text(options_.stall_timeout) << " without progress\n"
               << std::flush;
    };
    if (page == PortPage::plotter && serial) {
      std::string paced(PLOTTER_HANDSHAKE);
      paced += stream;
      device_->send(paced, options_.stall_timeout, options_.pause_notice, paused);
    } else {
      device_->send(stream, options_.stall_timeout, options_.pause_notice, paused);
    }
  } catch (const PortFailure& failure) {
    device_.reset();
    failed_ = true;
    failed_device_ = named;
    ++not_sent_;
    errors() << "kaldor: "
             << escaped_text("cannot send page " + page_file + " to " + named + ": " +
                             failure.what())
             << "; the run goes on without the port\n"
             << std::flush;
  }
}

std::int32_t PortOutput::finish() {
  device_.reset();
  const std::int32_t not_sent = not_sent_;
  if (not_sent > 0) {
    errors() << "kaldor: " << not_sent << (not_sent == 1 ? " page was" : " pages were")
             << " not sent to " << escaped_text(failed_device_) << "; the page files hold them\n"
             << std::flush;
  }
  port_name_.clear();
  failed_ = false;
  failed_device_.clear();
  not_sent_ = 0;
  return not_sent;
}

}  // namespace kaldor
