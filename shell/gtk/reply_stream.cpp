#include "reply_stream.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "gtk_compat.hpp"

namespace ridgeward::gtk {
namespace {

// Bytes handed out at once before the stream yields to the main loop: more
// than a select of ten thousand rows, little enough that a file of tens of
// MiB does not hold up the window.
constexpr gsize bytes_per_turn = 1U << 20;

struct pending_read {
    void* buffer;
    gsize count;
    gobject_ptr<GCancellable> cancellable;
    GAsyncReadyCallback callback;
    gpointer data;
    int priority;
};

struct stream_state {
    std::string body;
    gsize offset = 0;
    // The read WebKit asked for and that is not answered yet; WebKit asks
    // for the next one from inside the answer to the last.
    std::optional<pending_read> waiting;
    bool completing = false;
};

struct RwReplyStream {
    GInputStream parent;
    stream_state* state;
};
struct RwReplyStreamClass {
    GInputStreamClass parent;
};

G_DEFINE_TYPE(RwReplyStream, rw_reply_stream, G_TYPE_INPUT_STREAM)

stream_state& state_of(GInputStream* stream) {
    return *reinterpret_cast<RwReplyStream*>(stream)->state;
}

gsize take(stream_state& state, void* buffer, gsize count) {
    gsize size = std::min({count, compat::scheme_answer_piece, state.body.size() - state.offset});
    std::memcpy(buffer, state.body.data() + state.offset, size);
    state.offset += size;
    return size;
}

gssize read_now(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
    if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
    return static_cast<gssize>(take(state_of(stream), buffer, count));
}

// Main thread. Answers the waiting read, and each read its answer asks for,
// until the turn's budget is spent; the rest continues in a later turn.
void complete_reads(GInputStream* stream) {
    auto& state = state_of(stream);
    state.completing = true;
    gsize handed = 0;
    while (state.waiting && handed < bytes_per_turn) {
        pending_read next = std::move(*state.waiting);
        state.waiting.reset();
        gobject_ptr<GTask> task(g_task_new(stream, next.cancellable.get(), nullptr, nullptr));
        GError* failure = nullptr;
        if (g_cancellable_set_error_if_cancelled(next.cancellable.get(), &failure)) {
            g_task_return_error(task.get(), failure);
        } else {
            gsize size = take(state, next.buffer, next.count);
            handed += std::max<gsize>(size, 1);
            g_task_return_int(task.get(), static_cast<gssize>(size));
        }
        next.callback(G_OBJECT(stream), G_ASYNC_RESULT(task.get()), next.data);
    }
    state.completing = false;
    if (!state.waiting) return;
    g_idle_add_full(
        state.waiting->priority,
        [](gpointer self) -> gboolean {
            complete_reads(G_INPUT_STREAM(self));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(stream), g_object_unref);
}

void read_soon(GInputStream* stream, void* buffer, gsize count, int priority, GCancellable* cancellable,
               GAsyncReadyCallback callback, gpointer data) {
    auto& state = state_of(stream);
    state.waiting = pending_read{buffer, count, retain(cancellable), callback, data, priority};
    if (!state.completing) complete_reads(stream);
}

gssize read_finished(GInputStream*, GAsyncResult* result, GError** error) {
    return g_task_propagate_int(G_TASK(result), error);
}

void rw_reply_stream_finalize(GObject* object) {
    delete reinterpret_cast<RwReplyStream*>(object)->state;
    G_OBJECT_CLASS(rw_reply_stream_parent_class)->finalize(object);
}

void rw_reply_stream_class_init(RwReplyStreamClass* type) {
    G_OBJECT_CLASS(type)->finalize = rw_reply_stream_finalize;
    auto* stream = G_INPUT_STREAM_CLASS(type);
    stream->read_fn = read_now;
    stream->read_async = read_soon;
    stream->read_finish = read_finished;
}

void rw_reply_stream_init(RwReplyStream* self) {
    self->state = new stream_state();
}

}  // namespace

gobject_ptr<GInputStream> reply_stream_new(std::string body) {
    auto* stream = G_INPUT_STREAM(g_object_new(rw_reply_stream_get_type(), nullptr));
    state_of(stream).body = std::move(body);
    return gobject_ptr<GInputStream>(stream);
}

}  // namespace ridgeward::gtk
