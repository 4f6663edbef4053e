// Owning handles for GLib, GObject and WebKitGTK references: each releases its one reference
// when it goes, so that no path leaks one or drops one twice.
#pragma once

#include <glib-object.h>

#include <memory>

namespace velmora::platform {

template <auto Release>
struct ReleaseWith {
  template <typename T>
  void operator()(T* pointer) const {
    Release(pointer);
  }
};

// Adopts a reference the caller already holds (a "transfer full" result, or one taken with
// g_object_ref).
template <typename T>
using GObjectHandle = std::unique_ptr<T, ReleaseWith<g_object_unref>>;
template <typename T>
GObjectHandle<T> adopt(T* object) {
  return GObjectHandle<T>(object);
}
// Takes a new reference of an object someone else owns.
template <typename T>
GObjectHandle<T> share(T* object) {
  return GObjectHandle<T>(static_cast<T*>(g_object_ref(object)));
}

using GBytesHandle = std::unique_ptr<GBytes, ReleaseWith<g_bytes_unref>>;
using GErrorHandle = std::unique_ptr<GError, ReleaseWith<g_error_free>>;
using GTextHandle = std::unique_ptr<gchar, ReleaseWith<g_free>>;
using GStrvHandle = std::unique_ptr<gchar*, ReleaseWith<g_strfreev>>;

}  // namespace velmora::platform
