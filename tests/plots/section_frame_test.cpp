// The section frame, its distance and depth numbers, and the anomaly outline.
#include "plots/section_frame.h"

#include <string>
#include <vector>

#include "page_checks.h"
#include "plot_fixtures.h"
#include "plotting/plotting.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

class SectionFrameTest : public RecordedPages {};

// The frame alone writes no text: with one inch per km and an origin of one inch, the 6 by 4 inch
// box runs bottom, right, top, then left, each stroke starting where the previous one ended.
TEST_F(SectionFrameTest, FrameIsDrawnCounterClockwiseFromTheShiftedOrigin) {
  open_section_plot(session_, SCREEN);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<Stroke> expected = {{1, 1, 7, 1}, {7, 1, 7, 5}, {7, 5, 1, 5}, {1, 5, 1, 1}};
  ASSERT_EQ(last_page().strokes.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_TRUE(same_stroke(last_page().strokes[n], expected[n]))
        << describe(last_page().strokes[n]);
  }
  EXPECT_TRUE(last_page().texts.empty());
}

TEST_F(SectionFrameTest, ScalesOfASixByFourKilometreSection) {
  open_section_plot(session_, SCREEN);
  // The last argument set to true asks for numbers above the frame as well as below; the
  // wide-section test below passes false and gets only the lower row.
  draw_section_scales(session_, section_km(6.0F, 4.0F), true);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<TextItem>& texts = last_page().texts;
  // 11 distances at each of two rows make 22, then 6 depths at each of two sides make 12, with all
  // the distances written before any depth.
  ASSERT_EQ(texts.size(), 22U + 12U);

  // Distances: above then below for each tenth of the width, 0.6 inch apart.
  const std::vector<std::string> distances = {"0.0", "0.6", "1.2", "1.8", "2.4", "3.0",
                                              "3.6", "4.2", "4.8", "5.4", "6.0"};
  for (std::size_t k = 0; k <= 10; ++k) {
    // The spacing depends only on k, not on the width: k = 3 gives ORIGIN + 1.8 + 0.03, labelled
    // "1.8" because 3 tenths of 6 km is 1.8 km.
    const float x = ORIGIN + 0.6F * static_cast<float>(k) + 0.03F;
    const TextItem& above = texts[2 * k];
    const TextItem& below = texts[2 * k + 1];
    EXPECT_EQ(above.text, distances[k]);
    EXPECT_EQ(below.text, distances[k]);
    EXPECT_NEAR(above.x, x, TOLERANCE);
    EXPECT_NEAR(below.x, x, TOLERANCE);
    EXPECT_NEAR(above.y, ORIGIN + 4.1F, TOLERANCE);
    EXPECT_NEAR(below.y, ORIGIN - 0.14F, TOLERANCE);
  }
  // Depths: left then right, full depth at the bottom, 0.0 at the top.
  const std::vector<std::string> depths = {"4.0", "3.2", "2.4", "1.6", "0.8", "0.0"};
  for (std::size_t k = 0; k <= 5; ++k) {
    // k = 0 sits at the bottom edge, 0.03 below ORIGIN, and reads "4.0", the full depth; k = 5
    // reaches the top edge four inches up and reads "0.0".
    const float y = ORIGIN + 0.8F * static_cast<float>(k) - 0.03F;
    const TextItem& left = texts[22 + 2 * k];
    const TextItem& right = texts[22 + 2 * k + 1];
    EXPECT_EQ(left.text, depths[k]);
    EXPECT_EQ(right.text, depths[k]);
    EXPECT_NEAR(left.x, ORIGIN - 0.2F, TOLERANCE);
    EXPECT_NEAR(right.x, ORIGIN + 6.1F, TOLERANCE);
    EXPECT_NEAR(left.y, y, TOLERANCE);
    EXPECT_NEAR(right.y, y, TOLERANCE);
  }
  for (const TextItem& t : texts) {
    EXPECT_FLOAT_EQ(t.height, 0.06F);
    EXPECT_FLOAT_EQ(t.angle, 0.0F);
  }
}

TEST_F(SectionFrameTest, WideSectionWithoutTopRowNumbersOnlyBelow) {
  open_section_plot(session_, SCREEN);
  draw_section_scales(session_, section_km(100.0F, 4.0F), false);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<TextItem>& texts = last_page().texts;
  ASSERT_EQ(texts.size(), 11U + 12U);
  for (std::size_t k = 0; k <= 10; ++k) {
    // A 100 km width keeps the 0.6 inch spacing and only changes the numbers, so k = 3 reads
    // "30.0".
    EXPECT_EQ(texts[k].text, std::to_string(10 * k) + ".0");
    EXPECT_NEAR(texts[k].x, ORIGIN + 0.6F * static_cast<float>(k) + 0.03F, TOLERANCE);
    EXPECT_NEAR(texts[k].y, ORIGIN - 0.14F, TOLERANCE);
  }
}

