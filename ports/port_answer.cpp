/*
 * Maps a port code to the port it names, words serial settings, reads each port's device path from
 * the environment, and builds the note for devices that go unused. The note builder relies on
 * port_answer's kind and name. The fixed order PRN, LPT1 to LPT3, COM1, COM2 is shared by the
 * environment reading and the note's list.
 */
#include "ports/port_answer.h"

#include <cstdlib>

namespace kaldor {

PortAnswer port_answer(std::int32_t port) {
  // 1. The parallel ports.
  constexpr const char* PARALLEL_NAMES[] = {"PRN", "LPT1", "LPT2", "LPT3"};
  // Codes 0 to 3 index the names directly.
  if (port >= 0 && port <= 3) return {port, PortKind::parallel, PARALLEL_NAMES[port], {}};
  // 2. The serial lines: speed, + 50 for COM2, + 0 (8 data bits, no parity), 1 (7 bits, odd)
  // or 2 (7 bits, even).
  constexpr std::int32_t SPEEDS[] = {300, 1200, 2400, 4800, 9600};
  for (std::int32_t speed : SPEEDS) {
    for (std::int32_t com2 : {0, 50}) {
      // Decomposes the code as speed + 0 or 50 + format; for example 9651 = 9600 + 50 + 1 gives
      // COM2 at 9600 baud, 7 bits, odd. The speeds lie at least 300 apart, so at most one pair
      // matches, and codes such as 10 match none.
      const std::int32_t format = port - speed - com2;
      if (format < 0 || format > 2) continue;
      SerialSettings settings{speed, format == 0 ? 8 : 7,
                              format == 0   ? Parity::none
                              : format == 1 ? Parity::odd
                                            : Parity::even};
      return {port, PortKind::serial, com2 == 0 ? "COM1" : "COM2", settings};
    }
  }
  return {port, PortKind::none, {}, {}};
}

std::string describe_serial_settings(const SerialSettings& settings) {
  const char* parity = settings.parity == Parity::none  ? "no parity"
                       : settings.parity == Parity::odd ? "odd parity"
                                                        : "even parity";
  return std::to_string(settings.speed) + " baud, " + std::to_string(settings.data_bits) +
         " data bits, " + parity;
}

std::string port_variable(const std::string& port_name) {
  return "KALDOR_" + port_name;
}

PortDevices port_devices_from_environment() {
  PortDevices devices;
  for (const char* name : {"PRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2"}) {
    // An empty value is treated like an unset variable.
    const char* path = std::getenv(port_variable(name).c_str());
    if (path != nullptr && *path != '\0') devices[name] = path;
  }
  return devices;
}

std::optional<std::string> unused_port_devices_note(const PortAnswer& answer,
                                                    const PortDevices& devices) {
  if (devices.empty()) return std::nullopt;
  // When the answered port has its own device, nothing goes unused, so there is no note.
  if (answer.kind != PortKind::none && devices.contains(answer.name)) return std::nullopt;
  // 1. The variables that are set, in the order the port list gives the ports.
  std::string set;
  std::size_t count = 0;
  for (const char* name : {"PRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2"}) {
    if (!devices.contains(name)) continue;
    ++count;
    // Items are separated by ", " with " and " before the last; three set variables read "A, B and
    // C".
    if (count > 1) set += count == devices.size() ? " and " : ", ";
    set += port_variable(name);
  }
  // 2. The port answered, and the variable it would take.
  std::string port = "the port answered is " + std::to_string(answer.code);
  if (answer.kind == PortKind::none) {
    port += ", which names no port";
  } else {
    port += " (" + answer.name + ", named by " + port_variable(answer.name) + ", which is not set)";
  }
  // The verb agrees with how many variables are set.
  return set + (count > 1 ? " name devices for other ports" : " names a device for another port") +
         ", but " + port + ": the pages go to their files only";
}

}  // namespace kaldor
