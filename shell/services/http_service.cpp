/*
 * Performs HTTP requests for the page in steps over libcurl: one command checks and stores a
 * request under an id, a second starts it on a thread of its own, and repeated reads collect the
 * body once the head has arrived. Commands and libcurl callbacks meet in a shared transfer record
 * guarded by its mutex, where either data waits for a reader or a stored callback waits for data.
 * A full body buffer blocks the transfer's thread until a read or a cancel. The map of ids has its
 * own mutex, taken before a transfer's mutex where both are held.
 */
#include "http_service.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace ridgeward::shell {

namespace {
constexpr const char* where = "http";
using header_list = std::vector<std::pair<std::string, std::string>>;

// Guards method and header names, which go into the request as they are: "X-Id" passes, while "X
// Id" and an empty text fail. The character is taken as unsigned because std::isalnum is undefined
// for negative values.
bool is_token(const std::string& text) {
    constexpr std::string_view symbols = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [&](unsigned char c) {
        return std::isalnum(c) || symbols.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool is_header_value(const std::string& text) {
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // string would stop before it. A CR or LF would end the header line early, and a NUL would cut
    // the value where it is passed on as a C string.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    auto last = text.find_last_not_of(" \t\r\n");
    // An all-blank text leaves both positions at npos, so it is answered before the subtraction.
    // For " a b\r\n", first is 1 and last is 3, which gives "a b".
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string env_either(const char* lower, const char* upper) {
    for (const char* name : {lower, upper}) {
        // A variable that is set but empty counts as unset, so the upper-case name still gets its
        // turn.
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return {};
}
}  // namespace

// State of one request, shared between the commands and the transfer's thread. fetch fills the
// fields above the mutex before the record enters the map and nothing changes them later, so the
// thread reads them without locking; everything below is touched only with the mutex held.
struct http_service::transfer {
    std::uint64_t rid = 0;
    std::string method, url, body;
    header_list headers;
    long connect_timeout_ms = 0;
    http_limits limits;

    std::mutex mutex;
    // Wakes the transfer's thread when the buffer has been emptied or the transfer cancelled.
    std::condition_variable drained;
    bool sent = false;
    bool cancelled = false;
    // Head of the response being read; the final one once head_ready.
    long status = 0;
    std::string status_text;
    header_list response_headers;
    bool head_ready = false;
    // Set by send and taken out by whoever answers it: on_header, the end of perform, or cancel.
    // Exchanging it for null under the mutex is what makes the answer go out once.
    respond_fn head_waiter;
    // Body, handed out in chunks.
    std::string buffered;
    // Total body bytes so far, checked against max_body_bytes; it keeps growing while `buffered`
    // is emptied by reads.
    std::size_t received = 0;
    bool body_ended = false;
    std::optional<error> failure;
    // Set only when a read found neither data nor an outcome, so while it is set the buffer is
    // empty.
    respond_fn body_waiter;
    // The end marker or the failure has been handed out: nothing more to read.
    bool settled = false;

    // The next body answer, if there is one yet. Caller holds mutex.
    std::optional<reply> take_body_locked() {
        // Buffered data goes out before the outcome, so bytes that arrived ahead of a failure
        // still reach the page. The last byte tells the kinds of answer apart: a body of "abc" is
        // read as 'a' 'b' 'c' 0, and the next read gives the single byte 1.
        if (!buffered.empty()) {
            std::string chunk = std::exchange(buffered, {});
            chunk.push_back('\0');
            drained.notify_all();
            return reply::of_bytes(std::move(chunk));
        }
        if (!failure && !body_ended) return std::nullopt;
        settled = true;
        return failure ? reply::of_error(*failure) : reply::of_bytes(std::string(1, '\1'));
    }
};

namespace {
using transfer = http_service::transfer;

// libcurl calls this once for each header line, line ending included, and takes any return value
// other than the full size as a reason to abort.
size_t on_header(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<transfer*>(self);
    std::string line(data, size * count);
    respond_fn waiter;
    reply head;
    {
        std::lock_guard lock(t.mutex);
        if (line.starts_with("HTTP/")) {
            // A new status line: an interim (1xx) head is replaced by the next one.
            t.response_headers.clear();
            auto space = line.find(' ');
            // For "HTTP/1.1 404 Not Found" the first space is at 8, strtol reads 404 and stops at
            // the space at 12, and the rest becomes the status text. A line without a reason
            // leaves that text empty.
            t.status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
            auto reason = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
            t.status_text = reason == std::string::npos ? std::string() : trim(line.substr(reason + 1));
        } else if (trim(line).empty()) {
            // The blank line ends a head. One with a 1xx status is passed over, because the final
            // head is still to come, and head_ready keeps a later blank line from producing a
            // second answer.
            if (t.status >= 200 && !t.head_ready) {
                t.head_ready = true;
                // Starting from an explicit array makes a response without headers give [] and not
                // null.
                json headers = json::array();
                for (const auto& [name, value] : t.response_headers) headers.push_back({name, value});
                head = reply::of_json({{"status", t.status},
                                       {"statusText", t.status_text},
                                       {"url", t.url},
                                       {"headers", headers},
                                       {"rid", t.rid}});
                waiter = std::exchange(t.head_waiter, nullptr);
            }
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            t.response_headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
    }
    // Called after the lock is released: a callback that goes straight on to read the body would
    // lock the same mutex again.
    if (waiter) waiter(std::move(head));
    return size * count;
}

// Hands body bytes to a waiting reader or buffers them, then holds the transfer back while too
// much lies unread. Returning 0 for a non-empty piece makes libcurl end the transfer with a write
// error.
size_t on_body(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<transfer*>(self);
    std::size_t bytes = size * count;
    std::unique_lock lock(t.mutex);
    if (t.cancelled) return 0;
    t.received += bytes;
    if (t.received > t.limits.max_body_bytes) {
        // Recorded before the abort, so that perform keeps this message and does not put libcurl's
        // general write error in its place.
        t.failure = error::failed("The response body exceeds the size limit", where);
        return 0;
    }
    t.buffered.append(data, bytes);
    if (t.body_waiter) {
        auto answer = t.take_body_locked();
        auto waiter = std::exchange(t.body_waiter, nullptr);
        // The reader is called without the lock, since it may ask for the next chunk at once; the
        // lock is needed again for the wait below.
        lock.unlock();
        waiter(std::move(*answer));
        lock.lock();
    }
    // Blocking here stops libcurl from reading the socket, which slows the server down. The limit
    // is tested after appending, so one piece may overshoot it: with a limit of 100, 90 bytes
    // buffered and 30 arriving, 120 are held until a read takes them.
    t.drained.wait(lock, [&] { return t.cancelled || t.buffered.size() < t.limits.max_buffered_bytes; });
    return t.cancelled ? 0 : bytes;
}

// Lets a cancel take effect while no body data arrives, for example during connecting; a non-zero
// result makes libcurl abort.
int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<transfer*>(self);
    std::lock_guard lock(t.mutex);
    return t.cancelled ? 1 : 0;
}

// The transfer's own thread: runs it to its end and settles every waiter.
// `settled` runs once nothing is left to read, before the last answer goes out.
void perform(transfer& t, const std::function<void()>& settled) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    char failure_text[CURL_ERROR_SIZE] = {};
    // Stays in place when no handle could be created, so that case runs through the same failure
    // handling below.
    CURLcode code = CURLE_FAILED_INIT;
    curl_slist* header_lines = nullptr;
    if (curl) {
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        // The scope check in fetch saw only this URL, so a redirect is not followed but handed to
        // the page as an ordinary 3xx response.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for its timeouts, which does not work with several
        // threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // Otherwise a proxy's "200" reply to CONNECT would reach on_header and be taken for the
        // final head.
        curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, failure_text);
        // Proxies: our own reading of the environment, so that HTTP_PROXY in
        // upper case counts as the other variables do.
        std::string proxy = t.url.starts_with("https:") ? env_either("https_proxy", "HTTPS_PROXY")
                                                        : env_either("http_proxy", "HTTP_PROXY");
        if (proxy.empty()) proxy = env_either("all_proxy", "ALL_PROXY");
        std::string no_proxy = env_either("no_proxy", "NO_PROXY");
        // Set even when empty: an empty proxy text tells libcurl to use none and not to look in
        // the environment itself.
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
        if (!no_proxy.empty()) curl_easy_setopt(c, CURLOPT_NOPROXY, no_proxy.c_str());
        if (t.connect_timeout_ms > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, t.connect_timeout_ms);

        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        // A custom method changes only the word sent; without this libcurl would wait for a body
        // that a HEAD response never has.
        if (t.method == "HEAD") curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        if (!t.body.empty()) {
            // libcurl does not copy these bytes, so t.body must stay unchanged until the transfer
            // ends. The size is given because the body may contain zero bytes.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, t.body.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        }
        for (const auto& [name, value] : t.headers) {
            header_lines = curl_slist_append(header_lines, std::string(name).append(": ").append(value).c_str());
        }
        // Without this libcurl adds "Expect: 100-continue" to larger bodies.
        header_lines = curl_slist_append(header_lines, "Expect:");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, header_lines);

        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        // Progress reporting is off by default, and on_progress would never be called without
        // this.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        code = curl_easy_perform(c);
    }
    curl.reset();  // closes the connection before anyone hears the outcome
    // The handle refers to this list while it is in use, so the list is freed only after the
    // transfer is over and the handle is gone.
    curl_slist_free_all(header_lines);

    respond_fn head_waiter;
    respond_fn body_waiter;
    std::optional<reply> head_answer;
    std::optional<reply> body_answer;
    {
        std::lock_guard lock(t.mutex);
        if (code == CURLE_OK) {
            // From here either body_ended or failure is set, so take_body_locked has an answer for
            // a reader that is still waiting.
            t.body_ended = true;
        } else if (!t.failure) {
            std::string detail = *failure_text ? failure_text : curl_easy_strerror(code);
            t.failure = t.cancelled ? error::failed("The request was cancelled", where)
                                    : error::failed("The request failed: " + detail, where);
        }
        if (!t.head_ready && t.head_waiter) {
            head_answer = reply::of_error(t.failure ? *t.failure : error::failed("The response had no status", where));
            head_waiter = std::exchange(t.head_waiter, nullptr);
        }
        if (t.body_waiter) {
            body_answer = t.take_body_locked();
            body_waiter = std::exchange(t.body_waiter, nullptr);
        }
    }
    bool finished = false;
    {
        std::lock_guard lock(t.mutex);
        // A read on another thread may have taken the end marker since the block above, so the
        // flag is looked at again under the lock. If body data or the outcome is still unread, the
        // entry stays in the map for read_body to finish.
        finished = t.settled;
    }
    // Runs with the transfer's mutex released, because it takes the map's mutex and the destructor
    // locks the two in the opposite order.
    if (finished) settled();
    if (head_waiter) head_waiter(std::move(*head_answer));
    if (body_waiter && body_answer) body_waiter(std::move(*body_answer));
}

// [[name, value], ...]; an object {name: value} is taken the same way.
result<header_list> header_argument(const json& headers) {
    json pairs = json::array();
    if (headers.is_object()) {
        // An object holds each name once; repeated headers such as [["a","1"],["a","2"]] need the
        // list form, which keeps both in order.
        for (const auto& [name, value] : headers.items()) pairs.push_back({name, value});
    } else if (headers.is_array()) {
        pairs = headers;
    } else {
        return error::bad_request("headers must be a list of [name, value] pairs", where);
    }
    header_list list;
    for (const auto& pair : pairs) {
        // The order of the tests matters: get<std::string>() throws on a value that is not a
        // string, so the type checks come first.
        bool ok = pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string() &&
                  is_token(pair[0].get<std::string>()) && is_header_value(pair[1].get<std::string>());
        if (!ok) return error::bad_request("each header must be a valid [name, value] pair", where);
        list.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
    return list;
}

// A text, or a list of byte values.
result<std::string> body_argument(const json& data) {
    if (data.is_string()) return data.get<std::string>();
    auto refused = error::bad_request("data must be a text or a list of bytes", where);
    if (!data.is_array()) return refused;
    std::string body;
    for (const auto& byte : data) {
        // Negative and fractional numbers fail the first test. [72, 105] becomes "Hi", while one
        // 256 refuses the whole list.
        if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) return refused;
        body.push_back(static_cast<char>(byte.get<std::uint64_t>()));
    }
    return body;
}

result<std::uint64_t> rid_of(const json& args) {
    auto rid = args.find("rid");
    if (rid == args.end() || !rid->is_number_unsigned()) return error::bad_request("rid must be a request id", where);
    return rid->get<std::uint64_t>();
}
}  // namespace

http_service::http_service(http_url_scope scope, http_limits limits) : scope_(std::move(scope)), limits_(limits) {
    // Done before any transfer thread exists, so that the threads do not race to initialise
    // libcurl on their first handle.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

// Cancels what the map still holds and waits for the detached threads, which use this object until
// their last step. Transfers already removed by cancel carry the flag, and their threads are
// counted too.
http_service::~http_service() {
    {
        std::lock_guard lock(mutex_);
        for (auto& [rid, t] : transfers_) {
            std::lock_guard t_lock(t->mutex);
            t->cancelled = true;
            t->drained.notify_all();
        }
    }
    // mutex_ is free again by now; a finishing thread may need it in forget, and holding it here
    // would block both sides for good.
    std::unique_lock lock(threads_mutex_);
    threads_done_.wait(lock, [&] { return running_threads_ == 0; });
}

void http_service::register_commands(command_router& router) {
    router.add("plugin:http|fetch", json_args_handler([this](const json& a, respond_fn r) { fetch(a, std::move(r)); }));
    router.add("plugin:http|fetch_send",
               json_args_handler([this](const json& a, respond_fn r) { send(a, std::move(r)); }));
    router.add("plugin:http|fetch_read_body",
               json_args_handler([this](const json& a, respond_fn r) { read_body(a, std::move(r)); }));
    router.add("plugin:http|fetch_cancel",
               json_args_handler([this](const json& a, const respond_fn& r) { cancel(a, r, false); }));
    router.add("plugin:http|fetch_cancel_body",
               json_args_handler([this](const json& a, const respond_fn& r) { cancel(a, r, true); }));
}

// Checks the arguments and stores the transfer under a new id, without any network traffic; send
// starts it. A refused argument leaves nothing in the map.
void http_service::fetch(const json& args, respond_fn respond) {
    auto fail = [&](const error& e) { respond(reply::of_error(e)); };
    auto config = args.find("clientConfig");
    if (config == args.end() || !config->is_object()) {
        return fail(error::bad_request("clientConfig must be an object", where));
    }
    auto t = std::make_shared<transfer>();
    t->limits = limits_;
    t->method = "GET";
    if (auto method = config->find("method"); method != config->end() && !method->is_null()) {
        if (!method->is_string()) return fail(error::bad_request("method must be a text", where));
        t->method = method->get<std::string>();
    }
    if (!is_token(t->method)) return fail(error::bad_request("method is not a valid HTTP method", where));
    auto url = config->find("url");
    if (url == config->end() || !url->is_string()) return fail(error::bad_request("url must be a text", where));
    t->url = url->get<std::string>();
    if (auto allowed = scope_.check(t->url); !allowed) return fail(allowed.err());

    if (auto headers = config->find("headers"); headers != config->end() && !headers->is_null()) {
        auto list = header_argument(*headers);
        if (!list) return fail(list.err());
        t->headers = std::move(*list);
    }
    if (auto data = config->find("data"); data != config->end() && !data->is_null()) {
        auto body = body_argument(*data);
        if (!body) return fail(body.err());
        t->body = std::move(*body);
    }
    if (auto timeout = config->find("connectTimeout"); timeout != config->end() && !timeout->is_null()) {
        // Milliseconds; a day is far beyond any wait the page means.
        constexpr double longest_ms = 86'400'000;
        double ms = timeout->is_number() ? timeout->get<double>() : -1;
        // Written as a negated range so that NaN, which fails every comparison, is refused along
        // with the -1 that stands for a non-number. 1500.7 becomes 1500, and 0 leaves libcurl's
        // own default in force.
        if (!(ms >= 0 && ms <= longest_ms)) {
            return fail(
                error::bad_request("connectTimeout must be a number of milliseconds from 0 to 86400000", where));
        }
        t->connect_timeout_ms = static_cast<long>(ms);
    }
    std::lock_guard lock(mutex_);
    t->rid = next_rid_++;
    transfers_.emplace(t->rid, t);
    respond(reply::of_json(t->rid));
}

result<std::shared_ptr<http_service::transfer>> http_service::find(const json& args) {
    auto rid = rid_of(args);
    if (!rid) return rid.err();
    std::lock_guard lock(mutex_);
    auto found = transfers_.find(*rid);
    if (found == transfers_.end()) return error::bad_request("Unknown request id", where);
    // Returns shared ownership, so the caller can go on using the transfer after another command
    // has removed it from the map.
    return found->second;
}

void http_service::forget(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    // Erasing an id that is already gone does nothing, so perform, read_body and cancel need not
    // agree on who comes first.
    transfers_.erase(rid);
}

void http_service::send(const json& args, respond_fn respond) {
    auto t = find(args);
    if (!t) return respond(reply::of_error(t.err()));
    auto transfer = *t;
    {
        std::lock_guard lock(transfer->mutex);
        if (transfer->sent) return respond(reply::of_error(error::bad_request("The request was already sent", where)));
        transfer->sent = true;
        // Stored before the thread starts, so the head cannot arrive without a callback to receive
        // it.
        transfer->head_waiter = std::move(respond);
    }
    {
        std::lock_guard lock(threads_mutex_);
        // Counted before the thread is created; counted inside it, the destructor could see zero
        // and finish while the thread was just starting.
        ++running_threads_;
    }
    // The captured pointer keeps the transfer alive for the whole run, even if the page cancels it
    // and the map lets go of it.
    std::thread([this, transfer] {
        perform(*transfer, [this, rid = transfer->rid] { forget(rid); });
        std::lock_guard lock(threads_mutex_);
        --running_threads_;
        // Notified while the lock is held, so the destructor cannot return and destroy the
        // condition variable during the call.
        threads_done_.notify_all();
    }).detach();
}

// Answers at once with buffered data or the outcome, and otherwise leaves its callback for on_body
// or perform. Only one read may wait at a time, as there is a single slot for it.
void http_service::read_body(const json& args, respond_fn respond) {
    auto t = find(args);
    if (!t) return respond(reply::of_error(t.err()));
    auto transfer = *t;
    std::optional<reply> answer;
    bool finished = false;
    {
        std::lock_guard lock(transfer->mutex);
        if (!transfer->head_ready) {
            return respond(reply::of_error(error::bad_request("The response has not arrived yet", where)));
        }
        if (transfer->body_waiter) {
            return respond(reply::of_error(error::bad_request("A body read is already waiting", where)));
        }
        answer = transfer->take_body_locked();
        if (!answer) {
            transfer->body_waiter = std::move(respond);
            return;
        }
        finished = transfer->settled;
    }
    // The outcome has been taken, so the id is retired before the page hears of it; a further read
    // gets "Unknown request id".
    if (finished) forget(transfer->rid);
    respond(std::move(*answer));
}

// Removes the id first, so later commands no longer find it, then flags the transfer and answers
// its waiting callbacks here without waiting for the thread to stop. body_only changes only the
// wording of the error; the whole transfer ends either way.
void http_service::cancel(const json& args, const respond_fn& respond, bool body_only) {
    auto rid = rid_of(args);
    if (!rid) return respond(reply::of_error(rid.err()));
    std::shared_ptr<transfer> t;
    {
        std::lock_guard lock(mutex_);
        if (auto found = transfers_.find(*rid); found != transfers_.end()) {
            t = found->second;
            transfers_.erase(found);
        }
    }
    // Cancelling what is already gone is not an error: the page's timer may
    // fire just after the answer arrived.
    if (t) {
        respond_fn head_waiter;
        respond_fn body_waiter;
        {
            std::lock_guard lock(t->mutex);
            t->cancelled = true;
            t->drained.notify_all();
            // Taken out under the lock, so perform finds both slots empty when it winds up and
            // does not answer a second time.
            head_waiter = std::exchange(t->head_waiter, nullptr);
            body_waiter = std::exchange(t->body_waiter, nullptr);
        }
        auto cancelled = reply::of_error(
            error::failed(body_only ? "The body read was cancelled" : "The request was cancelled", where));
        if (head_waiter) head_waiter(cancelled);
        if (body_waiter) body_waiter(cancelled);
    }
    respond(reply::of_json(nullptr));
}

}  // namespace ridgeward::shell
