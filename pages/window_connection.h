// What the screen window asks of the window library: the program loads the library that
// draws with Xlib and Cairo (libkaldor-window.so) only when a window may open, so that a run
// without a display never loads Xlib, Cairo and what they bring. The library and the program
// are built together; this interface is all they share.
#pragma once

#include <vector>

#include "plotting/device_codes.h"
#include "plotting/page_record.h"

namespace kaldor {

// The file name of the library: beside the program in the build folder, in <libdir>/kaldor
// when installed.
constexpr const char* WINDOW_LIBRARY = "libkaldor-window.so";
// The library's one entry point, a WindowConnector.
constexpr const char* WINDOW_CONNECTOR = "kaldor_connect_window";

// A connection to an X display, with the window it opens at the first page.
class WindowConnection {
 public:
  virtual ~WindowConnection() = default;
  // The connection's socket, or -1 once the connection is lost.
  virtual int descriptor() const = 0;
  // Shows the page, opening the window at the first page and showing it again if it was
  // closed.
  virtual void show(const std::vector<Stroke>& vectors, DrawableArea area) = 0;
  // Takes the page away; the window stays for the next page.
  virtual void clear() = 0;
  // Handles the pending events; true when Enter or Space was among them.
  virtual bool handle_events() = 0;
};

// Connects to the named display; null when it does not answer within a second.
using WindowConnector = WindowConnection* (*)(const char* display_name);

}  // namespace kaldor
