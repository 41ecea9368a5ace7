// Test tool for windows on an X display: find a window by title, read its size and size
// hints, ask it to close, and capture it.
//
//   xwin find TITLE [PID]      prints the id of the first mapped window with that title (and
//                              that process id, when given)
//   xwin geometry ID           prints "WIDTH HEIGHT MIN_WIDTH MIN_HEIGHT"
//   xwin icons ID              prints the sizes of the window's icons ("16x16 32x32 ...")
//   xwin close ID              sends WM_DELETE_WINDOW, as a window manager's close button does
//   xwin capture ID OUT.png    saves the window's pixels and prints the number of distinct colours
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Yields -1 when the property is absent or does not hold exactly one item, so a window without it
// cannot match a requested process id of zero or more.
long window_pid(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data && count == 1) {
    // Xlib hands back 32-bit property items as C longs, even where long is 64 bits wide, hence the
    // cast to long.
    pid = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return pid;
}

// Searches depth first, testing the window itself before its children, and returns 0 when nothing
// in the subtree matches.
Window find_window(Display* display, Window root, const std::string& title, long pid) {
  char* name = nullptr;
  if (XFetchName(display, root, &name) && name) {
    // A negative pid accepts any process. The result is worked out before XFree because it reads
    // name.
    const bool match = title == name && (pid < 0 || window_pid(display, root) == pid);
    XFree(name);
    XWindowAttributes attributes;
    // IsViewable also requires every ancestor to be mapped. A match that is not viewable does not
    // end the search: its children are still tried.
    if (match && XGetWindowAttributes(display, root, &attributes) && attributes.map_state == IsViewable) return root;
  }
  Window parent, *children = nullptr;
  Window unused;
  unsigned count = 0;
  if (!XQueryTree(display, root, &unused, &parent, &children, &count)) return 0;
  Window found = 0;
  // The first hit stops the loop rather than returning, so the children array is still freed
  // below.
  for (unsigned i = 0; i < count && !found; ++i) found = find_window(display, children[i], title, pid);
  if (children) XFree(children);
  return found;
}

int usage() {
  std::fprintf(stderr, "usage: xwin find TITLE [PID] | geometry ID | icons ID | close ID | capture ID OUT.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xwin: cannot open the display\n");
    return 1;
  }
  const std::string verb = argv[1];
  if (verb == "find") {
    const long pid = argc > 3 ? std::strtol(argv[3], nullptr, 10) : -1;
    Window window = find_window(display, DefaultRootWindow(display), argv[2], pid);
    if (!window) return 1;
    std::printf("%lu\n", window);
    return 0;
  }
  // Base 0 takes the decimal id that find prints as well as a hexadecimal one with a 0x prefix.
  const Window window = std::strtoul(argv[2], nullptr, 0);
  if (verb == "geometry") {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    // Starts zeroed so that a window without size hints leaves the flags clear and gets a minimum
    // of 0 0.
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(display, window, &hints, &supplied);
    const bool has_min = hints.flags & PMinSize;
    std::printf("%d %d %d %d\n", attributes.width, attributes.height, has_min ? hints.min_width : 0,
                has_min ? hints.min_height : 0);
    return 0;
  }
  if (verb == "icons") {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 24, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success) {
      return 1;
    }
    const long* values = reinterpret_cast<const long*>(data);
    // Icons lie end to end, each as width, height, then width * height pixels. With a 16x16 icon
    // first, i goes from 0 to 2 + 256 = 258, where the next width is. The i + 1 test keeps both
    // size values inside the data.
    for (unsigned long i = 0; data && i + 1 < count;) {
      const long width = values[i], height = values[i + 1];
      std::printf("%s%ldx%ld", i ? " " : "", width, height);
      i += 2 + static_cast<unsigned long>(width * height);
    }
    std::printf("\n");
    if (data) XFree(data);
    return 0;
  }
  if (verb == "close") {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window. That client decides what to do, so exit status 0 does not mean the window has
    // closed.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request, and the display is not closed before exit, so without
    // this flush the message could be lost.
    XFlush(display);
    return 0;
  }
  if (verb == "capture" && argc == 4) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    // The window must be viewable and its area on screen, or the server answers with a BadMatch
    // error.
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return 1;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, attributes.width, attributes.height);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height; ++y) {
      for (int x = 0; x < attributes.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        colours.insert(pixel);
        // Rows are addressed through the stride because gdk-pixbuf may pad them beyond width * 3
        // bytes.
        guchar* out = pixels + y * stride + x * 3;
        // The shifts fit masks of 0xff0000, 0xff00 and 0xff: pixel 0x336699 becomes 0x33, 0x66,
        // 0x99.
        out[0] = (pixel & image->red_mask) >> 16;
        out[1] = (pixel & image->green_mask) >> 8;
        out[2] = pixel & image->blue_mask;
      }
    }
    XDestroyImage(image);
    const bool saved = gdk_pixbuf_save(pixbuf, argv[3], "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    // The count is printed even if saving failed; only the exit status tells the two apart.
    std::printf("%zu\n", colours.size());
    return saved ? 0 : 1;
  }
  return usage();
}
