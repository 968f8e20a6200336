#pragma once
// The stored page and the rule that maps a request path to one of its files.
// The same rule serves the window's custom scheme and ridgeward-devhost.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ridgeward::shell {

// One file of the built page: its request path ("/index.html",
// "/assets/index-abc123.js") and its bytes as one Brotli stream.
struct stored_file {
    std::string_view path;
    const unsigned char* data;
    std::size_t compressed_size;
    std::size_t size;
};

// Where the page's files come from: the table compiled into the program, or
// (ridgeward-devhost --page-dir) a directory of a page build.
class page_source {
public:
    virtual ~page_source() = default;
    // The file's bytes, or nothing when no file of that path is stored. The
    // path is already decoded and starts with "/".
    [[nodiscard]] virtual std::optional<std::string> read(std::string_view path) const = 0;
};

class embedded_page final : public page_source {
public:
    explicit embedded_page(std::span<const stored_file> files) : files_(files) {}
    [[nodiscard]] std::optional<std::string> read(std::string_view path) const override;

private:
    std::span<const stored_file> files_;
};

class directory_page final : public page_source {
public:
    explicit directory_page(const std::filesystem::path& root);
    // Refuses any path that could leave the root (".." segments, empty
    // segments, NUL, backslashes), any file whose canonical path (symbolic
    // links resolved) lies outside the root, and anything that is not a
    // regular file.
    [[nodiscard]] std::optional<std::string> read(std::string_view path) const override;

private:
    std::filesystem::path root_;
};

struct page_response {
    int status = 200;
    std::string content_type;
    std::string body;
    [[nodiscard]] bool is_html() const { return content_type.starts_with("text/html"); }
};

// The serving rule: drop a trailing "/"; "" means "/index.html"; the path
// itself, else the path with ".html", else index.html, so that a reload on
// any route of the page serves the page again. A missing file under
// "/assets/" answers 404: falling back to index.html there would turn a
// failed script or style sheet load into an apparent success.
// `raw_path` is the URL path as sent (percent-encoded, no query).
[[nodiscard]] page_response serve_page(const page_source& source, std::string_view raw_path);

[[nodiscard]] std::string_view mime_type_for(std::string_view path);

// Decodes %XX escapes; nothing for a malformed escape.
[[nodiscard]] std::optional<std::string> percent_decode(std::string_view text);

}  // namespace ridgeward::shell
