/*
 * Checks that a saved key-value profile keeps its data through reopening, killed writers, damaged
 * or deleted files, failing writes and several writers at once. Many tests write through one
 * eng::ProfileStore, let its scope close it, and open another on the same path, so the second sees
 * what reached the disk. Helpers that use plain file access or a separate SQLite connection
 * prepare bad files and inspect results without going through the store. Tests that need a process
 * to die or run under a limit do that part in a forked child, and the fork has to come before the
 * parent opens a connection. The last test drives the same profile through RunProfileCommand and
 * checks exit codes and output.
 */
#include "platform/profile_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/profile_cli.h"
#include "profile_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spit(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own: proof the data is in the file, not in memory.
std::string RawQuery(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<open failed>";
    // Without SQLITE_OPEN_CREATE a missing file gives "<open failed>" instead of a new empty
    // database that would hide the loss.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        out.clear();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            out = std::string("<error: ") + sqlite3_errmsg(db) + ">";
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                // Takes the first column of each row and joins the rows with "|", so rows a=1 and
                // b=2 come back as "a=1|b=2".
                out += (out.empty() ? "" : "|") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
        }
        sqlite3_finalize(st);
    }
    // Needed after a failed open too, since SQLite normally hands back a handle even then; closing
    // a null one does nothing.
    sqlite3_close(db);
    return out;
}

// SQLite answers with the single row "ok" when it finds no damage, which is what the tests compare
// with.
std::string QuickCheck(const std::string& path) { return RawQuery(path, "PRAGMA quick_check"); }

// The ASSERT macros need a function returning void. A failure here ends this helper, not the test
// that called it.
void RawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Runs `body` in a forked child and returns its exit status (-1 when it died by a signal). No SQLite
// connection may be open in the parent at the fork.
int RunInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(20);  // never outlive a broken test
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
        // child cannot print test output twice. Only the low 8 bits of the result arrive, so
        // bodies return small codes.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What is at `path`, to show a moved file kept its type and bytes.
std::string Fingerprint(const std::string& path) {
    struct stat st;
    // lstat does not follow a symbolic link, so a link is not mistaken for the folder or pipe it
    // points to.
    if (lstat(path.c_str(), &st) != 0) return "<missing>";
    if (S_ISDIR(st.st_mode)) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
        // Folder entries come in no fixed order; sorting makes two fingerprints of the same folder
        // equal.
        std::sort(names.begin(), names.end());
        std::string out = "dir:";
        for (const auto& n : names) out += n + "/" + Slurp(path + "/" + n) + ";";
        return out;
    }
    // Must come before any reading: opening a FIFO to read would block until somebody opens it for
    // writing.
    if (S_ISFIFO(st.st_mode)) return "fifo";
    std::ostringstream out;
    // The mode is printed in decimal, so 0644 appears as 420. That is enough for comparing two
    // fingerprints.
    out << "file mode " << (st.st_mode & 07777) << " size " << st.st_size << ":";
    // A file that may not be read is still described by its mode and size.
    if (access(path.c_str(), R_OK) == 0) out << Slurp(path);
    return out.str();
}

class ProfileStoreTest : public testrig::ProfileDirTest {
protected:
    ProfileStoreTest() : ProfileDirTest("profile_test") {}

    // The one file in dir_ named "<prefix>.broken-..." (sidecars aside), or "".
    std::string FindAside(const std::string& prefix = "profile.db") const {
        std::string found;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (n.rfind(prefix + ".broken-", 0) != 0) continue;
            // A log moved along with its profile is named "<aside>-wal", so it also has the prefix
            // and would count as a second match.
            if (n.find("-wal") != std::string::npos || n.find("-shm") != std::string::npos) continue;
            // This is no real path, so a caller that compares the fingerprint of the result with
            // the old file fails.
            if (!found.empty()) return "<more than one>";
            found = e.path().string();
        }
        return found;
    }

    std::string MakeRealProfile() const {
        const std::string real = dir_ + "/real.db";
        {
            // The scope closes the store before the path is returned. Callers copy or rename just
            // this one file, so the values must be in it and not in a log beside it.
            eng::ProfileStore s(real);
            s.SetInt("coins", 400);
            s.SetString("sound", "off");
        }
        return real;
    }
};

