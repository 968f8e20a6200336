#pragma once
// "plugin:pdf|protect": the PDF's bytes as the body, X-Ridgeward-Options
// {"password": ...} as JSON (raw, or percent-encoded when the password is
// not ASCII); answers the encrypted bytes. 256-bit AES with the standard
// security handler (V 5, R 6), user and owner password both the given one,
// every permission off, no object streams, a classic cross-reference table.
// The password is never logged or echoed in an error.

#include <string>

#include "shell/core/service.hpp"
#include "task_queue.hpp"

namespace ridgeward::shell {

result<std::string> protect_pdf(const std::string& pdf, const std::string& password);

class pdf_service : public service {
public:
    [[nodiscard]] std::string_view name() const override { return "pdf"; }
    void register_commands(command_router& router) override;

private:
    task_queue worker_;  // encryption runs here, off the caller's thread
};

}  // namespace ridgeward::shell
