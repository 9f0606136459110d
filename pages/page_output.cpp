#include "pages/page_output.h"

#include <iostream>
#include <string>

#include "core/text_lines.h"
#include "pages/page_file.h"
#include "pages/page_names.h"
#include "pages/plotter_page.h"
#include "pages/printer_page.h"
#include "pages/screen_window.h"

namespace kaldor {

PageOutput::PageOutput() = default;
// Closes the screen window, if one was opened.
PageOutput::~PageOutput() = default;

void PageOutput::configure(const PlotOutputOptions& options) {
  options_ = options;
  port_.configure({options.port_devices, options.port_stall_timeout, options.port_pause_notice,
                   options.errors});
}

void PageOutput::message(std::string_view text) {
  if (options_.console != nullptr) {
    options_.console->message(text);
  } else {
    std::cout << text << '\n' << std::flush;
  }
}

void PageOutput::note(std::string_view text) {
  if (options_.console != nullptr) {
    options_.console->note(text);
  } else {
    std::cout.flush();
    std::cerr << "kaldor: note: " << escaped_lines(text) << '\n' << std::flush;
  }
}

void PageOutput::wait(std::string_view prompt) {
  if (options_.console == nullptr) return;
  if (window_ != nullptr) {
    // Only keys typed while the wait is open answer it.
    window_->forget_keys();
    options_.console->wait_or(prompt, *window_);
  } else {
    options_.console->wait(prompt);
  }
}

ScreenWindow* PageOutput::screen_window() {
  if (!options_.show_window) return nullptr;
  if (!window_tried_) {
    window_tried_ = true;
    std::string trouble;
    window_ = ScreenWindow::connect(&trouble);
    // A display that answers but a window that cannot be drawn: the pages go on as files.
    if (!trouble.empty()) note(trouble + "; the pages are written as files only");
  }
  return window_.get();
}

namespace {

// Whether two names lead to one file: the same file when both exist, else the same name once
// made absolute and normal.
bool same_place(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    return std::filesystem::equivalent(a, b, ec);
  }
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

}  // namespace

std::filesystem::path PageOutput::page_file(std::string_view kind,
                                            std::string_view extension) const {
  const std::string name = page_file_name(options_.stem, page_count_, kind, extension);
  // Pages in the current directory are named without a "./" in front.
  const std::filesystem::path file = options_.folder.empty() || options_.folder == "."
                                         ? std::filesystem::path(name)
                                         : options_.folder / name;
  // A page never replaces the model data file or the results file, nor the device a port's
  // pages go to (the pages sent there would be lost under the page file).
  if (options_.write_files) {
    for (const auto& [protected_file, what] : options_.protected_files) {
      if (same_place(file, protected_file)) {
        throw PlotOutputError("the page file " + file.string() + " would replace " + what + " " +
                              protected_file + "; give the results file another name");
      }
    }
    for (const auto& [port, device] : options_.port_devices) {
      if (same_place(file, device)) {
        throw PlotOutputError(port_variable(port) + " names the page file " + file.string() +
                              ", which the page would replace; name another device");
      }
    }
  }
  return file;
}

void PageOutput::send(const PageRecord& page, const std::vector<Stroke>& vectors,
                      const PlotDevice& device) {
  const DrawableArea area = device.area;
  ++page_count_;
  const bool files = options_.write_files;
  const auto written = [this](const std::filesystem::path& first,
                              const std::filesystem::path& second) {
    message(" Page written: " + first.string() + ", " + second.string());
  };
  switch (device.kind) {
    case DeviceKind::mono_screen:
    case DeviceKind::colour_screen: {
      // The screen shows the page between the two waits.
      message(" READY TO DISPLAY OUTPUT.");
      wait(" Please press <return> to continue.");
      ScreenWindow* window = screen_window();
      if (window != nullptr) window->show(vectors, area);
      if (files) {
        const std::filesystem::path png = page_file(page.kind, "png");
        const std::filesystem::path svg = page_file(page.kind, "svg");
        screen_.write_png(vectors, area, SCREEN_PIXELS_PER_INCH, png);
        screen_.write_svg(vectors, area, svg_group_id(page_count_, true), svg);
        written(png, svg);
      }
      wait(" Press <return> to continue.");
      if (window != nullptr) window->clear();
      break;
    }
    case DeviceKind::small_plotter:
    case DeviceKind::large_plotter: {
      // The plotter draws the page (its files are written and named, and it goes to the
      // port's device, whose failures are told now), then asks for fresh paper.
      // The HP-GL is made once: the file and the port's device get the same bytes.
      const bool port = port_.has_device(device.named_port);
      const std::filesystem::path hpgl = page_file(page.kind, "hpgl");
      const std::filesystem::path svg = page_file(page.kind, "svg");
      const std::string stream = files || port ? page_hpgl(vectors, area) : std::string();
      if (files) {
        write_page_file(stream, hpgl);
        screen_.write_svg(vectors, area, svg_group_id(page_count_, false), svg);
        written(hpgl, svg);
      }
      if (port) port_.send_page(PortPage::plotter, device.named_port, stream, hpgl.string());
      message(" PLOT COMPLETE. MOUNT NEXT PAGE.");
      wait(" Press <return> to continue.");
      break;
    }
    case DeviceKind::printer: {
      // The printer prints without a word.
      const bool port = port_.has_device(device.named_port);
      if (!files && !port) break;
      // The ESC/P stream is made once: the file and the port's device get the same bytes.
      const DotBitmap bitmap = rasterise_for_printer(vectors, area);
      const std::string stream = printer_stream(bitmap);
      const std::filesystem::path prn = page_file(page.kind, "prn");
      if (files) {
        const std::filesystem::path png = page_file(page.kind, "png");
        write_page_file(stream, prn);
        write_printer_png(bitmap, png, screen_.png_encoder());
        written(prn, png);
      }
      if (port) port_.send_page(PortPage::printer, device.named_port, stream, prn.string());
      break;
    }
    case DeviceKind::none:
      break;
  }
}

}  // namespace kaldor