TEST_F(ProfileStoreTest, SemanticsSurviveReopening) {
    const std::string path = dir_ + "/data/tank-battle/profile.db";  // folders do not exist yet
    // Would end the statement and drop the table if keys were pasted into the SQL text.
    const std::string injection = "'; DROP TABLE profile; --";
    const std::string unicode = "танк-🚀";
    // The length is given because a plain C string would stop at the zero byte and make the key
    // "nul", which is checked below to be absent.
    const std::string withNul("nul\0key", 7);
    const std::string text = "say \"hi\"\nand 'bye' \xe2\x9c\x93";

    // Run on the store that wrote the values and again on a reopened one, so the running store and
    // the file must give the same answers.
    auto expectStored = [&](const eng::ProfileStore& s) {
        EXPECT_EQ(s.notice(), "");
        EXPECT_EQ(s.GetInt("absent"), 0);
        EXPECT_EQ(s.GetString("absent"), "");
        EXPECT_FALSE(s.HasKey("absent"));
        EXPECT_TRUE(s.HasKey("zero"));  // a stored 0 is not absence
        EXPECT_EQ(s.GetInt("zero"), 0);
        EXPECT_EQ(s.GetInt("coins"), 400);
        EXPECT_EQ(s.GetInt("Coins"), -5);  // keys are case-sensitive
        EXPECT_EQ(s.GetInt("min"), INT32_MIN);
        EXPECT_EQ(s.GetInt("max"), INT32_MAX);
        EXPECT_EQ(s.GetInt("toString"), 0);  // was an int, now a string
        EXPECT_EQ(s.GetString("toString"), "now text");
        EXPECT_EQ(s.GetString("toInt"), "");  // was a string, now an int
        EXPECT_EQ(s.GetInt("toInt"), 9);
        EXPECT_TRUE(s.HasKey("emptyText"));
        EXPECT_EQ(s.GetString("emptyText"), "");
        EXPECT_EQ(s.GetInt(injection), 1);
        EXPECT_EQ(s.GetString(unicode), text);
        EXPECT_EQ(s.GetInt(withNul), 3);
        EXPECT_FALSE(s.HasKey("nul"));
        std::vector<std::string> keys;
        for (const auto& e : s.List()) keys.push_back(e.key);
        std::vector<std::string> sorted = {"Coins", "coins", "emptyText", "max", "min", "toInt", "toString",
                                           "zero", injection, unicode, withNul};
        // std::string compares by unsigned bytes, so the expected order has the quote of the
        // injection key first, "Coins" before "coins", and the Cyrillic key last.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(keys, sorted);
    };

    {
        eng::ProfileStore s(path);
        EXPECT_TRUE(s.writable());
        EXPECT_EQ(s.path(), path);
        s.SetInt("zero", 0);
        s.SetInt("coins", 399);
        s.SetInt("coins", 400);
        s.SetInt("Coins", -5);
        s.SetInt("min", INT32_MIN);
        s.SetInt("max", INT32_MAX);
        s.SetInt("toString", 7);
        // Setting a key to the other type must replace the old value, not leave both: the int 7 is
        // gone afterwards, and "nine" below goes the same way.
        s.SetString("toString", "now text");
        s.SetString("toInt", "nine");
        s.SetInt("toInt", 9);
        s.SetString("emptyText", "");
        s.SetInt(injection, 1);
        s.SetString(unicode, text);
        s.SetInt(withNul, 3);
        EXPECT_TRUE(s.saved());
        expectStored(s);
    }
    {
        eng::ProfileStore s(path);
        expectStored(s);
        s.DeleteAll();
        EXPECT_FALSE(s.HasKey("zero"));
        EXPECT_EQ(s.GetInt("coins"), 0);
        EXPECT_TRUE(s.List().empty());
    }
    // A third opening shows that the deletion itself was saved, not just applied in memory.
    eng::ProfileStore s(path);
    EXPECT_TRUE(s.List().empty());
    EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), std::to_string(eng::ProfileStore::kApplicationId));
    EXPECT_EQ(RawQuery(path, "PRAGMA user_version"), "1");
}

