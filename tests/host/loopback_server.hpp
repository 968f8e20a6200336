/*
 * One thread accepts connections and starts a worker for each, which reads up to the end of the
 * request head, calls the handler and closes the socket. The loops wait in polls of 50 ms so that
 * they soon see stopping_. Handlers can run at the same time and must guard what they share. One
 * that waits must watch stopping() or use wait_for_peer_close, or the destructor stays in join.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the HTTP client's tests. Each accepted
// connection runs `handle(fd, request head)` on its own thread. Stops (and
// joins) within a fraction of a second when destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ridgeward::test {

class loopback_server {
public:
    using handler = std::function<void(int fd, const std::string& head)>;

    explicit loopback_server(handler handle) : handle_(std::move(handle)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero here, which lets the system pick a free one; getsockname then reads
        // it back for url().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started in the body and not in the initializer list, because mutex_ and workers_ are
        // declared after acceptor_ and must exist before the loop runs.
        acceptor_ = std::thread([this] { accept_loop(); });
    }
    ~loopback_server() {
        stopping_ = true;
        // The acceptor goes first, so that no worker can be added while the loop below joins them.
        acceptor_.join();
        std::lock_guard lock(mutex_);
        for (auto& worker : workers_) worker.join();
        ::close(listener_);
    }

    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    [[nodiscard]] bool stopping() const { return stopping_; }
    std::atomic<int> requests{0};

    // With MSG_NOSIGNAL a peer that has already closed gives an error here and no SIGPIPE, which
    // would end the test program.
    static void send_all(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    // Waits until the peer closes the connection or the server stops; true
    // when the peer closed it.
    bool wait_for_peer_close(int fd) const {
        char sink[256];
        while (!stopping_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                // Bytes that arrive are thrown away. Zero means the peer closed, and an error such
                // as a reset counts as closed too.
                if (::recv(fd, sink, sizeof sink, 0) <= 0) return true;
            }
        }
        return false;
    }

private:
    void accept_loop() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            workers_.emplace_back([this, fd] {
                std::string head;
                char buffer[4096];
                while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
                    pollfd q{fd, POLLIN, 0};
                    if (::poll(&q, 1, 50) <= 0) continue;
                    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                    if (got <= 0) break;
                    head.append(buffer, static_cast<std::size_t>(got));
                }
                // Reached with a partial or empty head as well, when the peer closed early or the
                // server is stopping. Counting before the handler runs means that a client holding
                // its answer already finds its request counted.
                ++requests;
                handle_(fd, head);
                ::close(fd);
            });
        }
    }

    handler handle_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace ridgeward::test
