/*
 * Runs the file commands through a router against real files in a temporary home. The fixture sets
 * up that home, an empty list of picked paths and a folder outside the allowed ones, and its
 * helpers send reads and writes in the form the page uses. The tests then look at the disk itself,
 * for contents, modes, links and leftover temporaries, and not only at the answers. Some lower the
 * file size limit to break a write half-way, either in this process with the limit restored at
 * once or in a forked child that may die.
 */
#include "shell/services/fs_service.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include "service_harness.hpp"

using namespace ridgeward;
using shell::json;
namespace fs = std::filesystem;

namespace {

// Reads the file directly, past the service, so that a check does not rest on the code under test.
// A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces existing contents; the folder must already be there.
void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Bytes this process has read through read(2) and its kin so far.
std::uint64_t bytes_read() {
    // The file holds pairs such as "rchar: 4096". The rchar count covers all threads of the
    // process and includes reads served from the page cache, so a read on the service's worker
    // shows up as well.
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        std::uint64_t value = 0;
        io >> value;
        if (field == "rchar:") return value;
    }
    return 0;
}

// Encodes byte by byte and leaves only letters, digits and / . - _ as they are. A space becomes
// %20, and é in UTF-8 becomes %C3%A9.
std::string percent_encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would be invalid for isalnum and would give a wrong index
    // into the hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits come first: 0x2C, a comma, gives 2 and then C.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The service is built from home and picked, so both are declared before it. A path added to
// picked later in a test still takes effect.
struct fs_fixture : ::testing::Test {
    test::temp_home home;
    shell::picked_paths picked;
    shell::command_router router;
    shell::fs_service files{home.paths, picked};
    // Lies under the same temporary root but in none of the user's folders, so tests can try to
    // reach it without touching the real system.
    fs::path outside = home.root / "outside";

    void SetUp() override {
        files.register_commands(router);
        fs::create_directories(outside);
    }
    // The bytes travel as the raw body, with the path and options in headers. Options are sent as
    // given, so a test can pass malformed or already encoded text.
    shell::reply write(const std::string& path, const std::string& bytes, const std::string& options = "") {
        std::map<std::string, std::string> headers{{"x-ridgeward-path", percent_encode(path)}};
        if (!options.empty()) headers["x-ridgeward-options"] = options;
        return test::call(router, "plugin:fs|write_file", bytes, headers);
    }
    shell::reply read(const std::string& path) {
        return test::call_json(router, "plugin:fs|read_file", {{"path", path}});
    }
};

TEST_F(fs_fixture, ScopeAllowsTheUserFoldersAndPickedPathsOnly) {
    // Inside home by its name, but it resolves to /etc.
    fs::create_symlink("/etc", home.paths.home / "etc-link");
    // A bare comparison of leading characters would take home2 for home; the match has to end at a
    // path separator.
    fs::create_directories(home.root / "home2");
    // The file is never created, so a pick counts for a path that does not exist yet, as with a
    // save dialog.
    picked.add(outside / "picked.pdf");
    const std::string docs = home.paths.documents.string();
    // A malformed path (relative, empty or with a NUL) gives 400, and a well-formed one that is
    // out of bounds gives 403. The NUL row states its length of 4, as the string would otherwise
    // end before the NUL.
    struct {
        std::string path;
        int status;  // 0 = allowed
        const char* why;
    } cases[] = {
        {docs + "/report.pdf", 0, "direct entry of Documents"},
        {docs + "/a/b/c.pdf", 0, "deep below Documents, folders not yet there"},
        {docs, 0, "the folder itself"},
        {home.paths.downloads.string() + "/./x.rwpx", 0, "dot segment"},
        {home.paths.app_data.string() + "/ridgeward.db", 0, "application folder"},
        {home.paths.home.string() + "/notes.txt", 0, "home"},
        {(outside / "picked.pdf").string(), 0, "picked in a dialog"},
        {(outside / "other.pdf").string(), 403, "sibling of a picked file"},
        {"/usr/bin/ridgeward-evil", 403, "program folder"},
        {docs + "/../../../outside/x", 403, "dot-dot climbs out"},
        {home.paths.home.string() + "/etc-link/passwd", 403, "link in home leads out"},
        {(home.root / "home2/x").string(), 403, "name that only starts like home"},
        {"Documents/x.pdf", 400, "relative"},
        {"", 400, "empty"},
        {docs + std::string("/a\0b", 4), 400, "NUL"},
    };
    // Asked directly, without a command, so that a missing file cannot turn an allowed path into a
    // 404.
    shell::fs_scope scope(home.paths, picked);
    for (const auto& c : cases) {
        auto checked = scope.check(c.path);
        EXPECT_EQ(checked.ok() ? 0 : checked.err().status, c.status) << c.why;
    }
}

