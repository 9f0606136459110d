/*
 * Checks device and port codes and decodes a device code into its drawable area and DeviceKind.
 * PlotDevice's constructor runs these checks once on the answered codes.
 */
#include "plotting/device_codes.h"

namespace kaldor {

bool is_valid_device(std::int32_t device) {
  switch (device) {
    case DEVICE_PRINTER:
    case DEVICE_PLOTTER_SMALL:
    case DEVICE_PLOTTER_LARGE:
    case DEVICE_MONO_SCREEN:
    case DEVICE_COLOUR_SCREEN:
      return true;
    default:
      return false;
  }
}

// Example: 9600 through 9602 and 9650 through 9652 are valid, while 303 and 9603 are not.
bool is_valid_port(std::int32_t port) {
  // Parallel ports (0 = PRN, 1..3 = LPT1..3), the code 10 (accepted though never offered),
  // and the two screens.
  if (port == 0 || port == 1 || port == 2 || port == 3 || port == 10 ||
      port == DEVICE_MONO_SCREEN || port == DEVICE_COLOUR_SCREEN) {
    return true;
  }
  // Serial ports: speed (+ 50 for COM2) + data format 0, 1 or 2.
  constexpr std::int32_t SERIAL_BASES[] = {300, 1200, 2400, 4800, 9600,
                                           350, 1250, 2450, 4850, 9650};
  for (std::int32_t base : SERIAL_BASES) {
    if (port >= base && port <= base + 2) return true;
  }
  return false;
}

// Any other code gives 0 x 0.
DrawableArea drawable_area(std::int32_t device) {
  switch (device) {
    case DEVICE_PRINTER:
      return {11.0F, 8.0F};
    case DEVICE_PLOTTER_SMALL:
      return {10.7F, 7.5F};
    case DEVICE_PLOTTER_LARGE:
      return {16.3F, 10.81F};
    case DEVICE_MONO_SCREEN:
      return {8.25F, 5.5F};
    case DEVICE_COLOUR_SCREEN:
      return {8.25F, 6.0F};
    default:
      return {};
  }
}

namespace {

DeviceKind device_kind(std::int32_t device) {
  switch (device) {
    case DEVICE_PRINTER:
      return DeviceKind::printer;
    case DEVICE_PLOTTER_SMALL:
      return DeviceKind::small_plotter;
    case DEVICE_PLOTTER_LARGE:
      return DeviceKind::large_plotter;
    case DEVICE_MONO_SCREEN:
      return DeviceKind::mono_screen;
    case DEVICE_COLOUR_SCREEN:
      return DeviceKind::colour_screen;
    default:
      return DeviceKind::none;
  }
}

}  // namespace

// The device and the port are decoded separately, so a valid device with a bad port still gets its
// area and kind; only valid() joins the two checks.
PlotDevice::PlotDevice(std::int32_t device_code, std::int32_t port_code)
    : device(device_code),
      port(port_code),
      kind(device_kind(device_code)),
      port_valid(is_valid_port(port_code)),
      named_port(port_answer(port_code)),
      area(drawable_area(device_code)) {}

}  // namespace kaldor
