// The screens' live window through Xlib and Cairo's Xlib surface, built as a library of its
// own (libkaldor-window.so) that the program loads only when a window may open. The page is
// drawn once per window size into an image kept on the client side, so that exposing the
// window only copies the image.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/part_file.h"
#include "pages/screen_page.h"
#include "pages/window_connection.h"
#include "pages/window_fit.h"

// Sanitizer builds check for leaks at exit (GCC names AddressSanitizer by a macro, clang by a
// feature).
#if defined(__SANITIZE_ADDRESS__)
#define KALDOR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALDOR_LEAK_CHECKED 1
#endif
#endif
#ifndef KALDOR_LEAK_CHECKED
#define KALDOR_LEAK_CHECKED 0
#endif
#if KALDOR_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace kaldor {

namespace {

// How long a display may take to accept the connection.
constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(1);
// The window's colour around the page (the page itself is white paper).
constexpr double MARGIN_GREY = 0.75;
constexpr const char* WINDOW_TITLE = "KALDOR";

// Opens the named display in a helper thread and waits for it at most `timeout`: a display
// that is named but does not answer (a stopped server, a host that drops the connection)
// would otherwise hold the program for minutes. A connection that arrives too late is closed
// by the helper thread itself.
Display* open_display_within(const std::string& name, std::chrono::milliseconds timeout) {
  struct Attempt {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    bool abandoned = false;
    Display* display = nullptr;
  };
  auto attempt = std::make_shared<Attempt>();
  try {
    std::thread([attempt, name] {
      hold_termination_signals_on_this_thread();
      Display* display = XOpenDisplay(name.c_str());
      const std::lock_guard<std::mutex> lock(attempt->mutex);
      if (attempt->abandoned) {
        if (display != nullptr) XCloseDisplay(display);
        return;
      }
      attempt->display = display;
      attempt->done = true;
      attempt->done_signal.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(attempt->mutex);
  if (!attempt->done_signal.wait_for(lock, timeout, [&] { return attempt->done; })) {
    attempt->abandoned = true;
    return nullptr;
  }
  return attempt->display;
}

// Protocol errors (a window the server already dropped) must not end the run; the window
// simply shows nothing more.
int ignore_protocol_error(Display*, XErrorEvent*) {
  return 0;
}

// A lost connection (the display's server gone) must not end the run either: Xlib would exit
// the process after these handlers; returning from the exit handler lets it go on, the
// connection marked lost, and the window is given up.
int ignore_lost_connection(Display*) {
  return 0;
}
void mark_lost(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

// Memory that is left allocated on purpose at the end of its owner's life (the leak checker
// of a sanitizer build then treats it, and what it points to, as in use).
void leave_open(const void* memory) {
#if KALDOR_LEAK_CHECKED
  __lsan_ignore_object(memory);
#else
  (void)memory;
#endif
}

struct Connection {
  Display* display = nullptr;
  Window window = 0;
  Atom delete_window = 0;
  cairo_surface_t* surface = nullptr;  // the window, as Cairo draws on it
  cairo_surface_t* image = nullptr;    // the page drawn for the window's size
  PixelSize size;
  bool mapped_wanted = false;
  bool lost = false;  // the server went away; nothing more is drawn

  ~Connection() {
    if (image != nullptr) cairo_surface_destroy(image);
    if (lost) {
      // After a lost connection Xlib keeps the display locked: any further call on it would
      // wait for ever. The connection and the surface on it are left open on purpose, never
      // used again; a leak checker is told so.
      leave_open(display);
      leave_open(surface);
      return;
    }
    if (surface != nullptr) cairo_surface_destroy(surface);
    if (window != 0) XDestroyWindow(display, window);
    if (display != nullptr) XCloseDisplay(display);
  }

  // Creates the window for a page of this area and maps it.
  void create_window(DrawableArea area) {
    // 1. Size it to the page at the usual resolution, within the screen.
    const int screen = DefaultScreen(display);
    size = first_window_size(area, {DisplayWidth(display, screen), DisplayHeight(display, screen)});
    // 2. A grey background, so that the server paints the window before the page is drawn.
    XColor grey;
    grey.red = grey.green = grey.blue = static_cast<unsigned short>(MARGIN_GREY * 65535.0);
    grey.flags = DoRed | DoGreen | DoBlue;
    XSetWindowAttributes attributes;
    attributes.background_pixel = XAllocColor(display, DefaultColormap(display, screen), &grey)
                                      ? grey.pixel
                                      : WhitePixel(display, screen);
    attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask;
    window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    // 3. Title, class, keyboard input and the close button's message.
    XStoreName(display, window, WINDOW_TITLE);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(WINDOW_TITLE),
                    static_cast<int>(std::strlen(WINDOW_TITLE)));
    char res_name[] = "kaldor";
    char res_class[] = "Kaldor";
    XClassHint class_hint{res_name, res_class};
    XSetClassHint(display, window, &class_hint);
    XWMHints wm_hints{};
    wm_hints.flags = InputHint;
    wm_hints.input = True;
    XSetWMHints(display, window, &wm_hints);
    delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &delete_window, 1);
    // 4. Cairo's view of it.
    surface = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), size.width,
                                        size.height);
    XMapWindow(display, window);
    mapped_wanted = true;
  }
};

// Adds the vectors to the current path, continuing a subpath where a vector starts at the
// end of the previous one, so that lines join smoothly and the path stays short.
void add_vectors(cairo_t* cr, const std::vector<Stroke>& vectors) {
  bool have_end = false;
  float end_x = 0.0F;
  float end_y = 0.0F;
  for (const Stroke& v : vectors) {
    if (!have_end || v.x0 != end_x || v.y0 != end_y) cairo_move_to(cr, v.x0, v.y0);
    cairo_line_to(cr, v.x1, v.y1);
    end_x = v.x1;
    end_y = v.y1;
    have_end = true;
  }
}

// Draws the page's lines into cr as the PNG page shows them (the same width, round ends and
// joins; the user space is inches with y upwards), at the given resolution, with the
// top-left corner of the drawable area at cr's origin.
void draw_page_lines(cairo_t* cr, const std::vector<Stroke>& vectors, DrawableArea area,
                     double pixels_per_inch) {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  cairo_translate(cr, 0.0, area.height * pixels_per_inch);
  cairo_scale(cr, pixels_per_inch, -pixels_per_inch);
  add_vectors(cr, vectors);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_set_line_width(cr, PEN_WIDTH_INCHES);
  // Round caps turn a pen-down move to the same point into a dot.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The window on one display connection: the page's vectors kept, so that a new window size
// draws them again.
class XWindow final : public WindowConnection {
 public:
  explicit XWindow(Display* display) {
    x_.display = display;
    XSetIOErrorExitHandler(display, mark_lost, &x_.lost);
  }

  int descriptor() const override {
    // A lost connection's socket would wake every poll at once; it is watched no more.
    return x_.lost ? -1 : ConnectionNumber(x_.display);
  }
  void show(const std::vector<Stroke>& vectors, DrawableArea area) override;
  void clear() override;
  bool handle_events() override;

 private:
  // Draws the page into the image kept for the window's current size.
  void render();
  // Copies the kept image (or nothing) to the window.
  void paint();

  Connection x_;
  std::vector<Stroke> vectors_;
  DrawableArea area_;
  bool page_shown_ = false;
};

void XWindow::show(const std::vector<Stroke>& vectors, DrawableArea area) {
  if (x_.lost) return;
  vectors_.assign(vectors.begin(), vectors.end());
  area_ = area;
  page_shown_ = true;
  if (x_.window == 0) {
    x_.create_window(area);
  } else if (!x_.mapped_wanted) {
    XMapWindow(x_.display, x_.window);
    x_.mapped_wanted = true;
  }
  render();
  paint();
  // The page is on the screen before the run goes on.
  XSync(x_.display, False);
}

void XWindow::clear() {
  page_shown_ = false;
  if (x_.lost) return;
  if (x_.image != nullptr) {
    cairo_surface_destroy(x_.image);
    x_.image = nullptr;
  }
  if (x_.window != 0) XClearWindow(x_.display, x_.window);
  XFlush(x_.display);
}

bool XWindow::handle_events() {
  bool key = false;
  bool repaint = false;
  while (!x_.lost && XPending(x_.display) > 0) {
    XEvent event;
    XNextEvent(x_.display, &event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) repaint = true;
        break;
      case ConfigureNotify: {
        const PixelSize size{event.xconfigure.width, event.xconfigure.height};
        if (size.width != x_.size.width || size.height != x_.size.height) {
          x_.size = size;
          cairo_xlib_surface_set_size(x_.surface, size.width, size.height);
          if (page_shown_) render();
          repaint = true;
        }
        break;
      }
      case KeyPress: {
        const KeySym symbol = XLookupKeysym(&event.xkey, 0);
        if (symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_space) key = true;
        break;
      }
      case ClientMessage:
        // The close button hides the window until the next page.
        if (static_cast<Atom>(event.xclient.data.l[0]) == x_.delete_window) {
          XUnmapWindow(x_.display, x_.window);
          x_.mapped_wanted = false;
        }
        break;
      default:
        break;
    }
  }
  if (repaint) paint();
  return key && !x_.lost;
}

void XWindow::render() {
  // 1. An image of the window's size, grey around the page.
  const PixelSize size = x_.size;
  if (x_.image == nullptr || cairo_image_surface_get_width(x_.image) != size.width ||
      cairo_image_surface_get_height(x_.image) != size.height) {
    if (x_.image != nullptr) cairo_surface_destroy(x_.image);
    x_.image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  }
  cairo_t* cr = cairo_create(x_.image);
  cairo_set_source_rgb(cr, MARGIN_GREY, MARGIN_GREY, MARGIN_GREY);
  cairo_paint(cr);
  // 2. White paper where the page goes, and its lines as the PNG page draws them.
  const PagePlacement place = place_page(area_, size);
  cairo_rectangle(cr, place.x, place.y, place.width, place.height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_translate(cr, place.x, place.y);
  draw_page_lines(cr, vectors_, area_, place.pixels_per_inch);
  cairo_destroy(cr);
  cairo_surface_flush(x_.image);
}

void XWindow::paint() {
  if (x_.window == 0 || !x_.mapped_wanted || x_.lost) return;
  if (page_shown_ && x_.image != nullptr) {
    cairo_t* cr = cairo_create(x_.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, x_.image, 0.0, 0.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(x_.surface);
  }
  XFlush(x_.display);
}

}  // namespace

}  // namespace kaldor

// The library's entry point (see pages/window_connection.h): the display connected within a
// second, the program's handlers for its errors set, or null.
extern "C" [[gnu::visibility("default")]] kaldor::WindowConnection* kaldor_connect_window(
    const char* display_name) {
  using namespace kaldor;
  Display* display = open_display_within(display_name, CONNECT_TIMEOUT);
  if (display == nullptr) return nullptr;
  XSetErrorHandler(ignore_protocol_error);
  XSetIOErrorHandler(ignore_lost_connection);
  return new XWindow(display);
}
