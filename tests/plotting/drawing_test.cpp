/*
 * Tests pen moves, text placement and the page record. open_page opens a plot, loads the font and
 * moves the origin to (1, 1); each test then draws, ends the plot and reads last_page(). A
 * coordinate of 999 continues text from where the previous text ended, with x and y handled
 * separately, and text width comes from stroke_text_width.
 */
#include <gtest/gtest.h>

#include <string>

#include "plotting/page_record.h"
#include "plotting/plotting.h"
#include "plotting/stroke_font.h"
#include "recorded_pages.h"

namespace kaldor {
namespace {

using DrawingTest = test::RecordedPages;

void open_page(PlotSession& session, std::int32_t device = 99) {
  plot_open(session, PlotDevice(device, device));
  plot_font(session);
  plot_pen(session, 1.0F, 1.0F, PEN_UP_ORIGIN);
}

TEST_F(DrawingTest, LineFromShiftedOriginEndsSevenInchesRight) {
  open_page(session_);
  // Six inches from the origin at x = 1 ends at x = 7.
  plot_pen(session_, 6.0F, 0.0F, PEN_DOWN);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  ASSERT_EQ(last_page().strokes.size(), 1U);
  const Stroke& s = last_page().strokes[0];
  EXPECT_FLOAT_EQ(s.x0, 1.0F);
  EXPECT_FLOAT_EQ(s.y0, 1.0F);
  EXPECT_FLOAT_EQ(s.x1, 7.0F);
  EXPECT_FLOAT_EQ(s.y1, 1.0F);
  EXPECT_EQ(last_page().device, 99);
}

TEST_F(DrawingTest, PenCodesMoveDrawAndShiftTheOrigin) {
  open_page(session_);
  plot_pen(session_, 1.0F, 0.0F, PEN_DOWN_ORIGIN);  // draws (1,1)-(2,1), origin now (2,1)
  plot_pen(session_, 0.0F, 1.0F, PEN_UP);           // pen to (2,2)
  plot_pen(session_, 1.0F, 1.0F, PEN_DOWN);         // draws (2,2)-(3,2)
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  // The pen-up move makes no stroke, so the record holds two lines, each written with four
  // decimals.
  EXPECT_EQ(to_text(last_page()),
            "stroke 1.0000 1.0000 2.0000 1.0000\n"
            "stroke 2.0000 2.0000 3.0000 2.0000\n");
}

TEST_F(DrawingTest, TitleTextNumberTextContinueOnOneLine) {
  open_page(session_);
  // Text at (1.2, 4.2) lands at (2.2, 5.2). Giving 999 for x and y then starts each later item at
  // the end of the one before, and decimals -1 writes 2500 with no point.
  plot_text(session_, 1.2F, 4.2F, 0.14F, "SURFACE HEAT FLOW AFTER ", 0.0F, 24);
  plot_number(session_, 999.0F, 999.0F, 0.14F, 2500.0F, 0.0F, -1);
  plot_text(session_, 999.0F, 999.0F, 0.14F, " YEARS", 0.0F, 6);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  const auto& texts = last_page().texts;
  ASSERT_EQ(texts.size(), 3U);
  EXPECT_EQ(texts[0].text, "SURFACE HEAT FLOW AFTER ");
  EXPECT_EQ(texts[1].text, "2500");
  EXPECT_EQ(texts[2].text, " YEARS");
  EXPECT_FLOAT_EQ(texts[0].x, 2.2F);
  const float first_end = 2.2F + stroke_text_width(texts[0].text, 0.14F);
  EXPECT_NEAR(texts[1].x, first_end, 1e-5);
  EXPECT_NEAR(texts[2].x, first_end + stroke_text_width("2500", 0.14F), 1e-5);
  for (const TextItem& t : texts) EXPECT_FLOAT_EQ(t.y, 5.2F);
}

TEST_F(DrawingTest, ContinuationTreatsXAndYSeparately) {
  open_page(session_);
  // "AB" starts at page x 1. "C" continues x from the end of "AB" but takes y 3.1, which is 4.1 on
  // the page. "D" takes x 2, which is 3 on the page, and keeps y 4.1.
  plot_text(session_, 0.0F, 0.0F, 0.1F, "AB", 0.0F, 2);
  plot_text(session_, 999.0F, 3.1F, 0.1F, "C", 0.0F, 1);
  plot_text(session_, 2.0F, 999.0F, 0.1F, "D", 0.0F, 1);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  const auto& texts = last_page().texts;
  ASSERT_EQ(texts.size(), 3U);
  EXPECT_NEAR(texts[1].x, 1.0F + stroke_text_width("AB", 0.1F), 1e-5);
  EXPECT_FLOAT_EQ(texts[1].y, 4.1F);
  EXPECT_FLOAT_EQ(texts[2].x, 3.0F);
  EXPECT_FLOAT_EQ(texts[2].y, 4.1F);
}

TEST_F(DrawingTest, TextDrawsOnlyCountCharacters) {
  open_page(session_);
  // A count below the string's length cuts the string, while a count beyond it keeps the whole
  // string.
  plot_text(session_, 0.0F, 0.0F, 0.1F, "TEMPERATURE", 0.0F, 4);
  plot_text(session_, 0.0F, 1.0F, 0.1F, "AB", 0.0F, 10);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  ASSERT_EQ(last_page().texts.size(), 2U);
  EXPECT_EQ(last_page().texts[0].text, "TEMP");
  EXPECT_EQ(last_page().texts[1].text, "AB");
}

TEST_F(DrawingTest, TextWidthFollowsTheGlyphAdvances) {
  // Capital height is the text height: a wide and a narrow letter keep their proportions,
  // and widths add up.
  const float w = stroke_text_width("W", 0.21F);
  const float i = stroke_text_width("I", 0.21F);
  EXPECT_GT(w, 2.0F * i);
  EXPECT_FLOAT_EQ(stroke_text_width("WI", 0.21F), w + i);
  EXPECT_FLOAT_EQ(stroke_text_width("WI", 0.42F), 2.0F * (w + i));
  EXPECT_FLOAT_EQ(stroke_text_width("", 0.2F), 0.0F);
}

TEST_F(DrawingTest, NothingIsRecordedOutsideAnOpenPlot) {
  // Without plot_open these calls record nothing and ending the plot sends no page, so the console
  // stays empty.
  plot_pen(session_, 1.0F, 1.0F, PEN_DOWN);
  plot_text(session_, 1.0F, 1.0F, 0.1F, "X", 0.0F, 1);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  EXPECT_TRUE(last_page().strokes.empty());
  EXPECT_TRUE(last_page().texts.empty());
  EXPECT_EQ(console_text(), "");
}

}  // namespace
}  // namespace kaldor
