#pragma once
// The services are built before the window exists, but native dialogs need
// their parent window. This provider forwards to the real one once the
// window is open; before that, every dialog fails with a clear text.

#include <memory>

#include "service.hpp"

namespace ridgeward::shell {

class deferred_dialogs final : public dialog_provider {
public:
    // Main thread, once, before the page can send a command.
    void attach(std::unique_ptr<dialog_provider> target) { target_ = std::move(target); }

    void open(const json& args, std::function<void(result<json>)> done) override {
        if (!target_) return done(unavailable());
        target_->open(args, std::move(done));
    }
    void save(const json& args, std::function<void(result<json>)> done) override {
        if (!target_) return done(unavailable());
        target_->save(args, std::move(done));
    }
    void confirm(const json& args, std::function<void(result<json>)> done) override {
        if (!target_) return done(unavailable());
        target_->confirm(args, std::move(done));
    }
    void message(const json& args, std::function<void(result<json>)> done) override {
        if (!target_) return done(unavailable());
        target_->message(args, std::move(done));
    }

private:
    static error unavailable() { return error::failed("No window is open for dialogs", "dialogs"); }
    std::unique_ptr<dialog_provider> target_;
};

}  // namespace ridgeward::shell