TEST_F(fs_fixture, WriteThenReadRoundTripsBytesWithAnEncodedPath) {
    // The explicit length keeps the NUL in the middle and takes in the literal's closing one as
    // well. Text handling anywhere on the way would cut or alter these bytes.
    std::string bytes("PDF\0\x01\xff body", 12);
    // Spaces, a comma and a non-ASCII letter have to survive the header's encoding.
    auto path = (home.paths.documents / "Jane Doe_Dec 16, 2026 é.pdf").string();
    auto written = write(path, bytes);
    ASSERT_EQ(written.status, 200) << written.body;
    auto answer = read(path);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.content_type, "application/octet-stream");
    EXPECT_EQ(answer.body, bytes);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read or write; the mask drops the file type bits.
    EXPECT_EQ(info.st_mode & 0777, 0600) << "new files are private";

    // Without append a write replaces the file, so the old bytes in front prove that the option
    // was honoured.
    ASSERT_EQ(write(path, "tail", R"({"append": true})").status, 200);
    EXPECT_EQ(slurp(path), bytes + "tail");
    ASSERT_EQ(write(path, "!", "%7B%22append%22%3Atrue%7D").status, 200) << "options may come percent-encoded";
    EXPECT_EQ(slurp(path), bytes + "tail!");
}

TEST_F(fs_fixture, RefusedOrFailedWritesChangeNothing) {
    auto refused = write((outside / "x.pdf").string(), "data");
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(fs::exists(outside / "x.pdf"));
    EXPECT_EQ(write((home.paths.documents / "missing/x.pdf").string(), "data").status, 404);
    // Wrong options must be refused before the file is opened, so opt.pdf must not exist
    // afterwards.
    EXPECT_EQ(write((home.paths.documents / "opt.pdf").string(), "data", R"({"append": "yes"})").status, 400);
    EXPECT_EQ(write((home.paths.documents / "opt.pdf").string(), "data", "[1]").status, 400);
    EXPECT_FALSE(fs::exists(home.paths.documents / "opt.pdf"));
    // Sent without the helper, which always adds a path header.
    EXPECT_EQ(test::call(router, "plugin:fs|write_file", "data", {}).status, 400) << "no path header";
    // %zz is no valid escape, and the header must be refused, not taken literally.
    EXPECT_EQ(test::call(router, "plugin:fs|write_file", "data",
                         {{"x-ridgeward-path", home.paths.documents.string() + "/bad%zz"}})
                  .status,
              400);

    // A write that fails half-way (file size limit) keeps the old file whole.
    auto target = home.paths.documents / "keep.pdf";
    put(target, "old contents");
    // By default this signal kills the process when a write passes the limit; ignored, the write
    // fails with an error the service can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    // Only the soft limit is lowered, because an ordinary process could not raise the hard one
    // again.
    tight.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &tight);
    // 64 KiB against a limit of 1 KiB, so the write fails after it has begun.
    auto failed = write(target.string(), std::string(64 * 1024, 'x'));
    // Restored before the checks, as the limit holds for the whole process, including the test's
    // own output files.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(slurp(target), "old contents");
    // Also covers the refused writes above: none of them may have left a file in Documents.
    for (const auto& entry : fs::directory_iterator(home.paths.documents)) {
        EXPECT_EQ(entry.path().filename(), "keep.pdf") << "no temporary file left behind";
    }
}

