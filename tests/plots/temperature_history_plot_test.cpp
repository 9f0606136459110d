// The temperature history page: titles, the rounded temperature axis, the curves and the
// point numbers written on them.
#include <string>
#include <vector>

#include "page_checks.h"
#include "plot_fixtures.h"
#include "plots/result_plots.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

class TemperatureHistoryPlotTest : public RecordedPages {
 protected:
  // samples[p][k]: point p + 1 in sample k + 1.
  void draw(const std::vector<std::vector<float>>& samples, float model_time = 1000.0F) {
    const auto points = static_cast<std::int32_t>(samples.size());
    const auto count = static_cast<std::int32_t>(samples[0].size());
    Survey survey;
    survey.record_history = true;
    survey.survey_count = points;
    survey.sample_count = count;
    survey.survey_record.resize(count);
    for (std::int32_t p = 1; p <= points; ++p) {
      for (std::int32_t k = 1; k <= count; ++k) {
        survey.survey_record(p, k) =
            samples[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(k - 1)];
      }
    }
    survey.survey_x(1) = 150.0F;
    survey.survey_z(1) = 20.0F;
    plot_temperature_history(session_, survey, model_time, SCREEN);
  }

  // Tick numbers of the temperature axis, bottom first.
  std::vector<std::string> temperature_numbers() {
    std::vector<std::string> numbers;
    for (const TextItem& t : last_page().texts) {
      if (t.height == 0.07F && t.angle == 90.0F) numbers.push_back(t.text);
    }
    return numbers;
  }

  // The point numbers written on the curves (the time axis label, as high, lies below).
  std::vector<TextItem> curve_labels() {
    std::vector<TextItem> labels;
    for (const TextItem& t : last_page().texts) {
      if (t.height == 0.1F && t.angle == 0.0F && t.y > ORIGIN) labels.push_back(t);
    }
    return labels;
  }
};

TEST_F(TemperatureHistoryPlotTest, OnePointIsNamedByItsCoordinatesAndCarriesNoNumber) {
  draw({{20.0F, 40.0F, 60.0F, 80.0F, 100.0F, 120.0F}});
  const std::vector<TextItem>& texts = last_page().texts;
  ASSERT_GE(texts.size(), 5U);
  const std::vector<std::string> title = {"TEMPERATURE AT (", "150.0", ",", "20.0", ") "};
  for (std::size_t n = 0; n < title.size(); ++n) {
    EXPECT_EQ(texts[n].text, title[n]);
    EXPECT_FLOAT_EQ(texts[n].height, 0.14F);
    if (n > 0) expect_continues(texts[n - 1], texts[n]);
  }
  EXPECT_NEAR(texts[0].x, ORIGIN + 1.5F, TOLERANCE);
  EXPECT_NEAR(texts[0].y, ORIGIN + 4.2F, TOLERANCE);
  EXPECT_TRUE(curve_labels().empty());
}

TEST_F(TemperatureHistoryPlotTest, SeveralPointsAreNumberedHalfWayAlongTheirCurves) {
  // Nine samples: numbers at sample 4, 3/8 of the way along the 6 inches.
  draw({{10, 20, 30, 40, 50, 60, 70, 80, 90},
        {100, 110, 120, 130, 140, 150, 160, 170, 180},
        {200, 190, 180, 170, 160, 150, 140, 130, 120}});
  EXPECT_EQ(last_page().texts[0].text, "TEMPERATURE vs TIME");
  // Data 10..200: bottom 0, top 220, 55 degrees per inch.
  const std::vector<std::string> numbers = temperature_numbers();
  ASSERT_EQ(numbers.size(), 5U);
  EXPECT_EQ(numbers.front(), "0.0");
  EXPECT_EQ(numbers.back(), "220.0");

  const std::vector<TextItem> labels = curve_labels();
  ASSERT_EQ(labels.size(), 3U);
  const float at_sample_four[] = {40.0F, 130.0F, 170.0F};
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(labels[p].text, std::to_string(p + 1));
    EXPECT_NEAR(labels[p].x, ORIGIN + 3.0F / 8.0F * 6.0F, TOLERANCE);
    EXPECT_NEAR(labels[p].y, ORIGIN + at_sample_four[p] / 55.0F + 0.05F, TOLERANCE);
  }

  // The curves: eight strokes each, the first from sample 1, the fourth resuming at the
  // labelled point (the pen went back to the curve after the number).
  const std::vector<Stroke>& strokes = last_page().strokes;
  ASSERT_GE(strokes.size(), 24U);
  const std::vector<Stroke> curves(strokes.end() - 24, strokes.end());
  for (std::size_t p = 0; p < 3; ++p) {
    const Stroke& first = curves[8 * p];
    EXPECT_NEAR(first.x0, ORIGIN, TOLERANCE);
    EXPECT_NEAR(first.x1, ORIGIN + 0.75F, TOLERANCE);
    const Stroke& resumed = curves[8 * p + 3];
    EXPECT_NEAR(resumed.x0, ORIGIN + 2.25F, TOLERANCE);
    EXPECT_NEAR(resumed.y0, ORIGIN + at_sample_four[p] / 55.0F, TOLERANCE);
    EXPECT_NEAR(curves[8 * p + 7].x1, ORIGIN + 6.0F, TOLERANCE);
  }
}

