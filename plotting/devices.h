// The output devices the layer accepts, their drawable areas, and the page writers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "plotting/page_record.h"

namespace kaldor {

constexpr std::int32_t DEVICE_PRINTER = 1;
constexpr std::int32_t DEVICE_PLOTTER_SMALL = 20;
constexpr std::int32_t DEVICE_PLOTTER_LARGE = 30;
constexpr std::int32_t DEVICE_MONO_SCREEN = 93;
constexpr std::int32_t DEVICE_COLOUR_SCREEN = 99;

struct DrawableArea {
  float width = 0.0F;   // inches
  float height = 0.0F;  // inches
};

bool is_valid_device(std::int32_t device);
bool is_valid_port(std::int32_t port);
// The drawable area of a valid device.
DrawableArea drawable_area(std::int32_t device);

}  // namespace kaldor
