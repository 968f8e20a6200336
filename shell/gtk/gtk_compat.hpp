#pragma once
// Toolkit quirks, each with why it exists and when it can go.

#include <gdk/gdk.h>
#include <glib.h>

namespace ridgeward::gtk::compat {

// With Shift held, most layouts report the "/" key as GDK_KEY_question, so an
// accelerator on Shift+slash alone never fires; the same accelerator is
// registered for the shifted key too (hidden from the label). Needed for as
// long as GTK 3 matches accelerators by the shifted keyval.
inline guint shifted_twin(guint key, GdkModifierType modifiers) {
    if ((modifiers & GDK_SHIFT_MASK) != 0 && key == GDK_KEY_slash) return GDK_KEY_question;
    return 0;
}

// WebKitGTK 2.4x-2.50 paints nothing through its DMA-BUF renderer on X
// servers without a GPU render node (Xvfb, many virtual machines); the
// shared-memory path works there. Call before the first web view exists.
// Can go once WebKit falls back by itself.
inline void use_shared_memory_rendering_without_gpu() {
    if (g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER") != nullptr) return;
    if (!g_file_test("/dev/dri/renderD128", G_FILE_TEST_EXISTS)) {
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    }
}

// WebKitGTK's IPC sends any message larger than 4 KiB through a shared-memory
// segment made for that one message (created, mapped and sent as a file
// descriptor, then mapped and unmapped by the web process), and a scheme
// answer travels as one message per read of its stream. WebKit reads 8 KiB at
// a time; answering each read with at most this many bytes keeps every
// message inline, which made a 600 KiB answer arrive three to four times
// sooner. Can go once WebKit sends scheme data without a segment per message.
inline constexpr gsize scheme_answer_piece = 3584;

}  // namespace ridgeward::gtk::compat
