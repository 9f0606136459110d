// The section frame, its distance and depth numbers, and the anomaly outline.
#include <string>
#include <vector>

#include "plot_page_support.h"

namespace kaldor::plot_test {
namespace {

constexpr float KM = 100000.0F;

class SectionFrameTest : public RecordedPageTest {};

TEST_F(SectionFrameTest, FrameIsDrawnCounterClockwiseFromTheShiftedOrigin) {
  open_section_plot(SCREEN, SCREEN);
  plot_pen(0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<Stroke> expected = {{1, 1, 7, 1}, {7, 1, 7, 5}, {7, 5, 1, 5}, {1, 5, 1, 1}};
  ASSERT_EQ(last_page().strokes.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_TRUE(same_stroke(last_page().strokes[n], expected[n]))
        << describe(last_page().strokes[n]);
  }
  EXPECT_TRUE(last_page().texts.empty());
}

TEST_F(SectionFrameTest, ScalesOfASixByFourKilometreSection) {
  open_section_plot(SCREEN, SCREEN);
  draw_section_scales(6.0F * KM, 4.0F * KM, true);
  plot_pen(0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<TextItem>& texts = last_page().texts;
  ASSERT_EQ(texts.size(), 22U + 12U);

  // Distances: above then below for each tenth of the width, 0.6 inch apart.
  const std::vector<std::string> distances = {"0.0", "0.6", "1.2", "1.8", "2.4", "3.0",
                                              "3.6", "4.2", "4.8", "5.4", "6.0"};
  for (std::size_t k = 0; k <= 10; ++k) {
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
  open_section_plot(SCREEN, SCREEN);
  draw_section_scales(100.0F * KM, 4.0F * KM, false);
  plot_pen(0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<TextItem>& texts = last_page().texts;
  ASSERT_EQ(texts.size(), 11U + 12U);
  for (std::size_t k = 0; k <= 10; ++k) {
    EXPECT_EQ(texts[k].text, std::to_string(10 * k) + ".0");
    EXPECT_NEAR(texts[k].x, ORIGIN + 0.6F * static_cast<float>(k) + 0.03F, TOLERANCE);
    EXPECT_NEAR(texts[k].y, ORIGIN - 0.14F, TOLERANCE);
  }
}

struct OutlineCase {
  const char* name;
  AnomalyShape shape;
  std::vector<Stroke> expected;  // page inches, after the four frame strokes
};

AnomalyShape fault(float left_km, float right_km) {
  AnomalyShape shape;
  shape.anomaly_kind = 1;
  shape.fault_depth_left = left_km * KM;
  shape.fault_depth_right = right_km * KM;
  return shape;
}

AnomalyShape zone(float width_km, float flank_km, float raise) {
  AnomalyShape shape;
  shape.anomaly_kind = 2;
  shape.zone_width = width_km * KM;
  shape.flank_width = flank_km * KM;
  shape.raise_fraction = raise;
  return shape;
}

AnomalyShape body(std::vector<float> x_km, std::vector<float> z_km) {
  AnomalyShape shape;
  shape.anomaly_kind = 0;
  for (std::int32_t k = 1; k <= 4; ++k) {
    shape.corner_x(k) = x_km[static_cast<std::size_t>(k - 1)] * KM;
    shape.corner_z(k) = z_km[static_cast<std::size_t>(k - 1)] * KM;
  }
  return shape;
}

AnomalyShape kind(std::int32_t anomaly_kind) {
  // Parameters of every kind filled, so that a kind that draws nothing shows it reads none.
  AnomalyShape shape = body({1, 2, 2, 1}, {1, 1, 2, 2});
  shape.fault_depth_left = shape.fault_depth_right = 2.0F * KM;
  shape.zone_width = shape.flank_width = 1.0F * KM;
  shape.raise_fraction = 0.5F;
  shape.anomaly_kind = anomaly_kind;
  return shape;
}

// A 6 km wide, 4 km deep section: one inch per km both ways.
TEST_F(SectionFrameTest, OutlineOfEachAnomalyKind) {
  const std::vector<OutlineCase> cases = {
      {"fault at equal depths is horizontal", fault(1.0F, 1.0F), {{1, 4, 7, 4}}},
      {"fault from the surface to the full depth", fault(0.0F, 4.0F), {{1, 5, 7, 1}}},
      {"zone raised 0 lies on the bottom edge",
       zone(2.0F, 1.0F, 0.0F),
       {{2, 1, 3, 1}, {3, 1, 5, 1}, {5, 1, 6, 1}}},
      {"zone raised 1 reaches the top edge",
       zone(2.0F, 1.0F, 1.0F),
       {{2, 1, 3, 5}, {3, 5, 5, 5}, {5, 5, 6, 1}}},
      {"zone without flanks has vertical sides",
       zone(2.0F, 0.0F, 0.5F),
       {{3, 1, 3, 3}, {3, 3, 5, 3}, {5, 3, 5, 1}}},
      {"body corners joined in the given order, crossed",
       body({1, 3, 1, 3}, {1, 3, 3, 1}),
       {{2, 4, 4, 2}, {4, 2, 2, 2}, {2, 2, 4, 4}, {4, 4, 2, 4}}},
      {"kind 3 draws nothing", kind(3), {}},
      {"kind -1 draws nothing", kind(-1), {}},
  };
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    open_section_plot(SCREEN, SCREEN);
    draw_anomaly_outline(4.0F * KM, 6.0F * KM, c.shape);
    plot_pen(0.0F, 0.0F, PEN_END_PLOT);
    const std::vector<Stroke> outline = strokes_from(last_page(), 4);
    ASSERT_EQ(outline.size(), c.expected.size());
    for (std::size_t n = 0; n < outline.size(); ++n) {
      EXPECT_TRUE(same_stroke(outline[n], c.expected[n])) << describe(outline[n]);
    }
  }
}

TEST_F(SectionFrameTest, ZoneIsCentredWhateverTheSectionWidth) {
  open_section_plot(SCREEN, SCREEN);
  // 30 km wide: 0.2 inch per km; a 10 km top with 5 km flanks spans 1 to 5 inches.
  draw_anomaly_outline(4.0F * KM, 30.0F * KM, zone(10.0F, 5.0F, 0.25F));
  plot_pen(0.0F, 0.0F, PEN_END_PLOT);
  const std::vector<Stroke> outline = strokes_from(last_page(), 4);
  const std::vector<Stroke> expected = {{2, 1, 3, 2}, {3, 2, 5, 2}, {5, 2, 6, 1}};
  ASSERT_EQ(outline.size(), expected.size());
  for (std::size_t n = 0; n < outline.size(); ++n) {
    EXPECT_TRUE(same_stroke(outline[n], expected[n])) << describe(outline[n]);
  }
}

TEST(AnomalyShapeTest, CopiesTheAnomalyParametersOfTheModel) {
  ModelState model;
  model.anomaly_kind = 2;
  for (std::int32_t k = 1; k <= 4; ++k) {
    model.corner_x(k) = static_cast<float>(k);
    model.corner_z(k) = static_cast<float>(10 * k);
  }
  model.fault_depth_left = 1.5F;
  model.fault_depth_right = 2.5F;
  model.zone_width = 3.5F;
  model.flank_width = 4.5F;
  model.raise_fraction = 0.25F;
  const AnomalyShape shape = anomaly_shape(model);
  EXPECT_EQ(shape.anomaly_kind, 2);
  EXPECT_EQ(shape.corner_x, model.corner_x);
  EXPECT_EQ(shape.corner_z, model.corner_z);
  EXPECT_EQ(shape.fault_depth_left, 1.5F);
  EXPECT_EQ(shape.fault_depth_right, 2.5F);
  EXPECT_EQ(shape.zone_width, 3.5F);
  EXPECT_EQ(shape.flank_width, 4.5F);
  EXPECT_EQ(shape.raise_fraction, 0.25F);
}

}  // namespace
}  // namespace kaldor::plot_test
