#pragma once
// A small HTTP/1.1 server on POSIX sockets for ridgeward-devhost: loopback
// only, one thread per connection (a bounded number of them), keep-alive,
// Content-Length bodies, and long-lived streamed answers (server-sent
// events). Not for the open network.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/core/command.hpp"
#include "shell/core/result.hpp"

namespace ridgeward::devhost {

struct http_request {
    std::string method;
    std::string path;                            // as sent, still percent-encoded
    std::string query;                           // after "?", without it
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;

    [[nodiscard]] std::optional<std::string> header(const std::string& lower_name) const;
    [[nodiscard]] std::optional<std::string> query_param(const std::string& name) const;
    [[nodiscard]] std::optional<std::string> cookie(const std::string& name) const;
};

// Writes to a streamed answer; false once the peer is gone.
class stream_writer {
public:
    explicit stream_writer(int fd) : fd_(fd) {}
    bool write(const std::string& data);

private:
    int fd_;
};

struct http_response {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When set, the headers go out without a length and this runs on the
    // connection's thread until it returns; then the connection closes.
    std::function<void(stream_writer&)> stream;

    static http_response text(int status, std::string body);
};

using http_handler = std::function<http_response(const http_request&)>;
// Sees a request's head (everything but the body) and answers a refusal, or
// nothing to go on: a refused request's body is never read.
using http_screen = std::function<std::optional<http_response>(const http_request& head)>;

struct http_server_options {
    // Bodies above this many bytes are answered 413 without reading them.
    std::size_t max_body = shell::max_command_body;
    // Connections served at once. When all are taken, the oldest connection
    // whose requests have not yet passed the screen gives way to a new one,
    // so connections that never show a token cannot hold every place; with
    // none of those, the oldest kept-alive connection waiting for its next
    // request; with none of those either, one more is answered 503 and closed.
    std::size_t max_connections = 64;
    // A request's head must arrive whole within this long of its first byte
    // (of the connection's start, for its first request), however slowly it
    // trickles in. A kept-alive connection waits for its next request, and a
    // request's body for its next bytes, as long as the peer keeps it open:
    // a client stalled for a while on a busy machine then sends on a
    // connection that is still there, where a timed close would race its
    // request and drop it.
    std::chrono::milliseconds head_timeout{10'000};
    // Sent with every answer, after the headers that every host sends.
    std::vector<std::pair<std::string, std::string>> headers;
    http_screen screen;
};

class http_server {
public:
    http_server(http_handler handler, http_server_options options);
    ~http_server();
    http_server(const http_server&) = delete;
    http_server& operator=(const http_server&) = delete;

    // Binds 127.0.0.1:port (0: a free port). Connections wait in the
    // kernel's queue until serve() is called.
    [[nodiscard]] shell::result<std::uint16_t> start(std::uint16_t port);
    // Starts accepting, on a thread of its own.
    void serve();
    // Stops accepting, ends every connection once the answer it is working
    // on (if any) is sent, and waits up to `grace` for their threads;
    // answers whether all of them ended.
    bool stop(std::chrono::milliseconds grace);

private:
    void accept_loop();
    void serve_connection(int fd);

    [[nodiscard]] std::string head_of(const http_response& response, bool keep_alive) const;
    // Sends an answer after which the connection closes.
    void send_last(int fd, const http_response& answer) const;
    // Takes a request's head off the front of `buffer`, reading more as
    // needed; nothing when the peer leaves first, the head outgrows the
    // limit (answered 431) or misses its deadline (answered 408).
    std::optional<std::string> take_head(int fd, std::string& buffer, bool first_request);
    // Reads into `buffer` until it holds `wanted` bytes; false if the peer
    // left or the deadline passed.
    bool read_until(int fd, std::string& buffer, std::size_t wanted,
                    std::chrono::steady_clock::time_point deadline) const;
    // The request passed the screen: the connection keeps its place.
    void admit(int fd);
    // Whether the connection waits for its next request: then it may give
    // its place to a new connection.
    void set_waiting(int fd, bool waiting);
    // With every place taken, makes room by shutting the oldest connection
    // that is not admitted, else the oldest that waits for its next request;
    // false when there is none. Holds `mutex_`.
    bool evict_one();

    http_handler handler_;
    http_server_options options_;
    int listen_fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    struct connection_state {
        std::uint64_t order = 0;  // of acceptance
        bool admitted = false;
        bool waiting = false;  // for its next request
        bool evicted = false;
    };
    std::mutex mutex_;
    std::map<int, connection_state> open_fds_;
    std::uint64_t accepted_ = 0;
    std::size_t running_ = 0;  // threads, evicted ones included until they end
    std::size_t holding_ = 0;  // places taken: running and not evicted
    std::condition_variable all_done_;
};

}  // namespace ridgeward::devhost
