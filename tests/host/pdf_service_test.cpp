/*
 * Protects a small PDF built by hand through the "plugin:pdf|protect" command and lets the qpdf
 * program judge the result, so qpdf must be installed where the tests run. The PDF travels as the
 * request body, the password as hex digits inside JSON in the x-ridgeward-options header. Answers
 * with status 200 are written to the temporary folder for qpdf to open; bad input is judged by
 * status and message alone.
 */
#include "shell/services/pdf_service.hpp"

#include <cstdio>
#include <fstream>

#include "service_harness.hpp"

using namespace ridgeward;

namespace {

// A one-page PDF with a correct cross-reference table.
std::string tiny_pdf() {
    // An object's number is its place in this list plus one, so references such as "2 0 R" and
    // "/Root 1 0 R" depend on the order. The stream's length of 34 counts its 33 characters and
    // the line break before "endstream".
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length 34 >>\nstream\nBT /F1 12 Tf 20 100 Td (Hi) Tj ET\nendstream",
    };
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's first digit. The first
        // offset is 9, the length of the header line with its line break.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list: four objects give "0 5".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto offset : offsets) {
        char line[32];
        // An entry must be exactly 20 bytes, since readers find entry n by multiplying: ten
        // digits, a space, five digits, a space, "n", a space and the line break.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string hex_of(const std::string& bytes) {
    std::string out;
    char pair[3];
    // Unsigned matters here: where char is signed, the byte C3 would widen to a negative int,
    // print as "ffffffc3" and be cut to "ff" by the three-byte buffer.
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        out += pair;
    }
    return out;
}

std::string options_for(const std::string& prepared) {
    return R"({"preparedPassword": ")" + hex_of(prepared) + R"("})";
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Returns what the command printed, with its error output mixed in, because complaints about a
// file or password may go there. The exit code is dropped, so callers look for expected words. The
// text goes through a shell, and callers must quote passwords themselves.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    return out;
}

struct pdf_fixture : ::testing::Test {
    test::temp_home home;
    shell::command_router router;
    shell::pdf_service pdf;
    void SetUp() override { pdf.register_commands(router); }
    shell::reply protect(const std::string& bytes, const std::string& options) {
        return test::call(router, "plugin:pdf|protect", bytes, {{"x-ridgeward-options", options}});
    }
};

TEST_F(pdf_fixture, ProtectsWithAes256Revision6AndNoPermissions) {
    auto answer = protect(tiny_pdf(), options_for("s3cret pw"));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.content_type, "application/octet-stream");
    EXPECT_EQ(answer.body.find("/ObjStm"), std::string::npos) << "no object streams";
    EXPECT_NE(answer.body.find("\nxref\n"), std::string::npos) << "classic cross-reference table";
    auto file = home.root / "out.pdf";
    // The unnamed stream is closed at the end of this statement, so qpdf finds the whole file on
    // disk.
    std::ofstream(file, std::ios::binary) << answer.body;

    auto shown = run("qpdf --show-encryption --password='s3cret pw' " + file.string());
    // As a 32-bit value -3904 is FFFFF0C0 in hex. The bits that grant printing, copying, changing
    // and the like, 3 to 6 and 9 to 12, are all zero in it.
    for (const char* expected :
         {"R = 6", "P = -3904", "stream encryption method: AESv3", "string encryption method: AESv3"}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in:\n" << shown;
    }
    auto checked = run("qpdf --check --password='s3cret pw' " + file.string());
    EXPECT_NE(checked.find("No syntax or stream encoding errors"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("WARNING"), std::string::npos) << checked;
    EXPECT_NE(run("qpdf --check --password=wrong " + file.string()).find("invalid password"), std::string::npos);
}

// Regression: a password of more than 127 bytes in UTF-8 left a file no password opened.
TEST_F(pdf_fixture, PreparedBytesOpenWithTheTypedPassword) {
    // The service gets the prepared bytes while qpdf gets the text as typed. In the second case
    // the typed text is 128 bytes long and the prepared one 127, and both must lead to the same
    // key.
    struct {
        std::string prepared, typed;
    } cases[] = {
        {"p\xc3\xa4ssw\xc3\xb6rd", "p\xc3\xa4ssw\xc3\xb6rd"},
        // 64 x U+00E9 cut after 127 bytes, inside the last letter, as readers cut the typed text.
        {repeated("\xc3\xa9", 64).substr(0, 127), repeated("\xc3\xa9", 64)},
    };
    for (const auto& c : cases) {
        auto answer = protect(tiny_pdf(), options_for(c.prepared));
        ASSERT_EQ(answer.status, 200) << answer.body;
        auto file = home.root / "prepared.pdf";
        std::ofstream(file, std::ios::binary) << answer.body;
        auto shown = run("qpdf --show-encryption --password='" + c.typed + "' " + file.string());
        // The one password must serve as both owner and user password, so qpdf has to report the
        // two matches.
        EXPECT_NE(shown.find("Supplied password is owner password"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Supplied password is user password"), std::string::npos) << shown;
    }
}

TEST_F(pdf_fixture, BadInputGetsAClearErrorWithoutThePassword) {
    // In order: a body that is no PDF, an empty password, a missing preparedPassword field, 15 hex
    // digits where bytes need an even number, letters that are not hex, a password of 16 times 8 =
    // 128 bytes, one over the limit, and options that are not JSON.
    struct {
        std::string body, options;
    } cases[] = {
        {"not a pdf at all", options_for("hunter22")},
        {tiny_pdf(), options_for("")},
        {tiny_pdf(), R"({"password": "hunter22"})"},
        {tiny_pdf(), R"({"preparedPassword": "68756e746572323"})"},
        {tiny_pdf(), R"({"preparedPassword": "hunter22"})"},
        {tiny_pdf(), options_for(repeated("hunter22", 16))},
        {tiny_pdf(), "hunter22"},
    };
    for (const auto& c : cases) {
        auto answer = protect(c.body, c.options);
        EXPECT_EQ(answer.status, 400) << c.options;
        // A parser's message may quote the text it failed on, which here would be the password
        // itself.
        EXPECT_EQ(answer.body.find("hunter22"), std::string::npos) << answer.body;
    }
    EXPECT_EQ(test::call(router, "plugin:pdf|protect", tiny_pdf(), {}).status, 400) << "no options header";
}

}  // namespace
