// The screens' live window: when an X display answers, the screen pages are shown in one
// window titled "KALDOR", drawn as the PNG pages are, scaled to fit the window with the
// page's shape kept. Enter or Space typed in the window answers the open wait; the close
// button hides the window until the next page.
//
// The drawing is done by a library of its own (pages/window_connection.h), loaded only when
// a window may open: a run without a display never loads Xlib and Cairo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/page_console.h"
#include "pages/window_connection.h"
#include "pages/window_fit.h"
#include "plotting/device_codes.h"
#include "plotting/page_record.h"

namespace kaldor {

class ScreenWindow final : public WaitAnswerer {
 public:
  // Connects to the display that DISPLAY names, unless KALDOR_WINDOW is 0. Null when there is
  // no display or it does not answer within a second, and when the window library cannot be
  // loaded: trouble (when given) then says why. The window itself opens at the first page.
  static std::unique_ptr<ScreenWindow> connect(std::string* trouble = nullptr);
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
  explicit ScreenWindow(std::unique_ptr<WindowConnection> connection);

  std::unique_ptr<WindowConnection> x_;
};

}  // namespace kaldor
