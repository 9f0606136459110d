#include "ports/port_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace kaldor {

namespace {

// Blocks of a serial line: a line paused by XOFF holds at most about two of them in flight
// (see PortDevice::send), well within the slack a plotter leaves below its XOFF threshold.
constexpr std::size_t SERIAL_BLOCK = 16;
// Blocks of a parallel port, FIFO or file.
constexpr std::size_t PARALLEL_BLOCK = 4096;

constexpr unsigned char XON = 17;
constexpr unsigned char XOFF = 19;

std::string reason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

speed_t line_speed(std::int32_t baud) {
  switch (baud) {
    case 300:
      return B300;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    default:
      return B9600;
  }
}

// While a send runs, a FIFO whose reader has gone makes write fail with EPIPE instead of
// ending the program with SIGPIPE; a SIGPIPE raised meanwhile is taken before unblocking.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeHeld() {
    const timespec none{};
    while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
};

}  // namespace

std::string seconds_text(std::chrono::milliseconds duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(duration.count()) / 1000.0);
  return text;
}

termios serial_line_termios(const termios& current, const SerialSettings& settings) {
  termios line = current;
  cfmakeraw(&line);
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  line.c_cflag |= (settings.data_bits == 7 ? CS7 : CS8) | CREAD | CLOCAL;
  if (settings.parity != Parity::none) line.c_cflag |= PARENB;
  if (settings.parity == Parity::odd) line.c_cflag |= PARODD;
  line.c_iflag &= ~static_cast<tcflag_t>(IXOFF | IXANY);
  line.c_iflag |= IXON;
  line.c_cc[VSTART] = XON;
  line.c_cc[VSTOP] = XOFF;
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  cfsetispeed(&line, line_speed(settings.speed));
  cfsetospeed(&line, line_speed(settings.speed));
  return line;
}

PortDevice::PortDevice(const std::string& path, const PortAnswer& answer)
    : serial_(answer.kind == PortKind::serial),
      block_(answer.kind == PortKind::serial ? SERIAL_BLOCK : PARALLEL_BLOCK) {
  // 1. Open without waiting (a serial line for its modem lines, a FIFO for its reader) and
  // without becoming the device's controlling terminal. A file standing in for a printer
  // collects the pages at its end.
  const int flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (serial_ ? O_RDWR : O_WRONLY | O_APPEND);
  fd_ = ::open(path.c_str(), flags);
  if (fd_ < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
      throw PortFailure("cannot open: no program is reading the FIFO");
    }
    throw PortFailure(reason("cannot open", error));
  }
  // 2. Set the serial line up.
  if (serial_) {
    try {
      set_up_line(answer.serial);
    } catch (...) {
      if (restore_) tcsetattr(fd_, TCSANOW, &saved_);
      ::close(fd_);
      throw;
    }
  }
}

void PortDevice::set_up_line(const SerialSettings& settings) {
  if (!isatty(fd_)) {
    throw PortFailure("not a serial line (the line settings need a terminal device)");
  }
  if (tcgetattr(fd_, &saved_) != 0)
    throw PortFailure(reason("cannot read the line settings", errno));
  restore_ = true;
  const termios wanted = serial_line_termios(saved_, settings);
  if (tcsetattr(fd_, TCSANOW, &wanted) != 0) {
    throw PortFailure(
        reason("cannot set the line to " + describe_serial_settings(settings), errno));
  }
  // tcsetattr succeeds when any setting took. A line that cannot run at the speed reports
  // the speed it runs at instead. (The data format is not read back: a pseudo-terminal,
  // which has no wire, always reports 8 bits without parity.)
  termios taken{};
  if (tcgetattr(fd_, &taken) != 0 || cfgetospeed(&taken) != cfgetospeed(&wanted)) {
    throw PortFailure("the line does not run at " + std::to_string(settings.speed) + " baud");
  }
  // Drop what the device sent before, and start output should an old XOFF hold it.
  tcflush(fd_, TCIFLUSH);
  tcflow(fd_, TCOON);
}

PortDevice::~PortDevice() {
  if (fd_ < 0) return;
  if (failed_ && serial_) tcflush(fd_, TCOFLUSH);
  if (restore_) tcsetattr(fd_, failed_ ? TCSANOW : TCSADRAIN, &saved_);
  ::close(fd_);
}

int PortDevice::queued() const {
  int count = 0;
  if (ioctl(fd_, TIOCOUTQ, &count) != 0) return 0;
  return std::max(count, 0);
}

void PortDevice::send(std::string_view bytes, std::chrono::milliseconds stall_timeout,
                      std::chrono::milliseconds pause_notice, const std::function<void()>& paused) {
  using Clock = std::chrono::steady_clock;
  const SigpipeHeld sigpipe_held;
  bool pause_told = !paused;
  Clock::time_point progress = Clock::now();
  std::size_t sent = 0;
  int in_queue = queued();
  // 1. Until every byte is handed over and the device has sent them on: write a block when
  // the device's queue is shorter than a block, and note progress when bytes are taken or
  // the queue shrinks.
  for (;;) {
    const int now_queued = queued();
    if (now_queued < in_queue) progress = Clock::now();
    in_queue = now_queued;
    if (sent == bytes.size() && in_queue == 0) return;
    bool refused = false;
    if (sent < bytes.size() && static_cast<std::size_t>(in_queue) < block_) {
      const std::size_t count = std::min(block_, bytes.size() - sent);
      const ssize_t written = ::write(fd_, bytes.data() + sent, count);
      if (written > 0) {
        sent += static_cast<std::size_t>(written);
        progress = Clock::now();
        in_queue = queued();
        continue;
      }
      const int error = errno;
      if (written < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
        failed_ = true;
        throw PortFailure(reason("cannot write", error));
      }
      refused = true;
    }
    // 2. A device that takes nothing and sends nothing on for the stall timeout has stopped
    // (paused for good, out of paper, switched off). A while before that, the user is told.
    const auto still = Clock::now() - progress;
    if (still >= stall_timeout) {
      failed_ = true;
      throw PortFailure("no progress for " + seconds_text(stall_timeout) +
                        " (paused, out of paper or switched off?)");
    }
    if (!pause_told && still >= pause_notice) {
      pause_told = true;
      paused();
    }
    // 3. Wait a moment: for room when the device refused bytes (a few devices report room
    // they do not have, so never less than a millisecond), or for the queue to shrink.
    if (refused) {
      pollfd wanted{fd_, POLLOUT, 0};
      ::poll(&wanted, 1, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace kaldor
