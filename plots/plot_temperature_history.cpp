// The temperature-history page: the temperature of every survey point at every sample of
// the run, against time.
#include "core/whole_numbers.h"
#include "plots/page_layout.h"
#include "plots/result_plots.h"
#include "plotting/plotting.h"

namespace kaldor {

void plot_temperature_history(PlotSession& session, const Survey& survey, float model_time,
                              const PlotDevice& device) {
  // The samples the record kept: every sample of the run, or for a long run samples spread
  // evenly over it, drawn equally spaced all the same.
  const SurveyRecord& record = survey.survey_record;
  const std::int32_t sample_count = record.kept_count(survey.sample_count);
  const auto survey_record = [&record](std::int32_t p, std::int32_t k) {
    return record.kept(p, k);
  };
  const std::int32_t survey_count = survey.survey_count;
  // 1. Range of the data: high never below 0, low never above 1000.
  float high = 0.0F;
  float low = 1000.0F;
  for (std::int32_t k = 1; k <= sample_count; ++k) {
    for (std::int32_t p = 1; p <= survey_count; ++p) {
      const float value = survey_record(p, k);
      if (value > high) high = value;
      if (value < low) low = value;
    }
  }

  // 2. Axis ends on multiples of 20 degrees, with at least 10 degrees to spare.
  const float top = 20.0F * (nearest_whole(high / 20.0F) + 1.0F);
  const float bottom = 20.0F * (nearest_whole(low / 20.0F) - 1.0F);
  const float degrees_per_inch = (top - bottom) / 4.0F;
  // 3. Six inches for the whole run.
  const float years_per_inch = model_time / 6.0F;

  // 4. Plot, font, origin 1 inch in from the page corner.
  open_plot_page(session, device);
  // 5. Title: the point's coordinates when there is one point.
  if (survey_count == 1) {
    plot_text(session, 1.5F, 4.2F, 0.14F, "TEMPERATURE AT (", 0.0F, 16);
    plot_number(session, CONTINUE, CONTINUE, 0.14F, survey.survey_x(1), 0.0F, 1);
    plot_text(session, CONTINUE, CONTINUE, 0.14F, ",", 0.0F, 1);
    plot_number(session, CONTINUE, CONTINUE, 0.14F, survey.survey_z(1), 0.0F, 1);
    plot_text(session, CONTINUE, CONTINUE, 0.14F, ") ", 0.0F, 2);
  } else {
    plot_text(session, 1.5F, 4.2F, 0.14F, "TEMPERATURE vs TIME", 0.0F, 19);
  }
  // 6. The two axes and the rest of the frame.
  draw_graph_frame(session, {"temperature (C)", 15, 4.0F, 90.0F, bottom, degrees_per_inch},
                   {"time (years)", -12, 6.0F, 0.0F, 0.0F, years_per_inch});

  // 7. One curve per point, samples equally spaced over the 6 inches. With several points
  //    each curve carries its number at sample sample_count / 2 (never reached with fewer
  //    than 4 samples), after which the pen goes back to the curve lifted.
  const std::int32_t label_sample = sample_count / 2;
  for (std::int32_t p = 1; p <= survey_count; ++p) {
    plot_pen(session, 0.0F, (survey_record(p, 1) - bottom) / degrees_per_inch, PEN_UP);
    for (std::int32_t k = 2; k <= sample_count; ++k) {
      const float x = static_cast<float>(k - 1) / static_cast<float>(sample_count - 1) * 6.0F;
      const float y = (survey_record(p, k) - bottom) / degrees_per_inch;
      plot_pen(session, x, y, PEN_DOWN);
      if (k == label_sample && survey_count != 1) {
        plot_number(session, x, y + 0.05F, 0.1F, static_cast<float>(p), 0.0F, -1);
        plot_pen(session, x, y, PEN_UP);
      }
    }
  }

  // 8. End of plot.
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

}  // namespace kaldor
