/*
 * Answers the page's requests from files compiled into the program or from a folder on disk.
 * serve_page() decodes and tidies the path, asks the source for it, and falls back to other names
 * before it gives up. Both sources answer an empty optional for whatever they cannot deliver, so
 * the fallbacks work the same with either. The content type comes from the path that was read in
 * the end, not from the one requested.
 */
#include "stored_files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

#include "brotli.hpp"

namespace ridgeward::shell {

std::optional<std::string> embedded_page::read(std::string_view path) const {
    for (const auto& file : files_) {
        if (file.path != path) continue;
        auto bytes = brotli_decompress({reinterpret_cast<const char*>(file.data), file.compressed_size}, file.size);
        // A file that does not decompress is treated like one that is not stored.
        if (!bytes) return std::nullopt;
        return std::move(*bytes);
    }
    return std::nullopt;
}

directory_page::directory_page(const std::filesystem::path& root) {
    std::error_code failure;
    // The root is stored with its links resolved because read() compares it with resolved paths.
    // If the root is a link /srv/page to /data/page, files resolve below /data/page and would not
    // match the unresolved name.
    root_ = std::filesystem::weakly_canonical(std::filesystem::absolute(root, failure), failure);
    if (failure) root_ = root.lexically_normal();
}

std::optional<std::string> directory_page::read(std::string_view path) const {
    // "//etc/passwd" would make an absolute path that replaces the root.
    if (!path.starts_with('/') || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos || path.find("//") != std::string_view::npos) {
        return std::nullopt;
    }
    std::filesystem::path relative{std::string(path.substr(1))};
    if (relative.has_root_path()) return std::nullopt;
    // Checked on whole segments, so a name such as "a..b.js" is still accepted.
    for (const auto& segment : relative) {
        if (segment == ".." || segment == ".") return std::nullopt;
    }
    std::error_code failure;
    // canonical() follows links and fails for a path that does not exist, so a missing file ends
    // here.
    auto full = std::filesystem::canonical(root_ / relative, failure);
    if (failure) return std::nullopt;
    // Compared segment by segment, not as text: with the root /srv/page, the path /srv/page2/a
    // stops at "page2" and is refused, though its text starts with the root.
    auto [stop, unused] = std::mismatch(root_.begin(), root_.end(), full.begin(), full.end());
    if (stop != root_.end()) return std::nullopt;  // a link leads out of the folder
    if (!std::filesystem::is_regular_file(full, failure)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". A plus sign stays as it is, and
// one malformed escape rejects the whole text.
std::optional<std::string> percent_decode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" has size 3 and passes, "%4" has size 2 and
        // is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hex(text[i + 1]);
        int low = hex(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string_view mime_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".wasm", "application/wasm"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/v1.2/readme" has no extension. Of several
    // dots in the file name the last counts, so "app.js.map" is looked up as ".map".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return "application/octet-stream";
    }
    auto extension = path.substr(dot);
    for (const auto& [ext, type] : types) {
        if (ext.size() != extension.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < ext.size() && same; ++i) {
            // The table is in lower case and the request is folded to match, so ".PNG" finds
            // ".png". The cast to unsigned char is needed because tolower() is undefined for
            // negative values.
            same = ext[i] == static_cast<char>(std::tolower(static_cast<unsigned char>(extension[i])));
        }
        if (same) return type;
    }
    return "application/octet-stream";
}

page_response serve_page(const page_source& source, std::string_view raw_path) {
    auto found = [](const std::string& path, std::string bytes) {
        return page_response{200, std::string(mime_type_for(path)), std::move(bytes)};
    };
    // A malformed escape names no stored file; it still gets the rule below.
    std::string path = percent_decode(raw_path).value_or(std::string(raw_path));
    while (!path.empty() && path.back() == '/') path.pop_back();
    // Trailing slashes are gone by now, so "", "/" and "//" all mean the index page.
    if (path.empty()) path = "/index.html";
    if (!path.starts_with('/')) path = "/" + path;

    if (auto bytes = source.read(path)) return found(path, std::move(*bytes));
    // Lets "/about" find a stored "/about.html", which then also sets the content type.
    if (auto bytes = source.read(path + ".html")) return found(path + ".html", std::move(*bytes));
    // A missing asset must stay a 404: the fallback below would send HTML with status 200 where a
    // script or style was asked for.
    if (path.starts_with("/assets/")) {
        return {404, "text/plain; charset=utf-8", "Not found: " + path};
    }
    // Other unknown paths get the index page with status 200, so an address that has no file of
    // its own still loads the page.
    if (auto bytes = source.read("/index.html")) return found("/index.html", std::move(*bytes));
    return {404, "text/plain; charset=utf-8", "The page is not built into this program"};
}

}  // namespace ridgeward::shell
