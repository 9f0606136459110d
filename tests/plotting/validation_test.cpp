#include <gtest/gtest.h>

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
  for (std::int32_t device = -10; device <= 1000; ++device) {
    if (is_valid_device(device)) ++accepted;
  }
  EXPECT_EQ(accepted, 5);
  for (std::int32_t device : {1, 20, 30, 93, 99}) EXPECT_TRUE(is_valid_device(device));
}

TEST_F(ValidationTest, InvalidCodesAreReportedRightAlignedAndThePlotDrawsNothing) {
  struct Case {
    std::int32_t port;
    std::int32_t device;
    const char* console;
  };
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
    plot_open(0, c.port, c.device);
    plot_font();
    plot_pen(1.0F, 1.0F, PEN_UP_ORIGIN);
    plot_pen(6.0F, 0.0F, PEN_DOWN);
    plot_pen(60.0F, 0.0F, PEN_DOWN);
    plot_text(0.0F, 0.0F, 0.1F, "TITLE", 0.0F, 5);
    plot_axis(0.0F, 0.0F, "X", 1, 4.0F, 0.0F, 0.0F, 1.0F);
    plot_pen(0.0F, 0.0F, PEN_END_PLOT);
    // No clipping report, no device texts, no wait.
    EXPECT_EQ(console_text(), c.console);
    EXPECT_TRUE(last_page().strokes.empty());
    EXPECT_TRUE(last_page().texts.empty());
  }
  EXPECT_EQ(session_.page_count(), 0);
  // Nothing waited.
  EXPECT_EQ(console_.waits(), 0);
}

}  // namespace
}  // namespace kaldor