TEST_F(TemperatureHistoryPlotTest, PointNumbersNeedAtLeastFourSamples) {
  // sample_count / 2 is sample 1 for 2 and 3 samples, which the drawing loop never visits.
  for (std::size_t samples : {2U, 3U}) {
    SCOPED_TRACE(samples);
    draw({std::vector<float>(samples, 50.0F), std::vector<float>(samples, 60.0F)});
    EXPECT_TRUE(curve_labels().empty());
  }
  draw({{50, 51, 52, 53}, {60, 61, 62, 63}});
  const std::vector<TextItem> labels = curve_labels();
  ASSERT_EQ(labels.size(), 2U);
  EXPECT_NEAR(labels[0].x, ORIGIN + 2.0F, TOLERANCE);
}

struct AxisRangeCase {
  std::vector<float> samples;
  const char* bottom;
  const char* top;
};

TEST_F(TemperatureHistoryPlotTest, AxisEndsAreRoundedMultiplesOfTwenty) {
  // top = 20 (round(high / 20) + 1), bottom = 20 (round(low / 20) - 1), rounding halves
  // away from 0;
  // high starts at 0 and low at 1000.
  const std::vector<AxisRangeCase> cases = {
      {{0.0F, 4.0F, 10.0F}, "-20.0", "40.0"},   // round(0.5) = 1
      {{0.0F, 30.0F}, "-20.0", "60.0"},         // round(1.5) = 2
      {{0.0F, 29.0F}, "-20.0", "40.0"},         // round(1.45) = 1
      {{-10.0F, 5.0F}, "-40.0", "20.0"},        // round(-0.5) = -1
      {{-5.0F, -2.0F}, "-20.0", "20.0"},        // high stays 0
      {{1200.0F, 1300.0F}, "980.0", "1320.0"},  // low stays 1000
  };
  for (const AxisRangeCase& c : cases) {
    SCOPED_TRACE(c.top);
    draw({c.samples});
    const std::vector<std::string> numbers = temperature_numbers();
    ASSERT_EQ(numbers.size(), 5U);
    EXPECT_EQ(numbers.front(), c.bottom);
    EXPECT_EQ(numbers.back(), c.top);
  }
}

TEST_F(TemperatureHistoryPlotTest, ALongRunIsDrawnFromItsEvenlySpreadSamplesOverTheWholeRun) {
  // Ten points over 3 intervals of 10,000 sub-steps, rising linearly in time from 20 + p to
  // 80 + p degrees: the page draws 10,000 strokes per curve, from 0 to 6 inches, each point
  // on the straight line of its time, and keeps within the page's vector limit.
  const std::int32_t samples = 1 + 3 * 10000;
  Survey survey;
  survey.record_history = true;
  survey.survey_count = MAX_SURVEY_POINTS;
  survey.survey_record.resize(samples);
  for (std::int32_t s = 1; s <= samples; ++s) {
    const float t = static_cast<float>(s - 1) / static_cast<float>(samples - 1);
    for (std::int32_t p = 1; p <= MAX_SURVEY_POINTS; ++p) {
      survey.survey_record(p, s) = 20.0F + static_cast<float>(p) + 60.0F * t;
    }
  }
  survey.sample_count = samples;
  plot_temperature_history(session_, survey, 3000.0F, SCREEN);
  EXPECT_EQ(console_text().find("PLOT ERROR"), std::string::npos) << console_text();

  // Axis from 0 to 120 degrees: 30 degrees per inch. The last point's curve is drawn last.
  const std::vector<Stroke>& strokes = last_page().strokes;
  const std::size_t per_curve = MAX_KEPT_SAMPLES - 1;
  ASSERT_GT(strokes.size(), per_curve);
  const std::vector<Stroke> last_curve(strokes.end() - per_curve, strokes.end());
  EXPECT_NEAR(last_curve.front().x0, ORIGIN, TOLERANCE);
  EXPECT_NEAR(last_curve.back().x1, ORIGIN + 6.0F, TOLERANCE);
  for (const Stroke& stroke : last_curve) {
    const float x = stroke.x1 - ORIGIN;
    const float on_line = (30.0F + 60.0F * x / 6.0F) / 30.0F;
    ASSERT_NEAR(stroke.y1 - ORIGIN, on_line, 0.001F) << "at x " << x;
  }
}

}  // namespace
}  // namespace kaldor::test
