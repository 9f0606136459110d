// The output devices and ports the plotting layer accepts, by their codes, the drawable
// area of each device, and the device of a program's plots as one value: the codes as
// answered, decoded once.
#pragma once

#include <cstdint>

#include "ports/port_answer.h"

namespace kaldor {

constexpr std::int32_t DEVICE_PRINTER = 1;         // 9-pin dot-matrix printer
constexpr std::int32_t DEVICE_PLOTTER_SMALL = 20;  // pen plotter, 10.7 x 7.5 inches
constexpr std::int32_t DEVICE_PLOTTER_LARGE = 30;  // pen plotter, 16.3 x 10.81 inches
constexpr std::int32_t DEVICE_MONO_SCREEN = 93;    // monochrome graphics screen
constexpr std::int32_t DEVICE_COLOUR_SCREEN = 99;  // colour graphics screen

inline bool is_screen(std::int32_t device) {
  return device == DEVICE_MONO_SCREEN || device == DEVICE_COLOUR_SCREEN;
}

bool is_valid_device(std::int32_t device);
bool is_valid_port(std::int32_t port);

struct DrawableArea {
  float width = 0.0F;   // inches
  float height = 0.0F;  // inches
};

// The drawable area of a valid device (0 x 0 for any other code).
DrawableArea drawable_area(std::int32_t device);

// What a device code names; none for a code the layer does not accept.
enum class DeviceKind { none, printer, small_plotter, large_plotter, mono_screen, colour_screen };

// The device every plot of a program start draws on, and the port it is on (for the two
// screens the port is the device code itself): the codes as answered, and what they name.
// Decoded once where the answers are read; the plots, the session, the page output and the
// port output read the decoded parts.
struct PlotDevice {
  PlotDevice() = default;
  // The device and port codes, decoded.
  PlotDevice(std::int32_t device_code, std::int32_t port_code);

  std::int32_t device = 0;             // the device code as answered
  std::int32_t port = 0;               // the port code as answered
  DeviceKind kind = DeviceKind::none;  // none: an invalid device code
  bool port_valid = false;             // false: an invalid port code
  PortAnswer named_port;               // the port the code names (none for the screens)
  DrawableArea area;                   // 0 x 0 for an invalid device code

  // A plot on the device draws; otherwise it only reports the invalid codes at its start.
  bool valid() const { return kind != DeviceKind::none && port_valid; }
  bool screen() const {
    return kind == DeviceKind::mono_screen || kind == DeviceKind::colour_screen;
  }
  bool plotter() const {
    return kind == DeviceKind::small_plotter || kind == DeviceKind::large_plotter;
  }
};

}  // namespace kaldor
