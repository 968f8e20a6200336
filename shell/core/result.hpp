#pragma once
// Errors as values across module edges: a value, or an error with a code,
// a message meant for the page, and where it came from.

#include <string>
#include <utility>
#include <variant>

namespace ridgeward::shell {

struct error {
    int status = 500;     // HTTP-style status the bridge answers with
    std::string message;  // shown to the page as-is; never carries secrets
    std::string where;    // module that raised it, for tests and debugging

    static error bad_request(std::string message, std::string where = {}) {
        return {400, std::move(message), std::move(where)};
    }
    static error forbidden(std::string message, std::string where = {}) {
        return {403, std::move(message), std::move(where)};
    }
    static error not_found(std::string message, std::string where = {}) {
        return {404, std::move(message), std::move(where)};
    }
    static error failed(std::string message, std::string where = {}) {
        return {500, std::move(message), std::move(where)};
    }
};

template <typename T>
class result {
public:
    result(T value) : state_(std::move(value)) {}
    result(error err) : state_(std::move(err)) {}

    [[nodiscard]] bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T& value() & { return std::get<0>(state_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
    [[nodiscard]] const error& err() const { return std::get<1>(state_); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, error> state_;
};

struct unit {};
using status = result<unit>;
inline status success() {
    return unit{};
}

}  // namespace ridgeward::shell