TEST_F(ProfileStoreTest, DefaultPathFollowsXdgDataHome) {
    // A null xdg means the variable is unset and "" means it is set but empty; both must lead to
    // the folder under HOME.
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/h", "/x/data/tank-battle/profile.db"},
        {"", "/h", "/h/.local/share/tank-battle/profile.db"},
        {nullptr, "/h", "/h/.local/share/tank-battle/profile.db"},
        {"relative/dir", "/h", "/h/.local/share/tank-battle/profile.db"},  // not absolute: ignored
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because the pointers from getenv may become invalid once setenv changes
    // the variable.
    const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    for (const Case& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        // EXPECT and not ASSERT: leaving the test here would skip the restoring below and leave
        // later tests with a false HOME.
        EXPECT_EQ(eng::ProfileStore::DefaultPath(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) {
            setenv(name, v->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    restore("XDG_DATA_HOME", savedXdg);
    restore("HOME", savedHome);
}

// A child writes as fast as it can and reports each write only after the call returned; it is killed at
// random moments, sometimes while still opening the file. Every reported write must be in the file.
TEST_F(ProfileStoreTest, AcknowledgedWritesSurviveSigkill) {
    const char* const intKeys[] = {"coins", "gems", "parts", "progressLevel"};
    // Small enough for the pipe to take it in one piece, so a kill leaves whole records and no
    // halves.
    struct Ack {
        int32_t kind;  // 0..3 an int key, 4 the string key
        int32_t value;
    };
    std::mt19937 rng(20240611);
    std::map<int, int32_t> least;  // the lowest value each key may now hold
    int acks = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    for (int round = 0; round < 40 && std::chrono::steady_clock::now() < deadline; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // A multiple of 5, so n % 5 picks the key and the value alone tells which key it belongs
        // to. The largest base, 40000000, is far below the int32 limit.
        const int32_t base = (round + 1) * 1000000;  // values only grow, across rounds too
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            alarm(10);
            eng::ProfileStore s(path_);
            for (int32_t n = base;; ++n) {
                Ack a{n % 5, n};
                if (a.kind == 4) {
                    s.SetString("name", "v" + std::to_string(n));
                } else {
                    s.SetInt(intKeys[a.kind], n);
                }
                if (write(fds[1], &a, sizeof a) != static_cast<ssize_t>(sizeof a)) _exit(3);
            }
        }
        // The parent has to give up its own writing end, or the read loop below would never see
        // the end of the pipe after the child is dead.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // The child loops for ever, so a normal exit means a report could not be written to the
        // pipe.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        Ack a;
        // Reports sent before the kill are still waiting in the pipe. The loop ends when it is
        // empty, as no writer is left.
        while (read(fds[0], &a, sizeof a) == static_cast<ssize_t>(sizeof a)) {
            least[a.kind] = std::max(least[a.kind], a.value);
            ++acks;
        }
        close(fds[0]);

        EXPECT_EQ(QuickCheck(path_), "ok") << "round " << round;
        // Closed at the end of the round, so no connection is open in the parent at the next fork.
        eng::ProfileStore s(path_);
        ASSERT_EQ(s.notice(), "") << "round " << round;
        for (int k = 0; k < 4; ++k) {
            const int32_t v = s.GetInt(intKeys[k]);
            // At least, not equal: the child may die after a write is stored but before it is
            // reported. If coins reaches 1000005 that way, the last report still says 1000000.
            EXPECT_GE(v, least[k]) << intKeys[k] << " round " << round;
            // An absent key reads as 0, which would fail the remainder check for keys 1 to 3
            // although nothing is wrong.
            if (s.HasKey(intKeys[k])) {
                EXPECT_EQ(v % 5, k) << "a value nobody wrote";
            }
        }
        // count does not insert, unlike the [] above. Until a name has been reported there may be
        // none in the file.
        if (least.count(4)) {
            const std::string name = s.GetString("name");
            ASSERT_EQ(name.substr(0, 1), "v");
            EXPECT_GE(std::atol(name.c_str() + 1), least[4]) << "round " << round;
        }
    }
    EXPECT_GT(acks, 0) << "the writer was always killed before its first write";
}

TEST_F(ProfileStoreTest, BadFileIsKeptAsideAndAFreshProfileStarts) {
    // make puts the file in place; broken says whether the store must move it aside and tell the
    // player, or simply use it.
    struct Case {
        const char* name;
        std::function<void()> make;
        bool broken;
    };
    std::mt19937 rng(7);
    const Case cases[] = {
        {"random bytes",
         [&] {
             std::string junk(4096, '\0');
             for (char& c : junk) c = static_cast<char>(rng());
             Spit(path_, junk);
         },
         true},
        {"truncated profile", [&] { Spit(path_, Slurp(MakeRealProfile()).substr(0, 100)); }, true},
        {"profile with a damaged page",
         [&] {
             std::string bytes = Slurp(MakeRealProfile());
             ASSERT_EQ(bytes.size(), 3u * 4096);  // header and schema, table, key index
             // Just the third page is ruined. The header and the table page stay whole, so the
             // damage does not show in the first bytes of the file.
             std::fill(bytes.begin() + 2 * 4096, bytes.end(), '\xee');
             Spit(path_, bytes);
         },
         true},
        {"another program's database",
         [&] { RawExec(path_, "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2);"); }, true},
        {"another program's table named profile",
         [&] {
             // The table name and user_version match a real profile, but application_id keeps its
             // default of 0, so those two alone must not be enough to accept a file.
             RawExec(path_,
                     "CREATE TABLE profile(key TEXT PRIMARY KEY, ival INTEGER, sval TEXT);"
                     "INSERT INTO profile VALUES ('coins', 5, NULL); PRAGMA user_version=1;");
         },
         true},
        {"a damaged profile with its log",
         [&] {
             fs::rename(MakeRealProfile(), path_);
             // Killed before closing, so its last write is only in the log.
             ASSERT_EQ(RunInChild([&] {
                           eng::ProfileStore s(path_);
                           s.SetInt("gems", 10);
                           // Leaves without running the destructor of s, which would have emptied
                           // the log into the file. The return after it is never reached and gives
                           // the lambda its int result.
                           _exit(0);
                           return 0;
                       }),
                       0);
             ASSERT_TRUE(fs::exists(path_ + "-wal"));
             // Ruins the main file and leaves the log as it was, so the test can see whether both
             // are kept.
             Spit(path_, std::string(100, '\x01'));
         },
         true},
        {"an empty file", [&] { Spit(path_, ""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // Every case needs a new folder; an aside file from the case before would make FindAside
        // report more than one.
        SetUp();
        c.make();
        // Both fingerprints must be taken before the store opens, because opening may move the
        // file and put a new one in its place.
        const std::string before = Fingerprint(path_);
        const std::string logBefore = Fingerprint(path_ + "-wal");
        {
            eng::ProfileStore s(path_);
            EXPECT_TRUE(s.writable());
            EXPECT_EQ(s.path(), path_);
            const std::string aside = FindAside();
            if (c.broken) {
                ASSERT_NE(aside, "");
                EXPECT_EQ(Fingerprint(aside), before);
                if (logBefore != "<missing>") {
                    // SQLite finds a log by the name of its database, so the log has to follow the
                    // file to its new name to be of use.
                    EXPECT_EQ(Fingerprint(aside + "-wal"), logBefore);
                }
                EXPECT_NE(s.notice().find(aside), std::string::npos) << s.notice();
                EXPECT_EQ(s.notice().find('\n'), std::string::npos);
            } else {
                // SQLite takes a file of zero bytes as an empty database, so there is nothing to
                // keep aside or report.
                EXPECT_EQ(aside, "");
                EXPECT_EQ(s.notice(), "");
            }
            EXPECT_FALSE(s.HasKey("coins"));
            s.SetInt("coins", 7);
        }
        // The next start must accept the replacement without a word and still have what was saved
        // in it.
        eng::ProfileStore again(path_);
        EXPECT_EQ(again.notice(), "");
        EXPECT_EQ(again.GetInt("coins"), 7);
        EXPECT_EQ(QuickCheck(path_), "ok");
    }
}

TEST_F(ProfileStoreTest, UnmovableBadFileFallsBackToFreshFile) {
    // A name so long that "<name>.broken-<time>" is not a valid file name, so the file cannot be moved.
    const std::string path = dir_ + "/" + std::string(240, 'p');
    Spit(path, std::string(5000, '\x33'));
    {
        eng::ProfileStore s(path);
        // 240 characters plus ".fresh" make 246, and 250 with "-wal", within the usual limit of
        // 255. With ".broken-" the name is already at 248 before the time is added.
        EXPECT_EQ(s.path(), path + ".fresh");
        EXPECT_TRUE(s.writable());
        EXPECT_NE(s.notice(), "");
        s.SetInt("coins", 12);
    }
    eng::ProfileStore s(path);  // the next start finds the progress again
    EXPECT_EQ(s.path(), path + ".fresh");
    EXPECT_EQ(s.GetInt("coins"), 12);
    // The bad file stays where it was with its full length; nothing was written over it.
    EXPECT_EQ(fs::file_size(path), 5000u);
}

TEST_F(ProfileStoreTest, UnusableLocationKeepsPlayingInMemory) {
    // A plain file stands where a folder is needed, so the folder cannot be created whatever
    // rights the test runs with.
    Spit(dir_ + "/file", "not a folder");
    eng::ProfileStore s(dir_ + "/file/profile.db");
    EXPECT_FALSE(s.writable());
    EXPECT_NE(s.notice(), "");
    s.SetInt("coins", 5);
    s.SetString("sound", "off");
    EXPECT_EQ(s.GetInt("coins"), 5);
    EXPECT_EQ(s.GetString("sound"), "off");
    // The values can be read back, but saved() has to admit that they are not on disk.
    EXPECT_FALSE(s.saved());
}

// Disk full, simulated with a file size limit in a child: the game keeps its values, and they reach the
// file once writing works again.
TEST_F(ProfileStoreTest, FailedWritesStayInMemoryAndAreSavedLater) {
    const std::string wal = path_ + "-wal";
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // that ends with the test. Its exit code, 1 to 3, tells which step failed.
    const int status = RunInChild([&] {
        eng::ProfileStore s(path_);
        s.SetInt("a", 1);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        rlimit tight = lim;
        // The existing parts of the file and the log can still be rewritten, but neither can grow
        // beyond the larger of the two. Only the soft limit is lowered, so it can be raised again
        // later.
        tight.rlim_cur = static_cast<rlim_t>(std::max(fs::file_size(path_), fs::file_size(wal)));
        setrlimit(RLIMIT_FSIZE, &tight);

        const std::string big(64 * 1024, 'x');
        s.SetString("big", big);
        if (s.saved() || s.GetString("big") != big || s.GetInt("a") != 1) return 1;
        // Deletions made while writing fails must be remembered as well, and in order: first
        // everything goes, then d is set.
        s.DeleteAll();
        s.SetInt("d", 4);
        if (s.saved() || s.HasKey("a") || s.HasKey("big") || s.GetInt("d") != 4) return 2;

        setrlimit(RLIMIT_FSIZE, &lim);
        // One write that works has to bring the earlier failed changes with it; saved() may not be
        // true for c alone.
        s.SetInt("c", 3);
        return s.saved() ? 0 : 3;
    });
    ASSERT_EQ(status, 0);
    eng::ProfileStore s(path_);
    EXPECT_EQ(s.notice(), "");
    // a was in the file before the limit, so its absence shows that the delayed deletion got there
    // too.
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("big"));
    EXPECT_EQ(s.GetInt("c"), 3);
    EXPECT_EQ(s.GetInt("d"), 4);
    EXPECT_EQ(QuickCheck(path_), "ok");
}

TEST_F(ProfileStoreTest, FileRemovedWhileRunningIsWrittenAgain) {
    struct Case {
        const char* name;
        std::vector<std::string> remove;  // suffixes of the profile path; "/" removes its folder
    };
    const Case cases[] = {
        {"the file", {""}},
        {"the file and its log", {"", "-wal", "-shm"}},
        {"the whole folder", {"/"}},
    };
    const std::string folder = dir_ + "/data";
    const std::string path = folder + "/profile.db";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        {
            eng::ProfileStore s(path);  // closing moves these from the log into the file
            s.SetInt("coins", 400);
            s.SetString("sound", "off");
        }
        {
            eng::ProfileStore s(path);
            // coins and sound are now in the main file and gems in the log, so the cases below
            // take away different parts of the data.
            s.SetInt("gems", 10);  // only in the log
            for (const auto& suffix : c.remove) {
                if (suffix == "/") {
                    fs::remove_all(folder);
                } else {
                    fs::remove(path + suffix);
                }
            }
            // The next write has to notice the loss and put back all the values, not just this
            // one. Saving parts alone would lose coins, sound and gems.
            s.SetInt("parts", 40);
            EXPECT_TRUE(s.saved());
            EXPECT_EQ(s.GetInt("coins"), 400);
        }
        eng::ProfileStore s(path);
        EXPECT_EQ(s.notice(), "");
        EXPECT_EQ(s.GetInt("coins"), 400);
        EXPECT_EQ(s.GetString("sound"), "off");
        EXPECT_EQ(s.GetInt("gems"), 10);
        EXPECT_EQ(s.GetInt("parts"), 40);
        EXPECT_EQ(QuickCheck(path), "ok");
        // The first case leaves the old log beside a missing file. Neither that nor the rewritten
        // file may be taken for damage and moved aside.
        for (const auto& e : fs::directory_iterator(folder)) {
            EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos) << e.path();
        }
    }
}

// Two copies of the game in one process and a third in another, all writing the same file at once.
TEST_F(ProfileStoreTest, CopiesSharingTheFileSeeEachOtherAndLoseNothing) {
    constexpr int kWrites = 150;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();  // before any connection exists in this process
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(20);
        close(go[1]);
        char c;
        // The pipe is a starting gate: the child waits here until the parent has opened both its
        // stores, so that the writing overlaps. If the parent dies first, read returns 0 and the
        // child leaves with 4.
        if (read(go[0], &c, 1) != 1) _exit(4);
        eng::ProfileStore s(path_);
        for (int i = 1; i <= kWrites; ++i) {
            s.SetInt("child", i);
            s.SetString("childText", std::to_string(i));
            if (!s.saved()) _exit(1);
        }
        _exit(s.notice().empty() && s.GetInt("child") == kWrites ? 0 : 2);
    }
    close(go[0]);
    struct Reaper {  // a failed assertion must not leave the child writing on
        pid_t pid;
        ~Reaper() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reaper{pid};
    {
        eng::ProfileStore a(path_);
        eng::ProfileStore b(path_);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        close(go[1]);
        for (int i = 1; i <= kWrites; ++i) {
            a.SetInt("a", i);
            // b must see the write of a at once, so a store may not answer from values it read
            // earlier.
            ASSERT_EQ(b.GetInt("a"), i);
            b.SetString("b", std::to_string(i));
            ASSERT_EQ(a.GetString("b"), std::to_string(i));
            a.SetInt("shared", i);
            b.SetString("shared", "s" + std::to_string(i));
            // a wrote an int here and b then a string. Reading 0 shows that a no longer trusts its
            // own last value.
            ASSERT_EQ(a.GetInt("shared"), 0);
            ASSERT_EQ(a.GetString("shared"), "s" + std::to_string(i));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The child has been collected, so its number may be given to another process; the reaper
        // must not kill that one. Cleared before the assertion, which may leave the test.
        reaper.pid = 0;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        EXPECT_EQ(a.GetInt("child"), kWrites);
        EXPECT_EQ(b.GetString("childText"), std::to_string(kWrites));
        EXPECT_TRUE(a.saved() && b.saved());
        EXPECT_EQ(a.notice() + b.notice(), "");
    }
    EXPECT_EQ(QuickCheck(path_), "ok");
    // coalesce takes ival unless it is NULL, so "shared=s150" also proves that the string cleared
    // the number left by the other store.
    EXPECT_EQ(RawQuery(path_, "SELECT key || '=' || coalesce(ival, sval) FROM profile ORDER BY key"),
              "a=150|b=150|child=150|childText=150|shared=s150");
}

TEST_F(ProfileStoreTest, CommandLine) {
    auto run = [&](const std::vector<std::string>& args, std::string& out, std::string& err,
                   const std::string& path) {
        // New streams for each run, so out and err hold the output of the last command alone.
        std::ostringstream o, e;
        const int code = RunProfileCommand(args, path, o, e);
        out = o.str();
        err = e.str();
        return code;
    };
    std::string out, err;

    // A bad command line neither writes nor creates the profile.
    EXPECT_EQ(run({"set", "coins", "x"}, out, err, path_), 2);
    EXPECT_EQ(run({"frobnicate"}, out, err, path_), 2);
    EXPECT_FALSE(fs::exists(path_));

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string errHas;  // "" expects no error output
    };
    // The cases run in order on one profile, and later ones rely on earlier ones. 2147483648 and
    // -2147483649 are one step beyond the int32 range, while -2147483648 is still in it.
    const Case cases[] = {
        {{"get", "coins"}, 2, "", "no such key: coins"},
        {{"set", "coins", "400"}, 0, "", ""},
        {{"get", "coins"}, 0, "400\n", ""},
        {{"set", "coins", "12x"}, 2, "", "not a whole number"},
        {{"set", "coins", ""}, 2, "", "not a whole number"},
        {{"set", "coins", " 5"}, 2, "", "not a whole number"},
        {{"set", "coins", "2147483648"}, 2, "", "out of range"},
        {{"set", "coins", "-2147483649"}, 2, "", "out of range"},
        {{"set", "coins"}, 2, "", "expected 2 arguments"},
        {{"set-string", "sound"}, 2, "", "expected 2 arguments"},
        {{"get"}, 2, "", "expected 1 argument"},
        {{"list", "all"}, 2, "", "expected 0 arguments"},
        {{"delete-all", "now"}, 2, "", "expected 0 arguments"},
        {{}, 2, "", "missing command"},
        {{"LIST"}, 2, "", "unknown command"},
        {{"get", "coins"}, 0, "400\n", ""},  // nothing above changed it
        {{"set", "min", "-2147483648"}, 0, "", ""},
        {{"set-string", "sound", "off"}, 0, "", ""},
        {{"set-string", "motto", "say \"hi\"\nbye"}, 0, "", ""},
        {{"get", "sound"}, 0, "off\n", ""},
        {{"get", "min"}, 0, "-2147483648\n", ""},
        {{"list"}, 0, "coins=400\nmin=-2147483648\nmotto=\"say \\\"hi\\\"\\nbye\"\nsound=\"off\"\n", ""},
        {{"set-string", "coins", "many"}, 0, "", ""},
        {{"get", "coins"}, 0, "many\n", ""},
        {{"delete-all"}, 0, "", ""},
        {{"list"}, 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        // The brackets make empty arguments and leading spaces visible in a failure, as in "set
        // [coins] [ 5]" with each word bracketed.
        for (const auto& a : c.args) line += " [" + a + "]";
        SCOPED_TRACE("profile" + line);
        EXPECT_EQ(run(c.args, out, err, path_), c.code);
        EXPECT_EQ(out, c.out);
        if (c.errHas.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.errHas), std::string::npos) << err;
            // Errors must be exactly one line, including its newline.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }

    // A damaged file: reading commands say so and leave it as it is; a write keeps it aside and starts anew.
    Spit(path_, std::string(3000, '\x5a'));
    // An unreadable profile gives 1, unlike the 2 for a bad command line or an absent key.
    EXPECT_EQ(run({"list"}, out, err, path_), 1);
    EXPECT_EQ(run({"get", "coins"}, out, err, path_), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("not a readable profile"), std::string::npos) << err;
    EXPECT_EQ(FindAside(), "");
    EXPECT_EQ(Slurp(path_), std::string(3000, '\x5a'));
    // The write itself succeeds, so the code is 0 although the error output tells of the file that
    // was kept aside.
    EXPECT_EQ(run({"set", "coins", "3"}, out, err, path_), 0);
    EXPECT_NE(err.find("could not be read"), std::string::npos) << err;
    EXPECT_NE(FindAside(), "");

    // Nowhere to save: the change is reported as lost.
    Spit(dir_ + "/file", "");
    // The store would keep the value in memory, but a command ends right after, so this counts as
    // a failure.
    EXPECT_EQ(run({"set", "coins", "1"}, out, err, dir_ + "/file/profile.db"), 1);
    EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
}

}  // namespace
