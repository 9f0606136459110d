// The screen window's side in the program: the window library loaded when a window may
// open, and the connection it makes.
#include "pages/screen_window.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace kaldor {

namespace {

// Loads the window library: from beside the program (the build folder), from the installed
// library folder beside the program's folder, or else by name through the program's run path
// (the other programs of the build, in folders of their own). The places beside the program
// are tried by their full names first, as a sanitizer's interception of dlopen hides the
// program's run path. Null, with the loader's reason, when none loads.
void* load_window_library(std::string& reason) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / WINDOW_LIBRARY, folder / KALDOR_WINDOW_LIBRARY_FROM_PROGRAM / WINDOW_LIBRARY}) {
      if (!std::filesystem::exists(candidate, error)) continue;
      void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) {
        const char* message = dlerror();
        reason = message != nullptr ? message : candidate.string();
      }
      return library;
    }
  }
  void* library = dlopen(WINDOW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* message = dlerror();
    reason = message != nullptr ? message : WINDOW_LIBRARY;
  }
  return library;
}

}  // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::connect(std::string* trouble) {
  const char* off = std::getenv("KALDOR_WINDOW");
  if (off != nullptr && std::strcmp(off, "0") == 0) return nullptr;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  // The library stays loaded to the end of the process: the thread that opens a display
  // may outlive the attempt, and the loader counts the loads of one library as one.
  std::string reason;
  void* library = load_window_library(reason);
  void* entry = library != nullptr ? dlsym(library, WINDOW_CONNECTOR) : nullptr;
  if (entry == nullptr) {
    if (library != nullptr) {
      const char* message = dlerror();
      reason = message != nullptr ? message : WINDOW_CONNECTOR;
    }
    // The loader's message names the library.
    if (trouble != nullptr) *trouble = "no window: " + reason;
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
