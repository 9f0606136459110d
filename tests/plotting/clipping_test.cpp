/*
 * Tests clipping at two levels. First, clip_to_area is checked on single strokes against an 8.25
 * by 6 area. Then a session clips each vector as it is drawn, counts the cut ones and those wholly
 * outside, and reports both counts when the plot ends. Further tests check that text strokes are
 * clipped too, and that a page stops taking vectors at MAX_PAGE_VECTORS with a single message.
 */
#include "plotting/clipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plotting/plot_session.h"
#include "plotting/plotting.h"
#include "recorded_pages.h"

namespace kaldor {
namespace {

using ClippingTest = test::RecordedPages;

TEST(ClipToArea, CutsAtTheEdgeKeepsEdgesAndDropsWhatIsOutside) {
  struct Case {
    Stroke in;
    ClipResult result;
    Stroke out;
  };
  // A NaN or infinite coordinate makes a stroke outside, while huge finite ends are cut back to
  // the edges. The diagonal from (-1, -1) to (9, 9) meets y = 6 before x = 8.25, so it ends at (6,
  // 6).
  const Case cases[] = {
      {{1, 1, 2, 2}, ClipResult::inside, {1, 1, 2, 2}},
      {{0, 0, 8.25F, 0}, ClipResult::inside, {0, 0, 8.25F, 0}},  // along the edge
      {{1, 1, 1, 1}, ClipResult::inside, {1, 1, 1, 1}},
      {{4, 3, 4, -3}, ClipResult::clipped, {4, 3, 4, 0}},
      {{-1, 3, 10, 3}, ClipResult::clipped, {0, 3, 8.25F, 3}},
      {{-1, -1, 9, 9}, ClipResult::clipped, {0, 0, 6, 6}},
      {{1, -1, 3, -2}, ClipResult::outside, {}},
      {{-1, 7, 2, 10}, ClipResult::outside, {}},  // passes the corner outside
      {{9, 1, 9, 1}, ClipResult::outside, {}},
      {{1, 1, std::nanf(""), 2}, ClipResult::outside, {}},
      {{1, 1, 2, INFINITY}, ClipResult::outside, {}},
      {{-1.0e30F, 3, 1.0e30F, 3}, ClipResult::clipped, {0, 3, 8.25F, 3}},
  };
  for (const Case& c : cases) {
    Stroke s = c.in;
    const ClipResult result = clip_to_area(s, 8.25F, 6.0F);
    EXPECT_EQ(result, c.result) << c.in.x0 << ' ' << c.in.y0 << ' ' << c.in.x1 << ' ' << c.in.y1;
    if (result != ClipResult::outside) {
      EXPECT_NEAR(s.x0, c.out.x0, 1e-5);
      EXPECT_NEAR(s.y0, c.out.y0, 1e-5);
      EXPECT_NEAR(s.x1, c.out.x1, 1e-5);
      EXPECT_NEAR(s.y1, c.out.y1, 1e-5);
    }
  }
}

TEST_F(ClippingTest, CurveBelowTheFrameIsCountedOnlyWhereItLeavesTheArea) {
  plot_open(session_, PlotDevice(93, 93));
  plot_font(session_);
  plot_pen(session_, 1.0F, 1.0F, PEN_UP_ORIGIN);
  // Runs below the frame (y < 0 from the origin) but stays on the page...
  plot_pen(session_, 0.0F, 0.0F, PEN_UP);
  plot_pen(session_, 1.0F, -0.5F, PEN_DOWN);
  plot_pen(session_, 2.0F, -0.9F, PEN_DOWN);
  // ...then leaves it, runs wholly outside, and comes back.
  plot_pen(session_, 3.0F, -1.5F, PEN_DOWN);
  plot_pen(session_, 4.0F, -2.0F, PEN_DOWN);
  plot_pen(session_, 5.0F, -1.5F, PEN_DOWN);
  plot_pen(session_, 6.0F, 0.0F, PEN_DOWN);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  // On the page the vectors pass y 0.5 and 0.1 inside, then (3, 0.1)-(4, -0.5) is cut. The next
  // two lie wholly below the page, and (6, -0.5)-(7, 1) is cut again: two clipped, two
  // unplottable.
  EXPECT_EQ(last_page().clipped, 2);
  EXPECT_EQ(last_page().unplottable, 2);
  // The page record keeps the strokes as asked.
  EXPECT_EQ(last_page().strokes.size(), 6U);
  EXPECT_EQ(console_text(),
            " PLOT ERROR #5     2 CLIPPED VECTORS\n"
            " PLOT ERROR #4     2 UNPLOTTABLE VECTORS\n" +
                std::string(test::PAGE_SENT) + "\n");
}

TEST_F(ClippingTest, TextRunningOffThePageIsClippedToo) {
  plot_open(session_, PlotDevice(99, 99));
  // With no origin shift, six wide letters 0.2 high starting at x 7.5 run past the 8.25 edge,
  // while the record keeps them as one text item.
  plot_text(session_, 7.5F, 3.0F, 0.2F, "WWWWWW", 0.0F, 6);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  EXPECT_GT(last_page().clipped, 0);
  EXPECT_GT(last_page().unplottable, 0);
  EXPECT_EQ(last_page().texts.size(), 1U);
}

TEST_F(ClippingTest, PageLimitDropsFurtherVectorsAndIsReportedOnce) {
  plot_open(session_, PlotDevice(99, 99));
  plot_pen(session_, 1.0F, 1.0F, PEN_UP);
  // Alternating between x 2 and x 1 draws MAX_PAGE_VECTORS + 10 vectors, so the last ten are
  // dropped and the size message is printed once, before the page is sent.
  for (std::int32_t k = 0; k < MAX_PAGE_VECTORS + 10; ++k) {
    plot_pen(session_, k % 2 == 0 ? 2.0F : 1.0F, 1.0F, PEN_DOWN);
  }
  EXPECT_EQ(session_.device_vectors().size(), static_cast<std::size_t>(MAX_PAGE_VECTORS));
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  EXPECT_EQ(last_page().strokes.size(), static_cast<std::size_t>(MAX_PAGE_VECTORS));
  const std::string text = console_text();
  const std::string message = " PLOT ERROR #3 SIZE LIMIT EXCEEDED ON PLOT TEMPORARY FILE\n";
  ASSERT_NE(text.find(message), std::string::npos);
  EXPECT_EQ(text.find(message), text.rfind(message));
  ASSERT_NE(text.find(test::PAGE_SENT), std::string::npos);
  EXPECT_LT(text.find(message), text.find(test::PAGE_SENT));
}

}  // namespace
}  // namespace kaldor
