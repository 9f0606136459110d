// What a port answer names: a parallel port, a serial line with its speed and data format,
// or nothing a device can be named for (the screens, and the code 10 that is never offered);
// and the environment variables that name a device for each port.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kaldor {

enum class PortKind { none, parallel, serial };
enum class Parity { none, odd, even };

struct SerialSettings {
  std::int32_t speed = 0;  // baud
  std::int32_t data_bits = 8;
  Parity parity = Parity::none;
};

struct PortAnswer {
  std::int32_t code = 0;  // the port code as answered
  PortKind kind = PortKind::none;
  std::string name;       // "PRN", "LPT1" .. "LPT3", "COM1", "COM2"; empty for none
  SerialSettings serial;  // a serial line's settings
};

// The port a port code names; PortKind::none for the screens, the code 10 and invalid codes.
PortAnswer port_answer(std::int32_t port);

// "9600 baud, 8 data bits, no parity": the settings as the README and messages word them.
std::string describe_serial_settings(const SerialSettings& settings);

// The device named for each port, by port name ("COM1" -> "/dev/ttyUSB0"). A port without
// an entry has no device: its pages go to files only.
using PortDevices = std::map<std::string, std::string>;

// The environment variable that names the device of a port: "KALDOR_" and the port's name.
std::string port_variable(const std::string& port_name);

// The devices the environment names: KALDOR_PRN, KALDOR_LPT1 .. KALDOR_LPT3, KALDOR_COM1 and
// KALDOR_COM2; a variable that is unset or empty names none.
PortDevices port_devices_from_environment();

// The note for devices named for other ports than the one a plotter or printer was answered
// on: they are not used, and its pages go to their files only. Nothing when the answered
// port's own variable names a device, or no variable names one.
std::optional<std::string> unused_port_devices_note(const PortAnswer& answer,
                                                    const PortDevices& devices);

}  // namespace kaldor
