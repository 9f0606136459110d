// The screen window's side in the program: the window library loaded when a window may
// open, and the connection it makes.
#include "pages/screen_window.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace kaldor {

std::unique_ptr<ScreenWindow> ScreenWindow::connect(std::string* trouble) {
  const char* off = std::getenv("KALDOR_WINDOW");
  if (off != nullptr && std::strcmp(off, "0") == 0) return nullptr;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  // The library stays loaded to the end of the process: the thread that opens a display
  // may outlive the attempt, and the loader counts the loads of one library as one.
  void* library = dlopen(WINDOW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  void* entry = library != nullptr ? dlsym(library, WINDOW_CONNECTOR) : nullptr;
  if (entry == nullptr) {
    if (trouble != nullptr) {
      const char* reason = dlerror();
      // The loader's message names the library.
      *trouble = std::string("no window: ") + (reason != nullptr ? reason : WINDOW_LIBRARY);
    }
    return nullptr;
  }
  const auto connector = reinterpret_cast<WindowConnector>(entry);
  std::unique_ptr<WindowConnection> connection(connector(name));
  if (connection == nullptr) return nullptr;
  return std::unique_ptr<ScreenWindow>(new ScreenWindow(std::move(connection)));
}

ScreenWindow::ScreenWindow(std::unique_ptr<WindowConnection> connection)
    : x_(std::move(connection)) {}

// Closes the window and the display connection.
ScreenWindow::~ScreenWindow() = default;

int ScreenWindow::descriptor() const {
  return x_->descriptor();
}

void ScreenWindow::show(const std::vector<Stroke>& vectors, DrawableArea area) {
  x_->show(vectors, area);
}

void ScreenWindow::clear() {
  x_->clear();
}

void ScreenWindow::forget_keys() {
  (void)x_->handle_events();
}

bool ScreenWindow::answered() {
  return x_->handle_events();
}

}  // namespace kaldor
