// Owning smart pointers for GLib and GObject handles.
#pragma once

#include <glib-object.h>

#include <memory>

namespace tessavorin::shell {

// unique_ptr skips its deleter for null, so none of these functions is called with it.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// Each pointer takes over one reference or allocation, so wrap only what the caller owns; a
// borrowed GObject needs g_object_ref() first.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace tessavorin::shell
