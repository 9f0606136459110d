// Values at the edge of what a float holds, as a hand-edited results file or an extreme
// answer brings them: each plot either refuses with a message that names the value or draws
// its page, never converting an out-of-range real to an integer. The sanitizer build
// checks the conversions; these tests check the messages and the pages.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/errors.h"
#include "page_checks.h"
#include "plot_fixtures.h"
#include "plots/result_plots.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

class ExtremeValuesTest : public RecordedPages {};

// The message of the KaldorError that draw() throws, or "" when it draws its page.
template <typename Draw>
std::string refusal(Draw draw) {
  try {
    draw();
  } catch (const KaldorError& e) {
    return e.what();
  }
  return "";
}

TEST(StreamLineShiftExtremes, SameShiftAsThroughAnIntegerWhereverAnIntegerHoldsTheCount) {
  struct Case {
    float lowest;
    float interval;
  };
  // Quotients from below 1 to just under 2^31, where the float spacing exceeds 1.
  const Case cases[] = {{-0.004F, 0.01F},     {-0.37F, 0.01F},      {-123.456F, 0.01F},
                        {-16777217.0F, 1.0F}, {-3.0e9F, 2.0F},      {-2.1e9F, 1.0F},
                        {-5.0F, -0.01F},      {-1.0e-30F, 1.0e-30F}};
  for (const Case& c : cases) {
    const Field psi =
        make_field([&](std::int32_t i, std::int32_t) { return i == 7 ? c.lowest : 0.0F; });
    const auto whole = static_cast<std::int32_t>(-c.lowest / c.interval);
    const float expected = static_cast<float>(whole + 1) * c.interval + c.interval / 2.0F;
    EXPECT_EQ(stream_line_shift(psi, c.interval), expected) << c.lowest << " / " << c.interval;
  }
}

TEST_F(ExtremeValuesTest, StreamLinesOfAnIntervalTooSmallForTheFieldAreRefusedByValue) {
  // Down to -3000 cm2/s, as a results file may hold: with an interval of 1e-36 the count of
  // whole intervals is beyond the largest float, and so is the shift.
  const Field deep =
      make_field([](std::int32_t i, std::int32_t j) { return static_cast<float>(i - j) * 100.0F; });
  EXPECT_EQ(refusal([&] {
              plot_stream_lines(session_, deep, 100.0F, section_km(30.0F, 10.0F), 1e-36F, SCREEN,
                                Anomaly{});
            }),
            "a stream-line contour interval of 1e-36 is too small for a stream function "
            "reaching -3000; choose a larger interval");
  EXPECT_FALSE(session_.plot_open());
  // Down to -0.3 with an interval of 1e-30: 3e29 whole intervals, more than any integer
  // holds, but a finite shift; the page is drawn.
  const Field shallow =
      make_field([](std::int32_t i, std::int32_t j) { return static_cast<float>(i - j) * 0.01F; });
  EXPECT_EQ(refusal([&] {
              plot_stream_lines(session_, shallow, 100.0F, section_km(30.0F, 10.0F), 1e-30F, SCREEN,
                                Anomaly{});
            }),
            "");
  EXPECT_FALSE(last_page().strokes.empty());
}

TEST_F(ExtremeValuesTest, HeatFlowBeyondTheLargestFloatIsRefusedNamingTheColumn) {
  // 3E38 degrees just below the surface of column 5, with a conductivity of 1e12 (a typed
  // 1e15 thousandths): the heat flow is infinite there.
  const Field hot = make_field([](std::int32_t i, std::int32_t j) {
    return i == 5 && j == 2 ? 3e38F : 100.0F * static_cast<float>(j - 1);
  });
  EXPECT_EQ(refusal([&] {
              plot_surface_heat_flow(session_, hot, 100.0F, section_km(30.0F, 10.0F), 1e12F,
                                     SCREEN);
            }),
            "the surface heat flow of column 5 is inf HFU, too large to plot (surface "
            "conductivity 1e+12 cal/(cm s C))");
  EXPECT_FALSE(session_.plot_open());
}

TEST_F(ExtremeValuesTest, HeatFlowFarAboveAnyIntegerStillDrawsItsAxisAndCurve) {
  // 100 degrees per node with a conductivity of 1e12: about 3e16 HFU, an axis top no 32-bit
  // integer holds.
  const Field warm =
      make_field([](std::int32_t, std::int32_t j) { return 100.0F * static_cast<float>(j - 1); });
  ASSERT_EQ(refusal([&] {
              plot_surface_heat_flow(session_, warm, 100.0F, section_km(30.0F, 10.0F), 1e12F,
                                     SCREEN);
            }),
            "");
  const std::vector<Stroke>& strokes = last_page().strokes;
  ASSERT_GE(strokes.size(), 31U);
  // The flat curve lies at the maximum, which sits just below the axis top of 4 inches.
  const Stroke& last = strokes.back();
  EXPECT_GT(last.y1 - ORIGIN, 3.9F);
  EXPECT_LE(last.y1 - ORIGIN, 4.0F);
}

TEST_F(ExtremeValuesTest, VelocitiesOfStreamFunctionValuesNearTheLargestFloatAreRefused) {
  // Neighbouring values of opposite sign near the largest float: their difference is
  // infinite, and so is the largest speed.
  const Field psi = make_field([](std::int32_t i, std::int32_t) {
    return (i / 2) % 2 == 0 ? 3e38F : -3e38F;  // columns i - 1 and i + 1 of opposite sign
  });
  EXPECT_EQ(refusal([&] {
              plot_velocities(session_, psi, 100.0F, section_km(30.0F, 10.0F), SCREEN, Anomaly{});
            }),
            "the fluid velocity reaches inf cm/yr, too large to plot (stream-function values "
            "too large)");
  EXPECT_FALSE(session_.plot_open());
  // 3E15 at one column, 0 elsewhere: about 5E17 cm/yr, far beyond any integer, is written
  // with its power of ten.
  const Field steep =
      make_field([](std::int32_t i, std::int32_t) { return i == 16 ? 3e15F : 0.0F; });
  ASSERT_EQ(refusal([&] {
              plot_velocities(session_, steep, 100.0F, section_km(30.0F, 10.0F), SCREEN, Anomaly{});
            }),
            "");
  const std::vector<std::string> texts = texts_of(last_page());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "17"), texts.end());
}

}  // namespace
}  // namespace kaldor::test
