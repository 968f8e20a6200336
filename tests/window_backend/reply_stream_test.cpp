/*
 * Drives a reply stream through GIO's reads and checks that the body arrives whole, in pieces of
 * limited size. The asynchronous reader chains its reads from callback to callback; a short body
 * must finish inside the first call to next(), while a long one must go back to the main loop in
 * between. Cancelling and plain synchronous reads are checked at the end.
 */
#include "shell/gtk/reply_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "shell/gtk/gtk_compat.hpp"

using namespace ridgeward;

namespace {

// Reads the stream as WebKit does: 8 KiB asynchronous reads, each asked for
// from inside the answer to the one before, until the end or an error.
struct webkit_like_reader {
    GInputStream* stream;
    GCancellable* cancellable = nullptr;
    std::array<char, 8192> buffer{};
    std::string received;
    std::size_t reads = 0;
    std::size_t largest_read = 0;
    bool done = false;
    std::string failure;

    // Hands this and the buffer to a read that may finish later, so the reader must not move or go
    // away while a read is pending.
    void next() {
        g_input_stream_read_async(stream, buffer.data(), buffer.size(), G_PRIORITY_DEFAULT, cancellable,
                                  &webkit_like_reader::on_read, this);
    }
    static void on_read(GObject* source, GAsyncResult* result, gpointer self_pointer) {
        auto& self = *static_cast<webkit_like_reader*>(self_pointer);
        GError* raw_error = nullptr;
        gssize got = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &raw_error);
        gtk::gerror_ptr error(raw_error);
        if (got < 0) {
            self.failure = error ? error->message : "read failed";
            self.done = true;
            return;
        }
        ++self.reads;
        self.largest_read = std::max(self.largest_read, static_cast<std::size_t>(got));
        if (got == 0) {
            self.done = true;
            return;
        }
        self.received.append(self.buffer.data(), static_cast<std::size_t>(got));
        self.next();
    }
};

std::string body_of(std::size_t size) {
    std::string body(size, '\0');
    // The pattern repeats after 23 bytes, which does not divide a power of two, so a shifted or
    // swapped piece shows: byte 8192 is 'e', since 8192 % 23 = 4, not 'a' as at the start.
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 23);
    return body;
}

}  // namespace

// Guards against answers losing or reordering bytes, and against messages
// large enough for WebKit to send each through its own shared-memory segment.
TEST(ReplyStream, DeliversEveryBodyWholeInSmallPiecesAtOnceUpToTheBudget) {
    const std::size_t piece = gtk::compat::scheme_answer_piece;
    struct {
        std::size_t size;
        bool within_one_turn;
    } cases[] = {
        {0, true},
        {1, true},
        {piece - 1, true},
        {piece, true},
        {piece + 1, true},
        {650 * 1024, true},  // a select of 10,000 rows
        {5 * 1024 * 1024, false},
    };
    for (const auto& c : cases) {
        const std::string body = body_of(c.size);
        auto stream = gtk::reply_stream_new(body);
        webkit_like_reader reader{stream.get()};
        reader.next();
        // Checked before this loop turns the main context, so done is true here only if the
        // callbacks ran inside next().
        EXPECT_EQ(reader.done, c.within_one_turn) << c.size << " bytes";
        int turns = 0;
        while (!reader.done && turns < 1000) {
            g_main_context_iteration(nullptr, TRUE);
            ++turns;
        }
        ASSERT_TRUE(reader.done) << c.size << " bytes";
        EXPECT_EQ(reader.failure, "") << c.size << " bytes";
        EXPECT_EQ(reader.received, body) << c.size << " bytes";
        EXPECT_LE(reader.largest_read, piece) << c.size << " bytes";
        // Rounds up to whole pieces and adds the read that returns 0: an empty body takes 1 read,
        // and piece + 1 bytes take 2 + 1 = 3. A stream that gave less than a full piece before the
        // last would need more reads and fail.
        EXPECT_EQ(reader.reads, (c.size + piece - 1) / piece + 1) << c.size << " bytes, with the read at the end";
    }
}

TEST(ReplyStream, ACancelledReadFailsAndSynchronousReadsWork) {
    auto stream = gtk::reply_stream_new("hello");
    gtk::gobject_ptr<GCancellable> cancellable(g_cancellable_new());
    g_cancellable_cancel(cancellable.get());
    webkit_like_reader reader{stream.get(), cancellable.get()};
    reader.next();
    while (!reader.done) g_main_context_iteration(nullptr, TRUE);
    EXPECT_NE(reader.failure, "");

    auto plain = gtk::reply_stream_new("hello");
    char buffer[16];
    // Returns the 5 bytes there are without filling the buffer; the read after it returns 0 for
    // the end.
    EXPECT_EQ(g_input_stream_read(plain.get(), buffer, sizeof buffer, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(g_input_stream_read(plain.get(), buffer, sizeof buffer, nullptr, nullptr), 0);
}