struct OutlineCase {
  const char* name;
  Anomaly anomaly;
  std::vector<Stroke> expected;  // page inches, after the four frame strokes
};

// Parameters of every kind filled, so that a kind that draws nothing shows it reads none.
Anomaly every_part(AnomalyKind kind) {
  // The kind is set last, so whichever kind it names, the parameters of the other kinds are still
  // filled.
  Anomaly anomaly = body_anomaly({1, 2, 2, 1}, {1, 1, 2, 2});
  anomaly.fault = fault_anomaly(2.0F, 2.0F).fault;
  anomaly.zone = zone_anomaly(1.0F, 1.0F, 0.5F).zone;
  anomaly.anomaly_kind = kind;
  return anomaly;
}

// A 6 km wide, 4 km deep section: one inch per km both ways.
TEST_F(SectionFrameTest, OutlineOfEachAnomalyKind) {
  // Depth counts down from the top edge at y = 5, and a zone is centred on the section, at x = 4
  // here. Its raise is a fraction of the depth, so 0.5 puts the top at y = 3. Body corners (1,1),
  // (3,3), (1,3), (3,1) km map to (2,4), (4,2), (2,2), (4,4), and the last stroke closes back to
  // the first corner.
  const std::vector<OutlineCase> cases = {
      {"fault at equal depths is horizontal", fault_anomaly(1.0F, 1.0F), {{1, 4, 7, 4}}},
      {"fault from the surface to the full depth", fault_anomaly(0.0F, 4.0F), {{1, 5, 7, 1}}},
      {"zone raised 0 lies on the bottom edge",
       zone_anomaly(2.0F, 1.0F, 0.0F),
       {{2, 1, 3, 1}, {3, 1, 5, 1}, {5, 1, 6, 1}}},
      {"zone raised 1 reaches the top edge",
       zone_anomaly(2.0F, 1.0F, 1.0F),
       {{2, 1, 3, 5}, {3, 5, 5, 5}, {5, 5, 6, 1}}},
      {"zone without flanks has vertical sides",
       zone_anomaly(2.0F, 0.0F, 0.5F),
       {{3, 1, 3, 3}, {3, 3, 5, 3}, {5, 3, 5, 1}}},
      {"body corners joined in the given order, crossed",
       body_anomaly({1, 3, 1, 3}, {1, 3, 3, 1}),
       {{2, 4, 4, 2}, {4, 2, 2, 2}, {2, 2, 4, 4}, {4, 4, 2, 4}}},
      {"no anomaly draws nothing", every_part(AnomalyKind::none), {}},
  };
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens a new plot, so the page it reads starts with exactly the four frame strokes
    // that strokes_from skips.
    open_section_plot(session_, SCREEN);
    draw_anomaly_outline(session_, section_km(6.0F, 4.0F), c.anomaly);
    plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
    const std::vector<Stroke> outline = strokes_from(last_page(), 4);
    ASSERT_EQ(outline.size(), c.expected.size());
    for (std::size_t n = 0; n < outline.size(); ++n) {
      EXPECT_TRUE(same_stroke(outline[n], c.expected[n])) << describe(outline[n]);
    }
  }
}

TEST_F(SectionFrameTest, ZoneIsCentredWhateverTheSectionWidth) {
  open_section_plot(session_, SCREEN);
  // 30 km wide: 0.2 inch per km; a 10 km top with 5 km flanks spans 1 to 5 inches.
  draw_anomaly_outline(session_, section_km(30.0F, 4.0F), zone_anomaly(10.0F, 5.0F, 0.25F));
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<Stroke> outline = strokes_from(last_page(), 4);
  // A raise of 0.25 of the 4 inch depth lifts the top to y = 2, and the 1 inch flanks put the
  // bases at 2 and 6.
  const std::vector<Stroke> expected = {{2, 1, 3, 2}, {3, 2, 5, 2}, {5, 2, 6, 1}};
  ASSERT_EQ(outline.size(), expected.size());
  for (std::size_t n = 0; n < outline.size(); ++n) {
    EXPECT_TRUE(same_stroke(outline[n], expected[n])) << describe(outline[n]);
  }
}

}  // namespace
}  // namespace kaldor::test
