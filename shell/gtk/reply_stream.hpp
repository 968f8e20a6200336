#pragma once
// The body of a scheme answer as a GInputStream for WebKit.
//
// WebKit reads an answer with one asynchronous read after another and sends
// the web process one message per read. This stream answers each read with
// at most `compat::scheme_answer_piece` bytes, so every message stays small
// enough to travel inline, and completes the reads at once instead of one
// per main-loop iteration, up to a budget per turn, so a file of tens of MiB
// still lets the window's other work run between its parts.

#include <gio/gio.h>

#include <string>

#include "glib_handles.hpp"

namespace ridgeward::gtk {

// Main thread only, as is every read of the stream.
gobject_ptr<GInputStream> reply_stream_new(std::string body);

}  // namespace ridgeward::gtk
