#pragma once
// Owning handles for GLib objects: each object is owned the moment it is
// received, so no path forgets an unref.

#include <glib-object.h>

#include <memory>

namespace ridgeward::gtk {

struct gobject_unref {
    void operator()(gpointer object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <typename T>
using gobject_ptr = std::unique_ptr<T, gobject_unref>;

// Takes a new reference, for objects GLib lends rather than gives.
template <typename T>
gobject_ptr<T> retain(T* object) {
    return gobject_ptr<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct gerror_free {
    void operator()(GError* error) const {
        if (error != nullptr) g_error_free(error);
    }
};
using gerror_ptr = std::unique_ptr<GError, gerror_free>;

struct gchar_free {
    void operator()(gchar* text) const { g_free(text); }
};
using gchar_ptr = std::unique_ptr<gchar, gchar_free>;

struct gstrv_free {
    void operator()(gchar** list) const { g_strfreev(list); }
};
using gstrv_ptr = std::unique_ptr<gchar*, gstrv_free>;

struct guri_unref {
    void operator()(GUri* uri) const {
        if (uri != nullptr) g_uri_unref(uri);
    }
};
using guri_ptr = std::unique_ptr<GUri, guri_unref>;

struct gbytes_unref {
    void operator()(GBytes* bytes) const {
        if (bytes != nullptr) g_bytes_unref(bytes);
    }
};
using gbytes_ptr = std::unique_ptr<GBytes, gbytes_unref>;

}  // namespace ridgeward::gtk