TEST_F(fs_fixture, ReadsDoNotFollowLinksOutOfScope) {
    put(outside / "secret.txt", "secret");
    // The link's own path is in scope, so only a check of where it leads can refuse it.
    fs::create_symlink(outside / "secret.txt", home.paths.documents / "innocent.txt");
    EXPECT_EQ(read((home.paths.documents / "innocent.txt").string()).status, 403);
    EXPECT_EQ(read((home.paths.documents / "none.txt").string()).status, 404);
}

// Guards against a write replacing a symbolic link, or a read-only file, instead of honouring it.
TEST_F(fs_fixture, WritesGoThroughLinksAndRefuseReadOnlyFiles) {
    auto docs = home.paths.documents;
    put(docs / "real.pdf", "old");
    fs::create_symlink(docs / "real.pdf", docs / "link.pdf");
    fs::create_directories(docs / "sub");
    put(docs / "sub/deep.pdf", "old");
    // A relative link counts from the folder that holds it, here Downloads, and not from the
    // working directory.
    fs::create_symlink("../Documents/sub/deep.pdf", home.paths.downloads / "relative.pdf");
    // The target does not exist yet: the write must create sub/new.pdf and leave the link alone.
    fs::create_symlink(docs / "sub/new.pdf", home.paths.downloads / "dangling.pdf");
    put(outside / "far.pdf", "old");
    fs::create_symlink(outside / "far.pdf", docs / "far-link.pdf");
    put(docs / "locked.pdf", "old");
    // Renaming a new file over this one needs rights on the folder only, so the read-only mode has
    // to be respected by an explicit check.
    fs::permissions(docs / "locked.pdf", fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink(docs / "locked.pdf", docs / "locked-link.pdf");
    // Written is the path the command gets, and target is the file that must change or stay as it
    // was.
    struct {
        fs::path written;
        fs::path target;
        int status;
        const char* text;  // the refusal's text, or the new contents
    } cases[] = {
        {docs / "link.pdf", docs / "real.pdf", 200, "new"},
        {home.paths.downloads / "relative.pdf", docs / "sub/deep.pdf", 200, "new"},
        {home.paths.downloads / "dangling.pdf", docs / "sub/new.pdf", 200, "new"},
        {docs / "far-link.pdf", outside / "far.pdf", 403, "path links outside the folders this program may use"},
        {docs / "locked.pdf", docs / "locked.pdf", 403, "Could not write the file: permission denied"},
        {docs / "locked-link.pdf", docs / "locked.pdf", 403, "Could not write the file: permission denied"},
    };
    for (const auto& c : cases) {
        auto answer = write(c.written.string(), "new");
        EXPECT_EQ(answer.status, c.status) << c.written << ": " << answer.body;
        // The last column has two meanings: on success it is compared with the target's contents,
        // otherwise with the answer's text.
        EXPECT_EQ(c.status == 200 ? slurp(c.target) : answer.body, c.text) << c.written;
        if (c.status != 200) EXPECT_EQ(slurp(c.target), "old") << c.written;
        // Rows where both paths are equal involve no link and are left out.
        if (c.written != c.target) EXPECT_TRUE(fs::is_symlink(c.written)) << c.written << " is still a link";
    }
    // The service's temporaries start with a dot, and nothing else in this folder does.
    for (const auto& entry : fs::directory_iterator(docs)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path() << " left behind";
    }
}

// Guards against a write killed half-way leaving its temporary file behind for good.
TEST_F(fs_fixture, AWriteKilledHalfWayLeavesTheFileWholeAndItsTemporaryIsSweptLater) {
    auto target = home.paths.documents / "report.pdf";
    put(target, "old contents");
    // Hidden like a temporary but not one of the service's, so the sweep must spare it.
    put(home.paths.documents / ".notes.txt.swp", "the user's own hidden file");
    // The limit and the kill must hit a child only; a lowered hard limit could not be undone here.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit stops the write half-way; its signal is turned
        // into SIGKILL there, so the process dies in the middle of writing.
        std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
        // The write of 1 MiB crosses 4096 bytes, so the signal comes while the temporary is partly
        // written.
        rlimit tight{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &tight);
        (void)shell::replace_file_atomically(target, std::string(1 << 20, 'x'));
        // Reached only if the write was not killed. The child then exits normally, which the
        // signal check below reports.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The new bytes went to a separate file first, so the target still has its old contents.
    EXPECT_EQ(slurp(target), "old contents");
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(home.paths.documents)) {
        // A temporary is named after its target with a dot in front and a suffix behind, which
        // tells it from the user's .notes.txt.swp.
        if (entry.path().filename().string().starts_with(".report.pdf.")) stale.push_back(entry.path());
    }
    ASSERT_EQ(stale.size(), 1u) << "the killed write left its temporary file";

    // A fresh temporary may belong to a write still under way elsewhere; an
    // old one is swept by the next write into that folder.
    ASSERT_EQ(write((home.paths.documents / "other.pdf").string(), "x").status, 200);
    EXPECT_TRUE(fs::exists(stale[0]));
    // Sets the modification time back by an hour in place of waiting; the next write into the
    // folder then takes the file for abandoned.
    fs::last_write_time(stale[0], fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(write((home.paths.documents / "other.pdf").string(), "y").status, 200);
    EXPECT_FALSE(fs::exists(stale[0]));
    EXPECT_EQ(slurp(home.paths.documents / ".notes.txt.swp"), "the user's own hidden file");
}

// Guards against a FIFO (or a device) holding the service's one worker, and
// with it every later file command, for the rest of the run.
TEST_F(fs_fixture, SpecialFilesAreRefusedAtOnceAndTheNextCommandIsAnswered) {
    auto docs = home.paths.documents;
    auto fifo = docs / "pipe.rwpx";
    // Opening a FIFO to read normally blocks until a writer appears, which is how a careless read
    // would hang the worker.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Only a fault leaves commands stuck opening the FIFO: they are let go
    // one after another at the end, so that a failure ends instead of hanging.
    struct release_readers {
        fs::path fifo;
        ~release_readers() {
            // Does nothing when the test passed. After a failure it tries 100 times, 50 ms apart,
            // so it ends after about five seconds.
            for (int round = 0; round < 100 && ::testing::Test::HasFailure(); ++round) {
                // Without blocking, this open succeeds only while a reader has the FIFO open or is
                // waiting to open it. Closing it again gives that reader an end of file.
                int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    } release{fifo};
    auto socket_path = docs / "socket.rwpx";
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the address was zeroed, so the text stays
    // terminated.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << socket_path;
    fs::create_directories(docs / "folder.rwpx");
    // Picked so that the scope lets it through and the refusal has to come from the kind of file.
    picked.add("/dev/null");
    // An ordinary file, read after each special one to show that the worker is free again.
    put(docs / "plain.rwpx", "plain bytes");

    // Answered well within this: the deadline only keeps a hang from lasting.
    constexpr auto deadline = std::chrono::seconds(5);
    // The fixture's write takes no deadline, so this sends the same request with one.
    auto write_to = [&](const fs::path& path, const std::string& options) {
        std::map<std::string, std::string> headers{{"x-ridgeward-path", percent_encode(path.string())},
                                                   {"x-ridgeward-options", options}};
        return test::call(router, "plugin:fs|write_file", "new", headers, deadline);
    };
    struct {
        fs::path path;
        const char* kind;
        bool write;  // never a system device: a fault there would replace it
    } cases[] = {{fifo, "FIFO", true},
                 {socket_path, "socket", true},
                 {docs / "folder.rwpx", "folder", true},
                 {"/dev/null", "device", false}};
    for (const auto& c : cases) {
        auto read = test::call(router, "plugin:fs|read_file", json{{"path", c.path.string()}}.dump(), {}, deadline);
        EXPECT_EQ(read.status, 400) << c.kind << ": " << read.body;
        EXPECT_EQ(read.body, "Could not read the file: not a regular file") << c.kind;
        // Appending opens the existing file, while a plain write puts a new one in its place. The
        // two can fail differently, so both are tried.
        for (const char* options : {R"({"append": true})", "{}"}) {
            if (!c.write) continue;
            auto written = write_to(c.path, options);
            EXPECT_EQ(written.status, 400) << c.kind << " " << options << ": " << written.body;
            EXPECT_EQ(written.body, "Could not write the file: not a regular file") << c.kind << " " << options;
        }
        // Sent inside the loop, so a stuck worker is reported with the kind of file that caused
        // it.
        auto plain = test::call(router, "plugin:fs|read_file", json{{"path", (docs / "plain.rwpx").string()}}.dump(),
                                {}, deadline);
        EXPECT_EQ(plain.status, 200) << "after the " << c.kind;
        EXPECT_EQ(plain.body, "plain bytes") << "after the " << c.kind;
    }
    // A rename over the FIFO would succeed without opening it, so the answer alone does not prove
    // that it survived.
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was not replaced by a file";
    EXPECT_TRUE(fs::is_socket(socket_path));
    ::close(listener);

    // Removing one never opens it.
    auto removed = test::call(router, "plugin:fs|remove", json{{"path", fifo.string()}}.dump(), {}, deadline);
    EXPECT_EQ(removed.status, 200) << removed.body;
    EXPECT_FALSE(fs::exists(fs::symlink_status(fifo)));
}

// Guards against a file far larger than any the caller can use (a video
// picked for a package) being read whole: 1 GiB took minutes and gigabytes.
TEST_F(fs_fixture, AReadRefusesAFileAboveTheStatedLimitWithoutReadingIt) {
    const auto docs = home.paths.documents;
    const auto sparse = docs / "video.rwpx";
    { std::ofstream(sparse, std::ios::binary).put('x'); }
    // Only the size changes: the file counts as 1 GiB but holds a single written byte.
    fs::resize_file(sparse, std::uintmax_t{1} << 30);  // sparse: no gigabyte is written or read
    put(docs / "small.rwpx", "12345");
    // The limit is inclusive: with five bytes in the file, 5 passes and 4 is refused. 2^30 - 1 is
    // one byte below the sparse file's size, so the exact size must be compared. A null limit
    // means none, and a negative, fractional or quoted one is a 400.
    struct {
        fs::path path;
        json limit;
        int status;
        std::string body;
    } cases[] = {
        {sparse, 1U << 20, 413, "Could not read the file: it is larger than the limit of 1048576 bytes"},
        {sparse, (std::uint64_t{1} << 30) - 1, 413,
         "Could not read the file: it is larger than the limit of 1073741823 bytes"},
        {docs / "small.rwpx", 4, 413, "Could not read the file: it is larger than the limit of 4 bytes"},
        {docs / "small.rwpx", 5, 200, "12345"},
        {docs / "small.rwpx", nullptr, 200, "12345"},
        {docs / "small.rwpx", -1, 400, "maxBytes must be a whole number of bytes"},
        {docs / "small.rwpx", 4.5, 400, "maxBytes must be a whole number of bytes"},
        {docs / "small.rwpx", "5", 400, "maxBytes must be a whole number of bytes"},
    };
    // Taken just before the calls, so that reads during the setup do not count.
    const auto read_before = bytes_read();
    for (const auto& c : cases) {
        auto answer =
            test::call_json(router, "plugin:fs|read_file", {{"path", c.path.string()}, {"maxBytes", c.limit}});
        EXPECT_EQ(answer.status, c.status) << c.limit.dump();
        EXPECT_EQ(answer.body, c.body) << c.limit.dump();
    }
    // The counter covers everything the process reads, so the bound leaves a megabyte of room for
    // small reads.
    EXPECT_LT(bytes_read() - read_before, 1U << 20) << "the gigabyte was read";
}

TEST_F(fs_fixture, RemoveHonoursRecursiveAndReportsMissingFiles) {
    auto folder = home.paths.app_data / "sub";
    fs::create_directories(folder);
    put(folder / "f", "x");
    auto remove = [&](const fs::path& path, bool recursive) {
        return test::call_json(router, "plugin:fs|remove",
                               {{"path", path.string()}, {"options", {{"recursive", recursive}}}});
    };
    // A folder that still holds a file must not go without recursive, and the file must survive
    // the refusal.
    EXPECT_NE(remove(folder, false).status, 200);
    EXPECT_TRUE(fs::exists(folder / "f"));
    EXPECT_EQ(remove(folder / "f", false).status, 200);
    EXPECT_FALSE(fs::exists(folder / "f"));
    // Removing the same file twice reports it as missing, not as a success.
    EXPECT_EQ(remove(folder / "f", false).status, 404);
    put(folder / "g", "x");
    EXPECT_EQ(remove(folder, true).status, 200);
    EXPECT_FALSE(fs::exists(folder));
    // The scope holds for removal too: the refusal is 403 whether or not the file is there.
    EXPECT_EQ(remove("/etc/hostname", false).status, 403);
}

// Guards against a rename that replaces the file at its target, or reaches past the folders this program may use.
TEST_F(fs_fixture, RenameMovesWithinTheScopeAndNeverReplacesAFile) {
    auto data = home.paths.app_data;
    fs::create_directories(data);
    // The length of 24 takes in the NUL after the 3 and the closing one, so the last check also
    // shows that the bytes moved unchanged.
    put(data / "ridgeward.db", std::string("SQLite format 3\0damaged", 24));
    put(data / "kept.db", "kept");
    put(outside / "far.db", "far");
    auto rename = [&](const fs::path& from, const fs::path& to) {
        return test::call_json(router, "plugin:fs|rename", {{"oldPath", from.string()}, {"newPath", to.string()}});
    };
    // Both paths are checked: a source or a target outside the folders gives 403. A missing source
    // and a missing target folder share one text, and a taken target gives 409, where a plain
    // rename would silently replace the file.
    struct {
        fs::path from;
        fs::path to;
        int status;
        const char* text;  // part of the refusal's text
    } refused[] = {
        {data / "ridgeward.db", data / "kept.db", 409, "already exists"},
        {data / "missing.db", data / "moved.db", 404, "no such file"},
        {outside / "far.db", data / "far.db", 403, "outside the folders"},
        {data / "ridgeward.db", outside / "taken.db", 403, "outside the folders"},
        {data / "ridgeward.db", data / "no-folder/moved.db", 404, "no such file"},
    };
    for (const auto& c : refused) {
        auto answer = rename(c.from, c.to);
        EXPECT_EQ(answer.status, c.status) << c.from << " -> " << c.to << ": " << answer.body;
        EXPECT_NE(answer.body.find(c.text), std::string::npos) << answer.body;
    }
    // The refused calls must have left both sides alone: the taken target, the file outside, and
    // the path that was never to appear.
    EXPECT_EQ(slurp(data / "kept.db"), "kept");
    EXPECT_EQ(slurp(outside / "far.db"), "far");
    EXPECT_FALSE(fs::exists(outside / "taken.db"));

    // Uses the same source as three of the refused calls, so its success also shows that they left
    // the file in place.
    auto moved = rename(data / "ridgeward.db", data / "ridgeward.db.damaged-20260320-140509");
    EXPECT_EQ(moved.status, 200) << moved.body;
    EXPECT_FALSE(fs::exists(data / "ridgeward.db"));
    EXPECT_EQ(slurp(data / "ridgeward.db.damaged-20260320-140509"), std::string("SQLite format 3\0damaged", 24));
}

}  // namespace
