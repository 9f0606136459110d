// The test page on every device, read back by independent means: the PNGs through Cairo,
// the SVGs by rsvg-convert, the HP-GL by hp2xx, and the ESC/P stream by a small decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "image_helpers.h"
#include "pages/plotter_page.h"
#include "pages/printer_page.h"
#include "pages/screen_page.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"
#include "recorded_page_output.h"
#include "stroke_comparison.h"
#include "test_folder.h"
#include "test_page.h"

namespace kaldor {
namespace {

class DeviceRenderTest : public test::RecordedPageOutput {
 protected:
  void SetUp() override {
    test::RecordedPageOutput::SetUp();
    write_pages(dir_.path(), "page");
  }

  std::filesystem::path file(std::int32_t page, const std::string& ext) const {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", page);
    return dir_.path() / ("page_" + std::string(number) + "_page." + ext);
  }

  // Checks that an image of the test page shows ink on the frame, the circle and the line
  // that runs off the page, and none in the middle of the circle. scale_x and scale_y are
  // pixels per inch; the image's top row is the top of the drawable area.
  static void expect_test_page(const GreyImage& image, double scale_x, double scale_y,
                               double area_height, std::int32_t radius, const std::string& what) {
    ASSERT_GT(image.width, 0) << what << ": unreadable image";
    const auto px = [&](double x) { return static_cast<std::int32_t>(std::lround(x * scale_x)); };
    const auto py = [&](double y) {
      return static_cast<std::int32_t>(std::lround((area_height - y) * scale_y));
    };
    struct Point {
      double x, y;
      bool ink;
    };
    const Point points[] = {
        {2.5, 1.0, true},  {7.0, 3.5, true},  {5.0, 5.0, true},       {1.0, 2.5, true},  // frame
        {5.0, 3.0, true},  {4.0, 4.0, true},  {4.7071, 3.7071, true},                    // circle
        {7.5, 4.9, true},                                                                // line
        {4.0, 3.0, false}, {3.5, 2.0, false}, {0.5, 0.5, false},                         // blank
    };
    for (const Point& p : points) {
      EXPECT_EQ(image.ink_near(px(p.x), py(p.y), p.ink ? radius : 0), p.ink)
          << what << " at (" << p.x << ", " << p.y << ")";
    }
  }

