/*
 * Checks how a request path becomes an answer with a status, a body and a content type. The page's
 * files come from one of two sources: a table of Brotli-compressed bytes in memory, or a folder on
 * disk. Some tests read a source directly to see what it refuses; others go through serve_page,
 * which decodes the path first and may fall back to the index.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "shell/core/brotli.hpp"
#include "shell/core/stored_files.hpp"

using namespace ridgeward::shell;

namespace {

// A small page build, compressed the way the build-time generator does it.
class fixture_page {
public:
    fixture_page() {
        add("/index.html", "<html>index</html>");
        add("/about.html", "<html>about</html>");
        add("/assets/app-1a2b.js", "console.log(1)");
        add("/assets/style-9f.css", "body{}");
    }
    // The rows point into the strings held by files_, so the fixture must outlive the table and
    // nothing may be added after this call: growing the vector could move the strings and leave
    // the pointers dangling.
    std::vector<stored_file> table() const {
        std::vector<stored_file> files;
        for (const auto& [path, original, compressed] : files_) {
            files.push_back(
                {path, reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size(), original.size()});
        }
        return files;
    }

private:
    void add(std::string path, std::string bytes) {
        auto compressed = brotli_compress(bytes);
        files_.push_back({std::move(path), std::move(bytes), std::move(*compressed)});
    }
    std::vector<std::tuple<std::string, std::string, std::string>> files_;
};

}  // namespace

TEST(StoredPage, PathRule) {
    fixture_page fixture;
    auto table = fixture.table();
    embedded_page page(table);
    struct row {
        const char* path;
        int status;
        const char* body_start;
        const char* type_start;
    };
    const row rows[] = {
        {"/", 200, "<html>index", "text/html"},
        {"", 200, "<html>index", "text/html"},
        {"/index.html", 200, "<html>index", "text/html"},
        {"/settings", 200, "<html>index", "text/html"},   // a route of the page: served again on reload
        {"/settings/", 200, "<html>index", "text/html"},  // trailing slash dropped
        {"/unlock", 200, "<html>index", "text/html"},
        {"/about", 200, "<html>about", "text/html"},  // ".html" added
        {"/assets/app-1a2b.js", 200, "console.log", "text/javascript"},
        {"/assets/style-9f.css", 200, "body", "text/css"},
        {"/assets/app%2D1a2b.js", 200, "console.log", "text/javascript"},  // escapes decoded
        {"/assets/x.js", 404, "Not found", "text/plain"},  // a missing script must fail, not load the page
        {"/assets/app-1a2b.js/", 200, "console.log", "text/javascript"},
        {"/%zz", 200, "<html>index", "text/html"},  // malformed escape: no such file
    };
    for (const auto& each : rows) {
        auto answer = serve_page(page, each.path);
        EXPECT_EQ(answer.status, each.status) << each.path;
        EXPECT_TRUE(answer.body.starts_with(each.body_start)) << each.path << ": " << answer.body;
        EXPECT_TRUE(answer.content_type.starts_with(each.type_start)) << each.path << ": " << answer.content_type;
    }
}

TEST(StoredPage, WithoutIndexEveryFallbackIs404) {
    std::vector<stored_file> empty;
    embedded_page page(empty);
    // With no index to fall back to, a route such as /settings is a 404 too, not an empty page
    // with status 200.
    EXPECT_EQ(serve_page(page, "/").status, 404);
    EXPECT_EQ(serve_page(page, "/settings").status, 404);
}

TEST(StoredPage, CorruptOrMisSizedStreamIsNotServed) {
    auto compressed = *brotli_compress("console.log(1)");
    auto* bytes = reinterpret_cast<const unsigned char*>(compressed.data());
    // Each row has one fault. The first cuts two bytes off the stream but gives the right size,
    // 14; the second has the whole stream but claims 13 bytes for a text of 14.
    std::vector<stored_file> table{{"/assets/a.js", bytes, compressed.size() - 2, 14},
                                   {"/assets/b.js", bytes, compressed.size(), 13}};
    embedded_page page(table);
    EXPECT_FALSE(page.read("/assets/a.js"));
    EXPECT_FALSE(page.read("/assets/b.js"));
    // Empty content is no error: its stream unpacks to an empty string when the expected size is
    // 0.
    EXPECT_EQ(*brotli_decompress(*brotli_compress(""), 0), "");
}

TEST(StoredPage, DirectorySourceStaysInsideItsRoot) {
    auto root = std::filesystem::temp_directory_path() / ("rw-page-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "site" / "assets");
    std::ofstream(root / "site" / "index.html") << "<html>dir</html>";
    std::ofstream(root / "site" / "assets" / "a.js") << "a";
    std::ofstream(root / "secret.txt") << "secret";
    directory_page page(root / "site");

    EXPECT_EQ(page.read("/index.html").value_or(""), "<html>dir</html>");
    EXPECT_EQ(page.read("/assets/a.js").value_or(""), "a");
    const char* refused[] = {"/../secret.txt", "/assets/../../secret.txt", "/assets/./a.js", "/assets", "/assets\\a.js",
                             "index.html"};
    for (const char* path : refused) EXPECT_FALSE(page.read(path)) << path;
    // The explicit length 13 keeps the zero byte and the x in the view. Code that treated the path
    // as a C string would stop after 11 characters and find index.html.
    EXPECT_FALSE(page.read(std::string_view("/index.html\0x", 13)));
    // Guards against absolute paths and symbolic links serving files from outside the folder.
    std::filesystem::create_symlink(root / "secret.txt", root / "site" / "assets" / "link.txt");
    // The link leads back to the parent folder, so /up/secret.txt has no dots in it and yet ends
    // outside the root.
    std::filesystem::create_symlink(root, root / "site" / "up");
    for (const char* path : {"//etc/passwd", "/assets//a.js", "/assets/link.txt", "/up/secret.txt"}) {
        EXPECT_FALSE(page.read(path)) << path;
    }
    // /%2Fproc/self/environ decodes to //proc/self/environ. These refused paths outside /assets/
    // get the index, as unknown routes do, so the body shows that no outside file was read.
    for (const char* raw : {"//etc/passwd", "/%2Fproc/self/environ", "/%2F%2Fetc/hostname", "/up/secret.txt"}) {
        EXPECT_EQ(serve_page(page, raw).body, "<html>dir</html>") << raw;
    }
    // Through the rule, an escaped ".." is decoded first and still refused.
    EXPECT_EQ(serve_page(page, "/assets/%2e%2e/%2e%2e/secret.txt").status, 404);
    EXPECT_EQ(serve_page(page, "/settings").body, "<html>dir</html>");
    std::filesystem::remove_all(root);
}

TEST(StoredPage, MimeTypes) {
    // a.JS shows that the case of the extension is ignored, and /a.b/file that a dot in a folder
    // name does not count as one.
    const std::pair<const char*, const char*> rows[] = {
        {"/index.html", "text/html; charset=utf-8"},  {"/assets/a.JS", "text/javascript; charset=utf-8"},
        {"/assets/a.css", "text/css; charset=utf-8"}, {"/assets/f.woff2", "font/woff2"},
        {"/assets/i.svg", "image/svg+xml"},           {"/assets/noext", "application/octet-stream"},
        {"/a.b/file", "application/octet-stream"},
    };
    for (const auto& [path, type] : rows) EXPECT_EQ(mime_type_for(path), type) << path;
}
