/*
 * Checks which device and port codes the plotting layer accepts and how a PlotDevice decodes a
 * device and port pair into a kind, a plotting area and a named port. The last test runs a whole
 * plot on the fixture's session after opening it with refused codes. It expects only the error
 * lines on the console, with no strokes, texts, pages or device output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plotting/device_codes.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"
#include "recorded_pages.h"

namespace kaldor {
namespace {

using ValidationTest = test::RecordedPages;

TEST(PortCodes, ExactlyTheThirtySevenCodesAreAccepted) {
  std::int32_t accepted = 0;
  // The scan passes every listed code, so a count of 37 rules out any other accepted code from
  // -100 to 20000; the lists below probe both sides of range edges, such as 302 accepted and 303
  // refused.
  for (std::int32_t port = -100; port <= 20000; ++port) {
    if (is_valid_port(port)) ++accepted;
  }
  EXPECT_EQ(accepted, 37);
  for (std::int32_t port : {0, 1, 2, 3, 10, 93, 99, 300, 302, 1251, 4850, 9652}) {
    EXPECT_TRUE(is_valid_port(port)) << port;
  }
  for (std::int32_t port : {4, 9, 11, 92, 299, 303, 349, 353, 1203, 9653, -1}) {
    EXPECT_FALSE(is_valid_port(port)) << port;
  }
}

TEST(DeviceCodes, OnlyTheOfferedDevicesAreAccepted) {
  std::int32_t accepted = 0;
  // Five accepted codes from -10 to 1000 means the five listed below are the only ones in that
  // range.
  for (std::int32_t device = -10; device <= 1000; ++device) {
    if (is_valid_device(device)) ++accepted;
  }
  EXPECT_EQ(accepted, 5);
  for (std::int32_t device : {1, 20, 30, 93, 99}) EXPECT_TRUE(is_valid_device(device));
}

TEST(PlotDevice, TheAnswersAreDecodedOnceIntoKindAreaAndPort) {
  struct Case {
    std::int32_t device;
    std::int32_t port;
    DeviceKind kind;
    bool valid;
    float width;
    const char* port_name;
  };
  // Validity and area are decided separately: device 7 gets kind none and width 0 yet port 0 is
  // still named PRN, device 20 on refused port 4 keeps the 10.7 width with valid() false, and port
  // 10 is accepted but names no port.
  const Case cases[] = {
      {99, 99, DeviceKind::colour_screen, true, 8.25F, ""},
      {93, 93, DeviceKind::mono_screen, true, 8.25F, ""},
      {20, 9601, DeviceKind::small_plotter, true, 10.7F, "COM1"},
      {30, 1250, DeviceKind::large_plotter, true, 16.3F, "COM2"},
      {1, 2, DeviceKind::printer, true, 11.0F, "LPT2"},
      {1, 10, DeviceKind::printer, true, 11.0F, ""},
      // An invalid device has no area; an invalid port leaves the device's area.
      {7, 0, DeviceKind::none, false, 0.0F, "PRN"},
      {20, 4, DeviceKind::small_plotter, false, 10.7F, ""},
  };
  for (const Case& c : cases) {
    const PlotDevice device(c.device, c.port);
    SCOPED_TRACE(std::to_string(c.device) + " on " + std::to_string(c.port));
    EXPECT_EQ(device.device, c.device);
    EXPECT_EQ(device.port, c.port);
    EXPECT_EQ(device.kind, c.kind);
    EXPECT_EQ(device.valid(), c.valid);
    EXPECT_EQ(device.area.width, c.width);
    EXPECT_EQ(device.named_port.name, c.port_name);
  }
}

TEST_F(ValidationTest, InvalidCodesAreReportedRightAlignedAndThePlotDrawsNothing) {
  struct Case {
    std::int32_t port;
    std::int32_t device;
    const char* console;
  };
  // Each refused code is right-aligned in six columns after the equals sign, so 7 gets five
  // leading blanks and -12345 fills all six; when both codes are refused, the device line comes
  // first.
  const Case cases[] = {
      {99, 7, " PLOT ERROR #1 INVALID DEVICE =      7\n"},
      {0, -12345, " PLOT ERROR #1 INVALID DEVICE = -12345\n"},
      {4, 20, " PLOT ERROR #2 INVALID I/O PORT =      4\n"},
      {9653, 30, " PLOT ERROR #2 INVALID I/O PORT =   9653\n"},
      {5, 2,
       " PLOT ERROR #1 INVALID DEVICE =      2\n"
       " PLOT ERROR #2 INVALID I/O PORT =      5\n"},
  };
  for (const Case& c : cases) {
    console_.clear();
    plot_open(session_, PlotDevice(c.device, c.port));
    plot_font(session_);
    plot_pen(session_, 1.0F, 1.0F, PEN_UP_ORIGIN);
    plot_pen(session_, 6.0F, 0.0F, PEN_DOWN);
    plot_pen(session_, 60.0F, 0.0F, PEN_DOWN);
    plot_text(session_, 0.0F, 0.0F, 0.1F, "TITLE", 0.0F, 5);
    plot_axis(session_, 0.0F, 0.0F, "X", 1, 4.0F, 0.0F, 0.0F, 1.0F);
    plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
    // No clipping report, and no page sent.
    EXPECT_EQ(console_text(), c.console);
    EXPECT_TRUE(last_page().strokes.empty());
    EXPECT_TRUE(last_page().texts.empty());
  }
  // The count covers all five cases, so no refused open leaves a page behind.
  EXPECT_EQ(session_.page_count(), 0);
  // Nothing went to a device.
  EXPECT_TRUE(sink_.devices().empty());
}

}  // namespace
}  // namespace kaldor