  test::TestFolder dir_{"kaldor_device_render_"};
};

TEST_F(DeviceRenderTest, ScreensWriteTheirDrawableAreaAsPngAndSvg) {
  struct Case {
    std::int32_t device;
    std::int32_t width;
    std::int32_t height;
  };
  std::int32_t page = 0;
  for (const Case c : {Case{93, 1650, 1100}, Case{99, 1650, 1200}}) {
    draw_test_page(session_, c.device);
    ++page;
    const GreyImage png = load_png(file(page, "png"));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    expect_test_page(png, SCREEN_PIXELS_PER_INCH, SCREEN_PIXELS_PER_INCH, c.height / 200.0, 1,
                     "screen " + std::to_string(c.device));
  }
}

// The PNG page holds the device vectors where Cairo would stroke them at the page's
// resolution (inches up from the lower-left corner, pixels down from the top-left), within
// the tolerance the pages' own line drawing is accepted in.
TEST_F(DeviceRenderTest, ScreenPngsShowTheLinesAsCairoStrokesThem) {
  std::int32_t page = 0;
  for (const std::int32_t device : {99, 93}) {
    draw_test_page(session_, device);
    ++page;
    const GreyImage png = load_png(file(page, "png"));
    ASSERT_GT(png.width, 0);
    test::Coverage own{png.width, png.height, {}};
    for (const std::uint8_t grey : png.grey) own.pixels.push_back(255 - grey);

    const DrawableArea area = drawable_area(device);
    const auto pixels = [](double inches) { return static_cast<float>(inches * 200.0); };
    std::vector<Stroke> lines;
    for (const Stroke& v : session_.last_device_vectors()) {
      lines.push_back(
          {pixels(v.x0), pixels(area.height - v.y0), pixels(v.x1), pixels(area.height - v.y1)});
    }
    ASSERT_GT(lines.size(), 100U);
    const test::Coverage cairo =
        test::cairo_coverage(lines, png.width, png.height, PEN_WIDTH_INCHES * 200.0);
    test::expect_close_to_cairo(test::compare_coverage(own, cairo),
                                ("screen " + std::to_string(device)).c_str());
  }
}

// Each page starts on clean paper, whatever the page before it drew and whatever its size.
TEST_F(DeviceRenderTest, ScreenPagesShowNoInkOfThePageBefore) {
  std::int32_t page = 0;
  for (const std::int32_t device : {99, 99, 93, 99}) {
    draw_test_page(session_, device);
    ++page;
    plot_open(session_, PlotDevice(device, device));
    plot_pen(session_, 0.5F, 0.5F, PEN_UP);
    plot_pen(session_, 0.6F, 0.5F, PEN_DOWN);
    plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
    ++page;
    const GreyImage png = load_png(file(page, "png"));
    ASSERT_GT(png.width, 0);
    std::int32_t inked = 0;
    for (std::int32_t y = 0; y < png.height; ++y) {
      for (std::int32_t x = 0; x < png.width; ++x) inked += png.ink(x, y) ? 1 : 0;
    }
    // The short line alone: 0.1 inch long and 0.01 inch wide, about 22 by 2 pixels.
    EXPECT_GT(inked, 0) << "page " << page;
    EXPECT_LE(inked, 60) << "page " << page;
  }
}

TEST_F(DeviceRenderTest, SvgPagesAreReadByRsvgConvert) {
  if (!have_program("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  std::int32_t page = 0;
  for (std::int32_t device : {93, 99, 20, 30}) {
    draw_test_page(session_, device);
    ++page;
    const std::filesystem::path svg = file(page, "svg");
    const std::filesystem::path png = dir_.path() / "rsvg.png";
    const std::string command =
        "rsvg-convert --dpi-x 100 --dpi-y 100 -o '" + png.string() + "' '" + svg.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const DrawableArea area = drawable_area(device);
    const GreyImage image = load_png(png);
    EXPECT_NEAR(image.width, area.width * 100.0, 1.0) << device;
    EXPECT_NEAR(image.height, area.height * 100.0, 1.0) << device;
    expect_test_page(image, 100.0, 100.0, area.height, 1, "svg of " + std::to_string(device));
  }
}

TEST_F(DeviceRenderTest, HpglIsValidForThePlotterAndRenderedByHp2xx) {
  if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
  std::int32_t page = 0;
  for (std::int32_t device : {20, 30}) {
    draw_test_page(session_, device);
    ++page;
    const std::filesystem::path hpgl = file(page, "hpgl");
    const std::string text = read_bytes(hpgl);
    const DrawableArea area = drawable_area(device);
    const long max_x = std::lround(area.width * 1016.0);
    const long max_y = std::lround(area.height * 1016.0);

    // Initialise and select pen 1 first, put the pen away last, and every instruction is a
    // known one with coordinates inside the plotter's area.
    EXPECT_EQ(text.rfind("IN;SP1;PA;\n", 0), 0U);
    EXPECT_EQ(text.substr(text.size() - 8), "PU;SP0;\n");
    const std::regex instruction("(PU|PD)([0-9]+,[0-9]+(,[0-9]+,[0-9]+)*)?;\n?");
    const std::string body = text.substr(11, text.size() - 11 - 8);
    std::sregex_iterator it(body.begin(), body.end(), instruction);
    std::size_t covered = 0;
    long largest_x = 0;
    long largest_y = 0;
    for (; it != std::sregex_iterator(); ++it) {
      ASSERT_EQ(static_cast<std::size_t>(it->position()), covered) << "unexpected text";
      covered += static_cast<std::size_t>(it->length());
      std::istringstream numbers(it->str(2));
      long x = 0;
      long y = 0;
      char comma = 0;
      while (numbers >> x >> comma >> y) {
        largest_x = std::max(largest_x, x);
        largest_y = std::max(largest_y, y);
        numbers >> comma;
      }
    }
    EXPECT_EQ(covered, body.size());
    // The line off the page is cut at the right edge.
    EXPECT_EQ(largest_x, max_x);
    EXPECT_LE(largest_y, max_y);

    // hp2xx at 100 dots per inch over the plotter's whole area (no autoscaling).
    const std::filesystem::path png = dir_.path() / "hp2xx.png";
    const std::string command = "hp2xx -q -m png -t -d 100 -x 0 -X " + std::to_string(max_x) +
                                " -y 0 -Y " + std::to_string(max_y) + " -f '" + png.string() +
                                "' '" + hpgl.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const GreyImage image = load_png(png);
    // hp2xx counts 40 units to the millimetre and pads a few pixels.
    const double dpi = 100.0 * 1016.0 / 1000.0 * 25.4 / 25.8064;
    EXPECT_NEAR(image.width, area.width * 100.0, 5.0);
    expect_test_page(image, dpi, dpi, image.height / dpi, 3, "hp2xx of " + std::to_string(device));
  }
}

// What an ESC/P stream of the kind the printer page uses puts on the sheet: the dots as
// printed (x along the print line from the left margin, y down the paper), and how far the
// paper was fed.
struct PrintedSheet {
  DotBitmap dots;
  std::int32_t rows_fed = 0;
};

// Reads the stream back onto a sheet `width` dots across and `height` dot rows long. A print
// line longer than the sheet is an error even where its last columns are blank: the printer
// would wrap or drop it.
PrintedSheet decode_escp(const std::string& stream, std::int32_t width, std::int32_t height) {
  PrintedSheet sheet;
  DotBitmap& bitmap = sheet.dots;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.dots.assign(static_cast<std::size_t>(width) * height, 0);
  std::int32_t& row = sheet.rows_fed;
  std::int32_t column = 0;
  std::int32_t spacing = 12;  // the printer's default 1/6 inch
  bool ejected = false;
  std::size_t k = 0;
  const auto byte = [&](std::size_t at) {
    if (at >= stream.size()) throw std::runtime_error("stream ends inside a command");
    return static_cast<std::uint8_t>(stream[at]);
  };
  while (k < stream.size()) {
    const std::uint8_t c = byte(k++);
    if (c == 0x1B) {
      const std::uint8_t command = byte(k++);
      if (command == '@') {
        spacing = 12;
      } else if (command == 'A') {
        spacing = byte(k++);
      } else if (command == 'L' || command == '*') {
        if (command == '*' && byte(k++) != 1) throw std::runtime_error("not double density");
        const std::int32_t n = byte(k) + 256 * byte(k + 1);
        k += 2;
        if (column + n > width) throw std::runtime_error("print line longer than the sheet");
        for (std::int32_t i = 0; i < n; ++i, ++column) {
          const std::uint8_t pins = byte(k++);
          for (std::int32_t pin = 0; pin < 8; ++pin) {
            if ((pins & (0x80 >> pin)) == 0) continue;
            if (row + pin >= height) throw std::runtime_error("dot below the page");
            bitmap.dots[static_cast<std::size_t>((row + pin) * width + column)] = 1;
          }
        }
      } else {
        throw std::runtime_error("unknown command ESC " + std::to_string(command));
      }
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      row += spacing;
    } else if (c == '\f') {
      ejected = true;
    } else {
      throw std::runtime_error("unexpected byte " + std::to_string(c));
    }
  }
  if (!ejected) throw std::runtime_error("page not ejected");
  return sheet;
}

// The printed sheet turned a quarter turn clockwise, its left edge to the top, as a reader
// holds it.
DotBitmap turned_clockwise(const DotBitmap& sheet) {
  DotBitmap page;
  page.width = sheet.height;
  page.height = sheet.width;
  page.dots.assign(sheet.dots.size(), 0);
  for (std::int32_t y = 0; y < sheet.height; ++y) {
    for (std::int32_t x = 0; x < sheet.width; ++x) {
      page.dots[static_cast<std::size_t>(x * page.width + (sheet.height - 1 - y))] =
          sheet.at(x, y) ? 1 : 0;
    }
  }
  return page;
}

TEST_F(DeviceRenderTest, PrinterStreamFitsTheCarriageAndReadsAsThePageWhenTurned) {
  draw_test_page(session_, 1);
  const DrawableArea area = drawable_area(1);
  const DotBitmap expected = rasterise_for_printer(session_.last_device_vectors(), area);
  // The page upright: 11 inches at 72 dots per inch across, 8 inches at 120 down.
  ASSERT_EQ(expected.width, 792);
  ASSERT_EQ(expected.height, 960);

  // On the sheet the 8-inch side runs along the 960-dot print line and the 11-inch side
  // down the paper, 99 lines of 8/72 inch.
  const PrintedSheet sheet = decode_escp(read_bytes(file(1, "prn")), PRINTER_LINE_DOTS, 792);
  EXPECT_EQ(sheet.rows_fed, 792);
  // The page's top is at the sheet's left and its left edge at the bottom of the sheet: the
  // frame's left edge (x = 1 inch) is 1 inch above the bottom, at the height of y = 3 inches
  // 5 inches from the left margin; its bottom edge (y = 1 inch) is 7 inches from the left
  // margin, here at x = 4 inches.
  EXPECT_TRUE(sheet.dots.at(600, 791 - 72));
  EXPECT_TRUE(sheet.dots.at(840, 791 - 288));
  EXPECT_FALSE(sheet.dots.at(600, 791 - 288));  // centre of the circle

  const DotBitmap decoded = turned_clockwise(sheet.dots);
  EXPECT_TRUE(decoded.dots == expected.dots);
  // Spot checks on the page as read: the frame's bottom edge (y = 1 inch, 7 inches of 120
  // dots down) and its left edge (x = 1 inch), and the circle's empty centre.
  EXPECT_TRUE(decoded.at(288, 840));
  EXPECT_TRUE(decoded.at(72, 600));
  EXPECT_FALSE(decoded.at(288, 600));

  // The PNG shows the same dots the right way up, columns stretched to the page's
  // proportions (5 pixel columns per 3 dot columns).
  const GreyImage png = load_png(file(1, "png"));
  ASSERT_EQ(png.width, 1320);
  ASSERT_EQ(png.height, 960);
  std::int32_t mismatches = 0;
  for (std::int32_t y = 0; y < png.height; ++y) {
    for (std::int32_t x = 0; x < png.width; ++x) {
      if (png.ink(x, y) != decoded.at(x * 3 / 5, y)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  expect_test_page(png, 120.0, 120.0, 8.0, 1, "printer png");
}

TEST(PrinterStream, BandsRunFromTheRightEdgeEmptyOnesAreLineFeedsAndTrailingBlanksAreNotSent) {
  // A page 20 dots wide (two full bands and one of 4 columns) and 300 dots high.
  DotBitmap bitmap;
  bitmap.width = 20;
  bitmap.height = 300;
  bitmap.dots.assign(20 * 300, 0);
  bitmap.dots[2 * 20 + 9] = 1;  // row 2, column 9: band 1 (columns 11..4), pin 2
  bitmap.dots[0 * 20 + 3] = 1;  // row 0, column 3: band 2 (columns 3..0), top pin
  bitmap.dots[0 * 20 + 0] = 1;  // row 0, column 0: band 2, pin 3
  const std::string expected = std::string(
                                   "\x1b@\x1b"
                                   "A\x08") +
                               "\r\n" + "\x1bL" +
                               std::string{'\x03', '\x00', '\x00', '\x00', '\x20'} + "\r\n" +
                               "\x1bL" + std::string{'\x01', '\x00'} + "\x90" + "\r\n\f\x1b@";
  EXPECT_EQ(printer_stream(bitmap), expected);
}

}  // namespace
}  // namespace kaldor
