#pragma once
// The page's HTTP client over libcurl:
//   "plugin:http|fetch" {clientConfig: {method, url, headers: [[name, value]] (or {name: value}),
//       data, connectTimeout}} -> a request id; nothing is sent yet;
//   "plugin:http|fetch_send" {rid} -> {status, statusText, url, headers, rid}
//       once the final status and headers have arrived;
//   "plugin:http|fetch_read_body" {rid} -> the next chunk followed by the byte
//       0, or at the end the single byte 1;
//   "plugin:http|fetch_cancel" {rid}: a pending fetch_send rejects and the
//       connection closes; "plugin:http|fetch_cancel_body" {rid}: the body is
//       dropped and the connection closes.
// The URL scope is checked before any traffic. Redirects are answered as
// they are, never followed; TLS 1.2 or later against the system's CA bundle;
// proxies from HTTP_PROXY, HTTPS_PROXY, ALL_PROXY and NO_PROXY (either case);
// no cookies are kept; the body is capped.
//
// Each sent request runs on its own thread; answers come from there.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "shell/core/service.hpp"
#include "url_scope.hpp"

namespace ridgeward::shell {

struct http_limits {
    std::size_t max_body_bytes = 32U << 20;
    // A reader that falls this far behind pauses the transfer.
    std::size_t max_buffered_bytes = 1U << 20;
};

class http_service : public service {
public:
    explicit http_service(http_url_scope scope = http_url_scope(), http_limits limits = {});
    // Cancels every transfer and waits for their threads.
    ~http_service() override;
    http_service(const http_service&) = delete;
    http_service& operator=(const http_service&) = delete;

    [[nodiscard]] std::string_view name() const override { return "http"; }
    void register_commands(command_router& router) override;

    struct transfer;

private:
    void fetch(const json& args, respond_fn respond);
    void send(const json& args, respond_fn respond);
    void read_body(const json& args, respond_fn respond);
    void cancel(const json& args, const respond_fn& respond, bool body_only);
    result<std::shared_ptr<transfer>> find(const json& args);
    void forget(std::uint64_t rid);

    const http_url_scope scope_;
    const http_limits limits_;
    std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<transfer>> transfers_;
    std::uint64_t next_rid_ = 1;

    std::mutex threads_mutex_;
    std::condition_variable threads_done_;
    std::size_t running_threads_ = 0;
};

}  // namespace ridgeward::shell
