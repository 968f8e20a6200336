/*
 * A small HTTP/1.1 server on the loopback address with one thread per connection. start() binds,
 * serve() starts the accept loop, and serve_connection() repeats the cycle of reading a head,
 * screening it, reading the body, calling the handler and sending the answer. Bytes read too far
 * stay in the connection's buffer for the next step. The mutex guards the table of open sockets
 * and two counts: running_ for threads not yet finished, and holding_ for connections that count
 * towards the limit. stop() ends the accept loop first and then waits for the threads.
 */
#include "http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>

#include "shell/core/command.hpp"

namespace ridgeward::devhost {
namespace {

constexpr std::size_t max_header_bytes = 64U << 10;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(const std::string& text) {
    auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 431: return "Request Header Fields Too Large";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return status < 400 ? "OK" : status < 500 ? "Client Error" : "Server Error";
    }
}

bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the process by default. A send may take only part of the data, so the loop
        // goes on from where it stopped.
        ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Waits for input; false on timeout, error or hang-up without data.
bool wait_readable(int fd, int timeout_ms) {
    pollfd entry{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Fills in method, path, query and headers from a request's head (without its
// closing blank line); answers the HTTP version, or nothing for a malformed
// request line.
std::optional<std::string> parse_head(const std::string& head, http_request& request) {
    auto line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    auto first_space = request_line.find(' ');
    auto second_space = request_line.rfind(' ');
    // "GET /a?x=1 HTTP/1.1" splits at its first and last space into method, target and version;
    // the target then gives the path "/a" and the query "x=1". With fewer than two spaces there is
    // no version, and the line is refused.
    if (first_space == std::string::npos || second_space == first_space) return std::nullopt;
    request.method = request_line.substr(0, first_space);
    std::string target = request_line.substr(first_space + 1, second_space - first_space - 1);
    auto question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);
    std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
        auto end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        auto line = head.substr(pos, end - pos);
        auto colon = line.find(':');
        // Names are stored in lower case, which is what header() expects to be asked for. A
        // repeated header keeps its last value, and a line without a colon is skipped.
        if (colon != std::string::npos) request.headers[lower(line.substr(0, colon))] = trim(line.substr(colon + 1));
        pos = end + 2;
    }
    return request_line.substr(second_space + 1);
}

// The body's length in bytes (0 without Content-Length); nothing when the
// header is not a number.
std::optional<std::size_t> content_length(const http_request& request) {
    auto value = request.header("content-length");
    if (!value) return 0;
    try {
        std::size_t used = 0;
        unsigned long long parsed = std::stoull(*value, &used);
        // stoull stops at the first character it cannot use: "12abc" gives 12 with 2 of 5
        // characters used, and is refused for that.
        if (used != value->size()) return std::nullopt;
        return static_cast<std::size_t>(parsed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> http_request::header(const std::string& lower_name) const {
    auto found = headers.find(lower_name);
    if (found == headers.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> http_request::query_param(const std::string& name) const {
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        auto pair = query.substr(start, end - start);
        auto equals = pair.find('=');
        // The first match wins and its value is returned as sent, still percent-encoded. In
        // "a=1&b" the name "b" is present with an empty value, unlike a name that does not occur.
        if (pair.substr(0, equals) == name) return equals == std::string::npos ? "" : pair.substr(equals + 1);
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> http_request::cookie(const std::string& name) const {
    auto cookies = header("cookie");
    if (!cookies) return std::nullopt;
    std::size_t start = 0;
    while (start < cookies->size()) {
        auto end = cookies->find(';', start);
        if (end == std::string::npos) end = cookies->size();
        auto pair = trim(cookies->substr(start, end - start));
        auto equals = pair.find('=');
        // Split at the first "=", so a value may itself contain that character.
        if (equals != std::string::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
        start = end + 1;
    }
    return std::nullopt;
}

// Not const, though no member changes: it writes to the peer.
bool stream_writer::write(const std::string& data) {  // NOLINT(readability-make-member-function-const)
    return send_all(fd_, data.data(), data.size());
}

http_response http_response::text(int status, std::string body) {
    http_response response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

http_server::http_server(http_handler handler, http_server_options options)
    : handler_(std::move(handler)), options_(std::move(options)) {}

std::string http_server::head_of(const http_response& response, bool keep_alive) const {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    head += "Content-Type: " + response.content_type + "\r\n";
    for (const auto& [name, value] : shell::common_response_headers) {
        head.append(name).append(": ").append(value).append("\r\n");
    }
    // The three groups of headers are appended, not merged: a name that occurs in two of them is
    // sent twice.
    for (const auto& [name, value] : options_.headers) head.append(name).append(": ").append(value).append("\r\n");
    for (const auto& [name, value] : response.headers) head.append(name).append(": ").append(value).append("\r\n");
    if (response.stream) {
        // A stream's length is unknown when its head goes out, so the end of the connection marks
        // the end of its body.
        head += "Connection: close\r\n\r\n";
    } else {
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    }
    return head;
}

void http_server::send_last(int fd, const http_response& answer) const {
    auto bytes = head_of(answer, false) + answer.body;
    send_all(fd, bytes.data(), bytes.size());
}

bool http_server::read_until(int fd, std::string& buffer, std::size_t wanted,
                             std::chrono::steady_clock::time_point deadline) const {
    using std::chrono::milliseconds;
    char chunk[64 * 1024];
    // Counts what the buffer already holds, so it returns at once when enough has arrived earlier.
    // It may read more than wanted, and the caller has to leave the surplus in the buffer.
    while (buffer.size() < wanted) {
        int wait_ms = -1;  // without a deadline, for as long as the peer stays
        if (deadline != std::chrono::steady_clock::time_point::max()) {
            // Rounded up, so a wait that ends for the deadline ends past it.
            auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= milliseconds(0)) return false;
            wait_ms = static_cast<int>(std::min<milliseconds::rep>(left.count(), std::numeric_limits<int>::max()));
        }
        if (!wait_readable(fd, wait_ms)) return false;
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

std::optional<std::string> http_server::take_head(int fd, std::string& buffer, bool first_request) {
    auto now = std::chrono::steady_clock::now();
    if (!first_request && buffer.empty()) {
        // A kept-alive connection waits for its next request; that head's
        // deadline runs from its first byte.
        set_waiting(fd, true);
        bool arrived = read_until(fd, buffer, 1, std::chrono::steady_clock::time_point::max());
        set_waiting(fd, false);
        if (!arrived) return std::nullopt;
        now = std::chrono::steady_clock::now();
    }
    // On a new connection the time counts from the start of this call, so a peer that connects and
    // sends nothing is given up after head_timeout.
    const auto deadline = now + options_.head_timeout;
    auto head_end = buffer.find("\r\n\r\n");
    // Asking for one byte more than is there returns after any new data, whatever its size, and
    // the search is then repeated.
    while (head_end == std::string::npos && buffer.size() <= max_header_bytes &&
           read_until(fd, buffer, buffer.size() + 1, deadline)) {
        head_end = buffer.find("\r\n\r\n");
    }
    // Three ways to fail: too many bytes get 431, a passed deadline gets 408, and a peer that left
    // earlier gets no answer.
    if (head_end == std::string::npos || head_end > max_header_bytes) {
        if (buffer.size() > max_header_bytes) {
            send_last(fd, http_response::text(431, "Request headers too large"));
        } else if (std::chrono::steady_clock::now() >= deadline) {
            send_last(fd, http_response::text(408, "The request head did not arrive in time"));
        }
        return std::nullopt;
    }
    std::string head = buffer.substr(0, head_end);
    // Removes the head and its four closing bytes; what remains is the start of the body or the
    // next request.
    buffer.erase(0, head_end + 4);
    return head;
}

http_server::~http_server() {
    stop(std::chrono::milliseconds(0));
}

shell::result<std::uint16_t> http_server::start(std::uint16_t port) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) return shell::error::failed(std::string("socket: ") + std::strerror(errno), "http");
    int on = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Bound to the loopback address only, so other machines cannot connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd_, 64) != 0) {
        // The socket stays in listen_fd_ after a failure and is closed by stop().
        return shell::error::failed("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno),
                                    "http");
    }
    socklen_t length = sizeof address;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    // For port 0 the system picks a free port, so the number is read back from the socket.
    return ntohs(address.sin_port);
}

void http_server::serve() {
    acceptor_ = std::thread([this] { accept_loop(); });
}

bool http_server::stop(std::chrono::milliseconds grace) {
    // The first call does the work; a later one returns true at once, without waiting.
    if (stopping_.exchange(true)) return true;
    // Wakes the accept loop out of accept4(). The socket is closed only after the join, so its
    // number cannot be reused while that thread still uses it.
    if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    std::unique_lock lock(mutex_);
    // Reading ends at once; an answer still on its way goes out first.
    for (const auto& [fd, state] : open_fds_) ::shutdown(fd, SHUT_RD);
    // With the acceptor joined, no new thread can start and running_ can only fall. The result is
    // false when some are still busy after the grace period. Ending the reading side does not end
    // a streaming answer; its callback has to return on its own.
    return all_done_.wait_for(lock, grace, [this] { return running_ == 0; });
}

void http_server::accept_loop() {
    while (!stopping_) {
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // the listening socket was shut down
        }
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(mutex_);
        // stop() may have begun between the accept and this point; the connection is then dropped
        // rather than given a thread.
        if (stopping_) {
            ::close(fd);
            return;
        }
        // Each connection holds a thread and up to a body in memory.
        if (holding_ >= options_.max_connections && !evict_one()) {
            // Nobody could give way, so the newcomer is answered here on the accept thread and
            // never enters the table or the counts.
            send_last(fd, http_response::text(503, "Too many connections at once"));
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
            continue;
        }
        // Entered and counted before the thread starts, because admit() and set_waiting() expect
        // to find the entry.
        open_fds_[fd] = {accepted_++};
        ++running_;
        ++holding_;
        std::thread([this, fd] { serve_connection(fd); }).detach();
    }
}

// Makes room for a new connection and answers whether it could; the caller holds the mutex. The
// oldest connection that has not yet passed the screen goes first, then the oldest one idle
// between requests. An admitted connection in the middle of a request is left alone.
bool http_server::evict_one() {
    auto oldest_where = [this](auto can_give_way) {
        auto oldest = open_fds_.end();
        for (auto each = open_fds_.begin(); each != open_fds_.end(); ++each) {
            const auto& state = each->second;
            if (state.evicted || !can_give_way(state)) continue;
            if (oldest == open_fds_.end() || state.order < oldest->second.order) oldest = each;
        }
        return oldest;
    };
    auto oldest = oldest_where([](const connection_state& state) { return !state.admitted; });
    if (oldest == open_fds_.end()) oldest = oldest_where([](const connection_state& state) { return state.waiting; });
    if (oldest == open_fds_.end()) return false;
    // Its thread sees the connection end and gives the thread back.
    ::shutdown(oldest->first, SHUT_RDWR);
    oldest->second.evicted = true;
    // The place is free at once, though the thread still has to finish. At a limit of 2, a third
    // connection takes holding_ from 2 to 1 and back to 2, while running_ stands at 3 until the
    // evicted thread ends.
    --holding_;
    return true;
}

void http_server::admit(int fd) {
    std::lock_guard lock(mutex_);
    open_fds_[fd].admitted = true;
}

void http_server::set_waiting(int fd, bool waiting) {
    std::lock_guard lock(mutex_);
    open_fds_[fd].waiting = waiting;
}

void http_server::serve_connection(int fd) {
    // Lives as long as the connection, so a request sent ahead of the previous answer is kept and
    // served next.
    std::string buffer;
    bool keep_alive = true;
    bool admitted = false;
    for (bool first = true; keep_alive && !stopping_; first = false) {
        auto head = take_head(fd, buffer, first);
        if (!head) break;
        http_request request;
        auto version = parse_head(*head, request);
        if (!version) {
            send_last(fd, http_response::text(400, "Malformed request line"));
            break;
        }
        auto connection = lower(request.header("connection").value_or(""));
        // HTTP/1.1 keeps the connection unless told to close it; other versions close it unless
        // asked to keep it.
        keep_alive = *version == "HTTP/1.1" ? connection != "close" : connection == "keep-alive";

        http_response response;
        // Runs on the head alone, before any of the body is waited for. Without a screen function,
        // every request goes on.
        auto refused = options_.screen ? options_.screen(request) : std::nullopt;
        // Once per connection: after one request has passed, it can be evicted only while it waits
        // for the next.
        if (!refused && !admitted) {
            admit(fd);
            admitted = true;
        }
        if (refused) {
            response = std::move(*refused);
            keep_alive = false;  // its body, if any, is left unread
        } else if (request.header("transfer-encoding")) {
            // Without a length the end of the body is unknown, and its bytes would be taken for
            // the next request, so the connection closes after the answer.
            response = http_response::text(501, "Chunked request bodies are not supported; send Content-Length");
            keep_alive = false;
        } else if (auto length = content_length(request); !length) {
            response = http_response::text(400, "Invalid Content-Length");
            // The length is checked against the limit before the body is read, so an oversized one
            // is never collected in memory.
            keep_alive = false;
        } else if (*length > options_.max_body) {
            response = http_response::text(
                413, "Request body larger than the limit of " + std::to_string(options_.max_body) + " bytes");
            keep_alive = false;
        } else if (!read_until(fd, buffer, *length, std::chrono::steady_clock::time_point::max())) {
            break;
        } else {
            // Takes exactly the stated length; bytes beyond it belong to the next request.
            request.body = buffer.substr(0, *length);
            buffer.erase(0, *length);
            response = handler_(request);
        }

        auto bytes = head_of(response, keep_alive);
        // A HEAD answer still states the Content-Length the body would have.
        if (!response.stream && request.method != "HEAD") bytes += response.body;
        if (!send_all(fd, bytes.data(), bytes.size())) break;
        if (response.stream) {
            stream_writer writer(fd);
            // Holds this thread until the callback returns; the connection cannot be used again
            // afterwards.
            response.stream(writer);
            break;
        }
    }
    // Let a client that is still sending a refused body read the answer
    // before the connection goes away.
    ::shutdown(fd, SHUT_WR);
    // Closing a socket with unread input can make the system reset the connection and lose the
    // answer just sent. The input is therefore read and thrown away, until the peer closes, is
    // silent for 200 ms, or about two seconds have passed.
    char sink[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline && wait_readable(fd, 200) &&
           ::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    // Closing the socket and removing its entry happen under one lock. The system may give the
    // same number to a new connection at once, and accept_loop() must not enter it before the old
    // entry is gone.
    std::lock_guard lock(mutex_);
    ::close(fd);
    if (auto state = open_fds_.find(fd); state != open_fds_.end()) {
        // An evicted connection has already given up its place in evict_one(); counting it down
        // again would let in more than the limit.
        if (!state->second.evicted) --holding_;
        open_fds_.erase(state);
    }
    // Comes last, as stop() takes zero to mean that every connection is finished.
    --running_;
    all_done_.notify_all();
}

}  // namespace ridgeward::devhost
