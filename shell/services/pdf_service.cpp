#include "pdf_service.hpp"

// Use qpdf's std::shared_ptr interfaces, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "fs_scope.hpp"

namespace ridgeward::shell {

namespace {
constexpr const char* where = "pdf";

result<std::string> password_of(const request& req) {
    auto header = req.header("x-ridgeward-options");
    if (!header) return error::bad_request("X-Ridgeward-Options with the password is missing", where);
    json options = json::parse(*header, nullptr, false);
    if (options.is_discarded()) {
        if (auto decoded = percent_decode(*header)) options = json::parse(*decoded, nullptr, false);
    }
    if (!options.is_object() || !options.contains("password") || !options["password"].is_string()) {
        return error::bad_request("X-Ridgeward-Options must be a JSON object with a text password", where);
    }
    auto password = options["password"].get<std::string>();
    if (password.empty()) return error::bad_request("The password must not be empty", where);
    return password;
}
}  // namespace

result<std::string> protect_pdf(const std::string& pdf, const std::string& password) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.setAttemptRecovery(true);
        document.processMemoryFile("report.pdf", pdf.data(), pdf.size());

        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setPreserveEncryption(false);
        writer.setR6EncryptionParameters(password.c_str(), password.c_str(),
                                         /*allow_accessibility=*/false, /*allow_extract=*/false,
                                         /*allow_assemble=*/false, /*allow_annotate_and_form=*/false,
                                         /*allow_form_filling=*/false, /*allow_modify_other=*/false,
                                         qpdf_r3p_none, /*encrypt_metadata=*/true);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception&) {
        // qpdf's message may quote the document; keep the answer generic.
        return error::bad_request("The document could not be read as a PDF or encrypted", where);
    }
}

void pdf_service::register_commands(command_router& router) {
    router.add("plugin:pdf|protect", sync_request_handler([](const request& req) -> result<reply> {
                   auto password = password_of(req);
                   if (!password) return password.err();
                   auto protected_pdf = protect_pdf(req.body, *password);
                   if (!protected_pdf) return protected_pdf.err();
                   return reply::of_bytes(std::move(*protected_pdf));
               }));
}

}  // namespace ridgeward::shell
