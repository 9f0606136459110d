// The end of a page on its device: the files that stand for the screen, plotter or printer,
// and the console texts and waits of each device.
//
// With write_files false nothing is written and no "Page written" line is shown; the texts
// and waits stay, so that a dialogue reads the same with and without files.
#include <cstdio>
#include <string>

#include "plotting/devices.h"
#include "plotting/plot_state.h"

namespace kaldor {

std::filesystem::path PlotSession::page_file(std::string_view extension) const {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", static_cast<int>(page_count_));
  const std::string kind = last_page_.kind.empty() ? "page" : last_page_.kind;
  const std::string name = options_.stem + '_' + number + '_' + kind + '.' + std::string(extension);
  // Pages in the current directory are named without a "./" in front.
  if (options_.folder.empty() || options_.folder == ".") return name;
  return options_.folder / name;
}

void PlotSession::send_to_device() {
  const bool files = options_.write_files;
  const DrawableArea area{area_width_, area_height_};
  const auto written = [this](const std::filesystem::path& first,
                              const std::filesystem::path& second) {
    message(" Page written: " + first.string() + ", " + second.string());
  };
  switch (device_) {
    case DEVICE_MONO_SCREEN:
    case DEVICE_COLOUR_SCREEN: {
      message(" READY TO DISPLAY OUTPUT.");
      wait(" Please press <return> to continue.");
      if (files) {
        const std::filesystem::path png = page_file("png");
        const std::filesystem::path svg = page_file("svg");
        write_page_png(last_vectors_, area, SCREEN_PIXELS_PER_INCH, png);
        write_page_svg(last_vectors_, area, svg);
        written(png, svg);
      }
      wait(" Press <return> to continue.");
      break;
    }
    case DEVICE_PLOTTER_SMALL:
    case DEVICE_PLOTTER_LARGE: {
      const std::filesystem::path hpgl = page_file("hpgl");
      const std::filesystem::path svg = page_file("svg");
      if (files) {
        write_page_hpgl(last_vectors_, device_, hpgl);
        write_page_svg(last_vectors_, area, svg);
      }
      message(" PLOT COMPLETE. MOUNT NEXT PAGE.");
      wait(" Press <return> to continue.");
      if (files) written(hpgl, svg);
      break;
    }
    case DEVICE_PRINTER: {
      if (files) {
        const std::filesystem::path prn = page_file("prn");
        const std::filesystem::path png = page_file("png");
        write_printer_page(rasterise_for_printer(last_vectors_, area), prn, png);
        written(prn, png);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace kaldor
