/*
 * Exercises plot_axis through the page record. The fixture's draw_axis opens a page, moves the
 * origin to (1, 1), sets an axis style, draws one axis at that origin and ends the plot; each test
 * then reads back the page's strokes and text items. The tests cover ticks at whole inches, the
 * tick count for lengths no page holds, and power-of-ten scaling of the numbers with the exponent
 * written after the label. They also cover the side chosen by the count's sign, the style
 * plot_open restores, and the values plot_axis_style replaces.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "plotting/number_format.h"
#include "plotting/page_record.h"
#include "plotting/plotting.h"
#include "plotting/stroke_font.h"
#include "recorded_pages.h"

namespace kaldor {
namespace {

class AxisTest : public test::RecordedPages {
 protected:
  // Draws one axis on a fresh page (origin at 1, 1) in the style the result plots use and
  // returns the page.
  const PageRecord& draw_axis(std::string_view label, std::int32_t count, float length, float angle,
                              float first, float step, float number_height = 0.07F) {
    plot_open(session_, PlotDevice(99, 99));
    plot_font(session_);
    // The axis is then drawn at (0, 0), so it starts one inch in from each page edge, which every
    // expected position below assumes.
    plot_pen(session_, 1.0F, 1.0F, PEN_UP_ORIGIN);
    // As the tests read it back: numbers number_height high, label 0.1, exponent 0.05, ticks 0.02
    // long and one decimal.
    plot_axis_style(session_, number_height, 0.1F, 0.05F, 0.02F, 1);
    plot_axis(session_, 0.0F, 0.0F, label, count, length, angle, first, step);
    plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
    return last_page();
  }

  static std::vector<std::string> texts_of(const PageRecord& page) {
    std::vector<std::string> texts;
    for (const TextItem& t : page.texts) texts.push_back(t.text);
    return texts;
  }
};

TEST_F(AxisTest, TicksStandAtEveryWholeInch) {
  struct Case {
    float length;
    std::size_t ticks;
  };
  // A tick stands at each whole inch from the start, so 4.5 inches give five ticks (0 to 4) and
  // half an inch gives only the first.
  for (const Case c : {Case{6.0F, 7}, Case{4.0F, 5}, Case{4.5F, 5}, Case{0.5F, 1}}) {
    const PageRecord& page = draw_axis("X", 1, c.length, 0.0F, 0.0F, 1.0F);
    // The axis line, then one stroke per tick.
    ASSERT_EQ(page.strokes.size(), c.ticks + 1) << "length " << c.length;
    EXPECT_FLOAT_EQ(page.strokes[0].x1 - page.strokes[0].x0, c.length);
    for (std::size_t k = 1; k < page.strokes.size(); ++k) {
      EXPECT_FLOAT_EQ(page.strokes[k].x0, 1.0F + static_cast<float>(k - 1));
      EXPECT_NEAR(page.strokes[k].y1 - page.strokes[k].y0, 0.02F, 1e-6);
    }
    EXPECT_EQ(page.texts.size(), c.ticks + 1);  // the numbers and the label
  }
}

TEST_F(AxisTest, LengthsNoPageHoldsGiveABoundedOrNoTickCount) {
  struct Case {
    float length;
    std::size_t ticks;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Negative and NaN lengths give no ticks and 1e30 is held to 1000 ticks, yet in each case the
  // axis line is still the first stroke.
  for (const Case c : {Case{-0.5F, 0}, Case{-3.0F, 0}, Case{nan, 0}, Case{1e30F, 1000}}) {
    const PageRecord& page = draw_axis("X", 1, c.length, 0.0F, 0.0F, 1.0F);
    ASSERT_EQ(page.strokes.size(), c.ticks + 1) << "length " << c.length;
  }
}

TEST_F(AxisTest, PowerOfTenScalingOfTheNumbers) {
  struct Case {
    float step;
    std::vector<std::string> texts;
  };
  // An axis of length 2 carries three numbers. Step 100 is divided by ten, giving 0.0, 10.0 and
  // 20.0, and the label gains "  *10" with the exponent "1" as a separate text. Step 98.9 stays
  // unscaled, 0.005 is multiplied by ten and -2500 is divided by a hundred.
  const Case cases[] = {
      {100.0F, {"0.0", "10.0", "20.0", "DEPTH  *10", "1"}},
      {99.0F, {"0.0", "9.9", "19.8", "DEPTH  *10", "1"}},
      {98.9F, {"0.0", "98.9", "197.8", "DEPTH"}},
      {0.005F, {"0.0", "0.1", "0.1", "DEPTH  *10", "-1"}},
      {0.01F, {"0.0", "0.0", "0.0", "DEPTH"}},
      {-2500.0F, {"0.0", "-25.0", "-50.0", "DEPTH  *10", "2"}},
      {0.0F, {"0.0", "0.0", "0.0", "DEPTH"}},
  };
  for (const Case& c : cases) {
    const float length = c.step == 0.005F ? 3.0F : 2.0F;
    std::vector<std::string> texts = texts_of(draw_axis("DEPTH", 5, length, 0.0F, 0.0F, c.step));
    if (c.step == 0.005F) texts.erase(texts.begin() + 3);  // keep the table short: 0.15 -> 0.2
    EXPECT_EQ(texts, c.texts) << "step " << c.step;
  }
  // The exponent changes between 98.9 and 99 and between 0.0099 and 0.01, and a step of a million
  // is scaled only by ten to the 5.
  EXPECT_EQ(axis_scale_exponent(99.0F), 1);
  EXPECT_EQ(axis_scale_exponent(98.9F), 0);
  EXPECT_EQ(axis_scale_exponent(0.005F), -1);
  EXPECT_EQ(axis_scale_exponent(0.01F), 0);
  EXPECT_EQ(axis_scale_exponent(0.0099F), -1);
  EXPECT_EQ(axis_scale_exponent(1.0e6F), 5);
}

TEST_F(AxisTest, ScaledNumbersStartFromTheScaledFirstValue) {
  // Exponent 1 scales the first value too: 500, 750 and 1000 become 50.0, 75.0 and 100.0.
  const PageRecord& page = draw_axis("T", 1, 2.0F, 0.0F, 500.0F, 250.0F);
  EXPECT_EQ(texts_of(page), (std::vector<std::string>{"50.0", "75.0", "100.0", "T  *10", "1"}));
  // The exponent is smaller and raised above the label line.
  const TextItem& label = page.texts[3];
  const TextItem& exponent = page.texts[4];
  EXPECT_FLOAT_EQ(exponent.height, 0.05F);
  EXPECT_GT(exponent.y, label.y);
  // The exponent begins where the label ends, measured at the label's height of 0.1.
  EXPECT_NEAR(exponent.x, label.x + stroke_text_width(label.text, 0.1F), 1e-5);
}

TEST_F(AxisTest, CountSignChoosesTheSideOfTicksNumbersAndLabel) {
  // Horizontal axis at y = 1 on the page.
  const PageRecord& below = draw_axis("YEARS", -5, 4.0F, 0.0F, 0.0F, 1.0F);
  // A negative count puts the ticks below a horizontal axis, then the numbers, then the label
  // farther out still.
  EXPECT_LT(below.strokes[1].y1, 1.0F);
  EXPECT_LT(below.texts.front().y + 0.07F, 1.0F);  // numbers' tops below the axis
  EXPECT_LT(below.texts.back().y + 0.1F, below.texts.front().y);
  const PageRecord& above = draw_axis("YEARS", 5, 4.0F, 0.0F, 0.0F, 1.0F);
  EXPECT_GT(above.strokes[1].y1, 1.0F);
  EXPECT_GT(above.texts.front().y, 1.0F);
  EXPECT_GT(above.texts.back().y, above.texts.front().y + 0.07F);

  // Vertical axis at x = 1: a positive count puts everything to its left, reading upwards.
  const PageRecord& left = draw_axis("DEPTH", 5, 3.0F, 90.0F, 0.0F, 1.0F);
  // On a vertical axis a positive count puts the ticks and all text on the left, turned 90
  // degrees.
  EXPECT_LT(left.strokes[1].x1, 1.0F);
  for (const TextItem& t : left.texts) {
    EXPECT_LT(t.x, 1.0F);
    EXPECT_FLOAT_EQ(t.angle, 90.0F);
  }
  // The label is outermost, and since the axis runs from y 1 to 4 its centre along the axis sits
  // at 2.5.
  const TextItem& label = left.texts.back();
  EXPECT_LT(label.x, left.texts.front().x);
  // Centred along the axis.
  EXPECT_NEAR(label.y + stroke_text_width("DEPTH", 0.1F) / 2.0F, 2.5F, 1e-5);
  const PageRecord& right = draw_axis("DEPTH", -5, 3.0F, 90.0F, 0.0F, 1.0F);
  for (const TextItem& t : right.texts) EXPECT_GT(t.x, 1.0F);
}

TEST_F(AxisTest, NoNumbersAndNoExponentWithoutNumberHeight) {
  // Number height 0 drops both the numbers and the exponent even for step 100, leaving the axis
  // line and three ticks.
  const PageRecord& page = draw_axis("DEPTH", 5, 2.0F, 0.0F, 0.0F, 100.0F, 0.0F);
  EXPECT_EQ(texts_of(page), std::vector<std::string>{"DEPTH"});
  EXPECT_EQ(page.strokes.size(), 4U);
}

TEST_F(AxisTest, OpenResetsTheStyleAndStyleReplacesNonPositiveValues) {
  plot_open(session_, PlotDevice(99, 99));
  plot_axis(session_, 1.0F, 1.0F, "L", 1, 1.0F, 0.0F, 0.0F, 1.0F);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  // Default style: numbers 0.2222 high with 2 decimals, ticks 0.1111.
  ASSERT_EQ(last_page().texts.size(), 3U);
  EXPECT_EQ(last_page().texts[0].text, "0.00");
  EXPECT_FLOAT_EQ(last_page().texts[0].height, 0.2222F);
  EXPECT_FLOAT_EQ(last_page().texts[2].height, 0.2222F);
  EXPECT_NEAR(last_page().strokes[1].y1 - last_page().strokes[1].y0, 0.1111F, 1e-6);

  plot_open(session_, PlotDevice(99, 99));
  // Zero or negative values are replaced: label height becomes 0.2222, exponent height 0.1111 and
  // tick length 0. With 0 decimals the numbers end in a bare point, and step 100 still adds the
  // exponent, making four texts.
  plot_axis_style(session_, 0.1F, 0.0F, -1.0F, -0.5F, 0);
  plot_axis(session_, 1.0F, 1.0F, "L", 1, 1.0F, 0.0F, 0.0F, 100.0F);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  const PageRecord& page = last_page();
  ASSERT_EQ(page.texts.size(), 4U);
  EXPECT_EQ(page.texts[0].text, "0.");
  EXPECT_FLOAT_EQ(page.texts[2].height, 0.2222F);           // label
  EXPECT_FLOAT_EQ(page.texts[3].height, 0.1111F);           // exponent
  EXPECT_FLOAT_EQ(page.strokes[1].y1, page.strokes[1].y0);  // tick length 0
}

}  // namespace
}  // namespace kaldor
