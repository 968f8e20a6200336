#include "pdf_service.hpp"

#include <cstdio>
#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <random>
#include <vector>

#include "options_header.hpp"

namespace ridgeward::shell {

namespace {
constexpr const char* where = "pdf";

constexpr std::size_t max_password_bytes = 127;  // what revision 6 of the security handler reads

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The page prepares the password (normalised, UTF-8, at most 127 bytes) and
// sends the bytes as hexadecimal; they are used unchanged for the user and
// the owner password, so no second rule can differ from the page's.
result<std::string> password_of(const request& req) {
    if (!req.header("x-ridgeward-options")) {
        return error::bad_request("X-Ridgeward-Options with the password is missing", where);
    }
    auto options = options_header(req, where);
    if (!options) return options.err();
    auto found = options->find("preparedPassword");
    if (found == options->end() || !found->is_string()) {
        return error::bad_request("X-Ridgeward-Options must be a JSON object with a text preparedPassword", where);
    }
    const auto& hex_text = found->get_ref<const std::string&>();
    if (hex_text.empty()) return error::bad_request("The password must not be empty", where);
    if (hex_text.size() % 2 != 0 || hex_text.size() / 2 > max_password_bytes) {
        return error::bad_request("The prepared password must be 1 to 127 bytes in hexadecimal", where);
    }
    std::string password;
    for (std::size_t i = 0; i < hex_text.size(); i += 2) {
        int high = hex_digit(hex_text[i]);
        int low = hex_digit(hex_text[i + 1]);
        if (high < 0 || low < 0) return error::bad_request("The prepared password must be hexadecimal", where);
        password += static_cast<char>(high * 16 + low);
    }
    return password;
}
}  // namespace

namespace {
// Every permission off: bits 3-6 and 9-12 clear, the reserved bits set.
constexpr int no_permissions = -3904;

std::string hex(const std::string& bytes) {
    std::string out = "<";
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        out += pair;
    }
    return out + ">";
}

std::string random_bytes(std::size_t count) {
    std::random_device source;
    std::string bytes(count, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(source() & 0xff);
    return bytes;
}

// A minimal document that carries nothing but the encryption dictionary we
// want. qpdf's writer always grants accessibility extraction for modern
// handlers, so the dictionary (with its /Perms entry made for our P) is made
// here and copied onto the output.
std::string encryption_template(const std::string& password) {
    std::string id = random_bytes(16);
    std::string key;
    std::string o;
    std::string u;
    std::string oe;
    std::string ue;
    std::string perms;
    QPDF::compute_encryption_parameters_V5(password.c_str(), password.c_str(), 5, 6, 32, no_permissions, true, id, key,
                                           o, u, oe, ue, perms);
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Filter /Standard /V 5 /R 6 /Length 256 /P " + std::to_string(no_permissions) + " /O " + hex(o) + " /U " +
            hex(u) + " /OE " + hex(oe) + " /UE " + hex(ue) + " /Perms " + hex(perms) +
            " /EncryptMetadata true /CF << /StdCF << /CFM /AESV3 /AuthEvent /DocOpen /Length 32 >> >>"
            " /StmF /StdCF /StrF /StdCF >>",
    };
    std::string pdf = "%PDF-2.0\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (auto offset : offsets) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Encrypt 3 0 R /ID [" + hex(id) +
           " " + hex(id) + "] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
}  // namespace

result<std::string> protect_pdf(const std::string& pdf, const std::string& password) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.setAttemptRecovery(true);
        document.processMemoryFile("report.pdf", pdf.data(), pdf.size());

        std::string template_pdf = encryption_template(password);
        QPDF encryption;
        encryption.setSuppressWarnings(true);
        encryption.processMemoryFile("encryption", template_pdf.data(), template_pdf.size(), password.c_str());

        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setMinimumPDFVersion("1.7", 8);  // revision 6 of the security handler
        writer.copyEncryptionParameters(encryption);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception&) {
        // qpdf's message may quote the document; keep the answer generic.
        return error::bad_request("The document could not be read as a PDF or encrypted", where);
    }
}

void pdf_service::register_commands(command_router& router) {
    router.add("plugin:pdf|protect", queued_request_handler(worker_, [](const request& req) -> result<reply> {
                   auto password = password_of(req);
                   if (!password) return password.err();
                   auto protected_pdf = protect_pdf(req.body, *password);
                   if (!protected_pdf) return protected_pdf.err();
                   return reply::of_bytes(std::move(*protected_pdf));
               }));
}

}  // namespace ridgeward::shell
