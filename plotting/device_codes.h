// The output devices and ports the plotting layer accepts, by their codes, and the drawable
// area of each device.
#pragma once

#include <cstdint>

namespace kaldor {

constexpr std::int32_t DEVICE_PRINTER = 1;         // 9-pin dot-matrix printer
constexpr std::int32_t DEVICE_PLOTTER_SMALL = 20;  // pen plotter, 10.7 x 7.5 inches
constexpr std::int32_t DEVICE_PLOTTER_LARGE = 30;  // pen plotter, 16.3 x 10.81 inches
constexpr std::int32_t DEVICE_MONO_SCREEN = 93;    // monochrome graphics screen
constexpr std::int32_t DEVICE_COLOUR_SCREEN = 99;  // colour graphics screen

// The device every plot of a program start draws on, and the port it is on. For the two
// screens the port is the device code itself.
struct PlotDevice {
  std::int32_t device = 0;
  std::int32_t port = 0;
};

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

}  // namespace kaldor
