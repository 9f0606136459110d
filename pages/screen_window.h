// The screens' live window: when an X display answers, the screen pages are shown in one
// window titled "KALDOR", drawn as the PNG pages are, scaled to fit the window with the
// page's shape kept. Enter or Space typed in the window answers the open wait; the close
// button hides the window until the next page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pages/page_console.h"
#include "plotting/device_codes.h"
#include "plotting/page_record.h"

namespace kaldor {

// Resolution the window first shows a page at, screen permitting.
constexpr double WINDOW_PIXELS_PER_INCH = 100.0;
// Share of the screen the first window may take at most.
constexpr double WINDOW_SCREEN_SHARE = 0.9;

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Where a page goes in a window: its resolution and the offset of its top-left corner.
struct PagePlacement {
  double pixels_per_inch = 0.0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The first window's size: the page at WINDOW_PIXELS_PER_INCH, shrunk with its shape kept
// to WINDOW_SCREEN_SHARE of the screen when the screen is smaller.
PixelSize first_window_size(DrawableArea area, PixelSize screen);
// The page as large as the window allows with its shape kept, centred.
PagePlacement place_page(DrawableArea area, PixelSize window);

class ScreenWindow final : public WaitAnswerer {
 public:
  // Connects to the display that DISPLAY names, unless KALDOR_WINDOW is 0. Null when there is
  // no display or it does not answer within a second; the window itself opens at the first
  // page.
  static std::unique_ptr<ScreenWindow> connect();
  ~ScreenWindow() override;
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;

  // Shows the page (the vectors as the page writers get them), opening the window at the
  // first page and showing it again if it was closed.
  void show(const std::vector<Stroke>& vectors, DrawableArea area);
  // Takes the page away; the window stays for the next page.
  void clear();
  // Drops keys typed while no wait was open.
  void forget_keys();

  int descriptor() const override;
  bool answered() override;

 private:
  struct Connection;
  explicit ScreenWindow(std::unique_ptr<Connection> connection);
  // Handles the pending events; true when Enter or Space was among them.
  bool handle_events();
  // Draws the page into the image kept for the window's current size.
  void render();
  // Copies the kept image (or nothing) to the window.
  void paint();

  std::unique_ptr<Connection> x_;
  std::vector<Stroke> vectors_;
  DrawableArea area_;
  bool page_shown_ = false;
};

}  // namespace kaldor
