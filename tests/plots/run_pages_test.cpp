// The pages of a run: their numbers in the order run mode draws them, their kinds by name,
// and the plots of a run that asks for every one.
#include "plots/run_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_state.h"
#include "plot_fixtures.h"
#include "plotting/device_codes.h"
#include "plotting/page_sink.h"
#include "plotting/plot_session.h"

namespace kaldor {
namespace {

// Sets only the flow choice and the heat-flow flag; every other RunPlots member keeps its default.
RunPlots plots_of(FlowPlots flow, bool heat_flow) {
  RunPlots plots;
  plots.flow_plots = flow;
  plots.heat_flow_plot = heat_flow;
  return plots;
}

// run_page_number takes the plots, whether a history page follows, the interval count (3 here),
// the page kind and the interval k, and returns the 1-based page position. With every plot there
// are four pages per interval, so the velocities of interval 2 are 4 + 3 = 7 and the heat flow of
// interval 3 is 8 + 4 = 12, with the history at 13. With no flow plots there are two pages per
// interval, so the temperatures of interval 2 are page 3 and the history is 2 × 3 + 1 = 7.
TEST(RunPageNumber, CountsThePagesOfEachIntervalInTheirOrder) {
  struct Case {
    FlowPlots flow;
    bool heat_flow;
    bool history;
    RunPage page;
    std::int32_t k;
    std::int32_t number;  // 0: the run draws no such page
  };
  // Three intervals.
  const Case cases[] = {
      // Every plot: four pages an interval, the history after the twelfth.
      {FlowPlots::both, true, true, RunPage::temperatures, 1, 1},
      {FlowPlots::both, true, true, RunPage::stream_lines, 1, 2},
      {FlowPlots::both, true, true, RunPage::velocities, 2, 7},
      {FlowPlots::both, true, true, RunPage::heat_flow, 3, 12},
      {FlowPlots::both, true, true, RunPage::history, 3, 13},
      // No flow plots (an impermeable section): the isotherms and the heat flow.
      {FlowPlots::neither, true, true, RunPage::temperatures, 2, 3},
      {FlowPlots::neither, true, true, RunPage::heat_flow, 2, 4},
      {FlowPlots::neither, true, true, RunPage::stream_lines, 2, 0},
      {FlowPlots::neither, true, true, RunPage::history, 1, 7},
      // One flow plot, no heat flow.
      {FlowPlots::stream_lines, false, false, RunPage::stream_lines, 3, 6},
      {FlowPlots::stream_lines, false, false, RunPage::velocities, 1, 0},
      {FlowPlots::velocities, false, false, RunPage::velocities, 2, 4},
      {FlowPlots::velocities, false, false, RunPage::heat_flow, 2, 0},
      // No survey: no history; intervals the run does not have.
      {FlowPlots::both, true, false, RunPage::history, 3, 0},
      {FlowPlots::both, true, true, RunPage::temperatures, 0, 0},
      {FlowPlots::both, true, true, RunPage::temperatures, 4, 0},
  };
  for (const Case& c : cases) {
    // The 3 is the run's interval count, so k = 0 and k = 4 fall outside it and give 0.
    EXPECT_EQ(run_page_number(plots_of(c.flow, c.heat_flow), c.history, 3, c.page, c.k), c.number)
        << "page " << run_page_kind(c.page) << " of interval " << c.k << ", flow plots "
        << static_cast<int>(c.flow) << (c.heat_flow ? " with" : " without") << " heat flow";
  }
}

// Each kind must round-trip: run_page_kind names it and run_page_named maps the name back.
TEST(RunPageKind, NamesEachPageAsItsFilesDo) {
  const std::pair<RunPage, std::string_view> pages[] = {{RunPage::temperatures, "temperatures"},
                                                        {RunPage::stream_lines, "streamlines"},
                                                        {RunPage::velocities, "velocities"},
                                                        {RunPage::heat_flow, "heatflow"},
                                                        {RunPage::history, "history"}};
  for (const auto& [page, kind] : pages) {
    EXPECT_EQ(run_page_kind(page), kind);
    EXPECT_EQ(run_page_named(kind), page) << kind;
  }
  // Names match exactly. An empty name, a synonym, different capitals or an underscore all give
  // nullopt.
  for (const std::string_view other : {"", "isotherms", "Temperatures", "heat_flow", "page"}) {
    EXPECT_EQ(run_page_named(other), std::nullopt) << other;
  }
}

// A nonzero permeability gives both flow plots and zero gives neither. The heat-flow plot is on in
// both cases.
TEST(EveryRunPlot, DrawsTheFlowOnlyWhereThereIsOne) {
  auto model = std::make_unique<ModelState>();
  model->section.permeability = 3.0e-12F;
  RunPlots plots = every_run_plot(*model);
  EXPECT_EQ(plots.flow_plots, FlowPlots::both);
  EXPECT_TRUE(plots.heat_flow_plot);
  model->section.permeability = 0.0F;
  plots = every_run_plot(*model);
  EXPECT_EQ(plots.flow_plots, FlowPlots::neither);
  EXPECT_TRUE(plots.heat_flow_plot);
}

// The kinds of the pages sent, in order.
class KindSink : public PageSink {
 public:
  // Messages and notes are dropped; each send appends only the page's kind, so kinds lists the
  // pages in the order they were sent.
  void message(std::string_view /*text*/) override {}
  void note(std::string_view /*text*/) override {}
  void send(const PageRecord& page, const std::vector<Stroke>& /*vectors*/,
            const PlotDevice& /*device*/) override {
    kinds.push_back(page.kind);
  }
  std::vector<std::string> kinds;
};

// Each of the eight flow and heat-flow combinations draws two intervals, at times 100 and 200,
// into a fresh sink and session.
TEST(PlotInterval, DrawsThePagesInTheOrderTheirNumbersCount) {
  auto model = std::make_unique<ModelState>();
  model->section = test::section_km(20.0F, 5.0F);
  model->section.permeability = 3.0e-12F;
  model->layers.layer_count = 1;
  model->layers.layer_base_depth(1) = model->section.section_depth;
  model->layers.layer_conductivity(1) = 0.006F;
  const PlotDevice screen(DEVICE_COLOUR_SCREEN, DEVICE_COLOUR_SCREEN);
  for (const FlowPlots flow :
       {FlowPlots::both, FlowPlots::neither, FlowPlots::stream_lines, FlowPlots::velocities}) {
    for (const bool heat_flow : {true, false}) {
      const RunPlots plots = plots_of(flow, heat_flow);
      KindSink sink;
      PlotSession session(sink);
      plot_interval(session, plots, screen, *model, 100.0F);
      plot_interval(session, plots, screen, *model, 200.0F);
      // Each page drawn sits at its number; no other page has one.
      std::vector<std::string> numbered(sink.kinds.size());
      // The expected list is built by putting each kind at index number - 1. A number beyond the
      // pages sent fails the ASSERT_LE, and a page sent with no number leaves an empty string that
      // cannot match its kind.
      for (std::int32_t k = 1; k <= 2; ++k) {
        for (const RunPage page : {RunPage::temperatures, RunPage::stream_lines,
                                   RunPage::velocities, RunPage::heat_flow}) {
          // History is false and the interval count is 2, matching the two plot_interval calls,
          // which draw only interval pages.
          const std::int32_t number = run_page_number(plots, false, 2, page, k);
          if (number == 0) continue;
          ASSERT_LE(static_cast<std::size_t>(number), numbered.size());
          numbered[static_cast<std::size_t>(number - 1)] = run_page_kind(page);
        }
      }
      // Equality checks both the count of pages and the order of their kinds against the
      // numbering.
      EXPECT_EQ(numbered, sink.kinds) << "flow plots " << static_cast<int>(flow)
                                      << (heat_flow ? " with" : " without") << " heat flow";
    }
  }
}

}  // namespace
}  // namespace kaldor
