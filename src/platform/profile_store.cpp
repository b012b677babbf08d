#include "platform/profile_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <pwd.h>
#endif

namespace eng {
namespace {

// Long enough for a second copy of the game to finish its write, short enough not to freeze the game for
// good if something holds the file forever.
constexpr int kOpenBusyTimeoutMs = 3000;
// A write waits this long for another copy's commit (usually a few milliseconds), then gives up and stays
// pending; while it stays pending, writes do not wait at all, so a program holding the lock for good stalls
// the game once, briefly, and never again.
constexpr int kBusyTimeoutMs = 1000;

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "profile: %s\n", line);
}

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// SQLite's own busy wait sleeps longer and longer and so keeps missing the short gaps between another
// copy's commits; polling every millisecond catches them.
int PollBusy(void* ms, int tries) {
    thread_local std::chrono::steady_clock::time_point since;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) since = now;
    if (now - since >= std::chrono::milliseconds(reinterpret_cast<intptr_t>(ms))) return 0;
    ::usleep(1000);
    return 1;
}

void WaitWhileBusy(sqlite3* db, int ms) {
    sqlite3_busy_handler(db, PollBusy, reinterpret_cast<void*>(static_cast<intptr_t>(ms)));
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement to the end and makes it ready for the next use.
int Run(sqlite3_stmt* st) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// First column of every row of `sql`, as text joined by "; ".
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        out.clear();
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            if (!out.empty()) out += "; ";
            out.append(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    std::string t;
    int rc = QueryText(db, sql, t);
    out = rc == SQLITE_OK ? std::strtoll(t.c_str(), nullptr, 10) : 0;
    return rc;
}

void MakeParents(const std::string& file) {
    for (size_t i = file.find('/', 1); i != std::string::npos; i = file.find('/', i + 1)) {
        ::mkdir(file.substr(0, i).c_str(), 0700);  // existing folders just fail with EEXIST
    }
}

// Renames a file that is not a readable profile so the player's data is kept; "" when it cannot be moved.
std::string MoveAside(const std::string& file) {
    const std::string base = file + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 1; n < 100; ++n) {
        std::string to = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0) continue;
        if (::rename(file.c_str(), to.c_str()) != 0) return std::string();
        // Its log may hold the latest progress; SQLite would delete it next to the new, empty file.
        for (const char* s : {"-wal", "-journal", "-shm"}) ::rename((file + s).c_str(), (to + s).c_str());
        return to;
    }
    return std::string();
}

uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// SQLite's log checksum: pairs of 32-bit words in the byte order the log's magic names.
void LogChecksum(bool bigEndian, const unsigned char* p, size_t n, uint32_t& s1, uint32_t& s2) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        const uint32_t a = bigEndian ? Be32(p + i) : (uint32_t{p[i + 3]} << 24) | (uint32_t{p[i + 2]} << 16) |
                                                         (uint32_t{p[i + 1]} << 8) | uint32_t{p[i]};
        const uint32_t b = bigEndian ? Be32(p + i + 4)
                                     : (uint32_t{p[i + 7]} << 24) | (uint32_t{p[i + 6]} << 16) |
                                           (uint32_t{p[i + 5]} << 8) | uint32_t{p[i + 4]};
        s1 += a + s2;
        s2 += b + s1;
    }
}

// A log whose header is not valid, or whose frames go on after one that fails its checksum, has lost
// writes that SQLite would silently drop. A torn last write, or frames of an older cycle of the log (other
// salts), are normal and not damage.
bool LogIsDamaged(const std::string& wal) {
    FILE* f = std::fopen(wal.c_str(), "rb");
    if (!f) return false;
    unsigned char h[32];
    const size_t got = std::fread(h, 1, sizeof h, f);
    if (got < sizeof h) {
        std::fclose(f);
        return false;
    }
    const uint32_t magic = Be32(h), pageSize = Be32(h + 8);
    const bool big = (magic & 1) != 0;
    uint32_t s1 = 0, s2 = 0;
    LogChecksum(big, h, 24, s1, s2);
    if ((magic & ~1u) != 0x377f0682u || Be32(h + 4) != 3007000u || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0 || s1 != Be32(h + 24) || s2 != Be32(h + 28)) {
        std::fclose(f);
        return true;
    }
    std::vector<unsigned char> frame(24 + pageSize);
    bool broken = false, damaged = false;
    while (!damaged && std::fread(frame.data(), 1, frame.size(), f) == frame.size()) {
        if (std::memcmp(frame.data() + 8, h + 16, 8) != 0) continue;  // an older cycle's frame
        if (broken) {
            damaged = true;  // writes went on after the bad frame
            break;
        }
        LogChecksum(big, frame.data(), 8, s1, s2);
        LogChecksum(big, frame.data() + 24, pageSize, s1, s2);
        if (s1 != Be32(frame.data() + 16) || s2 != Be32(frame.data() + 20)) broken = true;
    }
    std::fclose(f);
    return damaged;
}

// Copies a file byte for byte; false when any of it could not be written.
bool CopyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wbx");
    bool ok = out != nullptr;
    char buf[65536];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
    std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) ::unlink(to.c_str());
    return ok;
}

}  // namespace

ProfileStore::ProfileStore(const std::string& path, Access access) : path_(path) {
    if (path == ":memory:") {
        OpenMemory();
        return;
    }
    if (access == Access::ReadOnly) {
        accessReadOnly_ = true;
        std::string why;
        OpenResult r = OpenReading(path, why);
        if (r == OpenResult::Ok) return;
        if (!why.empty()) Log("%s: %s", path.c_str(), why.c_str());
        OpenMemory();
        unusable_ = r == OpenResult::Unusable;
        if (unusable_) {
            notice_ = "The profile path " + path + " is not a file the game can use (" + why + ").";
        } else if (r == OpenResult::Broken) {
            notice_ = "The file " + path + " is not a readable profile (" + why + ").";
        } else if (!why.empty()) {
            notice_ = "The profile " + path + " cannot be read now (" + why + ").";
        }
        return;
    }
    std::string aside, why;
    OpenResult r = OpenOrReplace(path, aside, why);
    if (r == OpenResult::Ok) {
        if (!aside.empty()) {
            notice_ = "Your saved profile could not be read; it was kept as " + aside +
                      " and a new profile was started.";
        } else if (!walAside_.empty()) {
            notice_ = "Part of your latest progress could not be read; the damaged log was kept as " + walAside_ + ".";
        }
        return;
    }
    if (r == OpenResult::Unusable) {
        OpenMemory();
        unusable_ = true;
        notice_ = "Progress cannot be saved: " + path + " is not a file the game can use (" + why +
                  "); it was left as it is.";
        return;
    }
    if (r == OpenResult::Broken) {  // not a profile, and it would not move
        const std::string fresh = path + ".fresh";
        std::string ignored, whyFresh;
        if (OpenOrReplace(fresh, ignored, whyFresh) == OpenResult::Ok) {
            path_ = fresh;
            notice_ = "Your saved profile " + path + " could not be read or moved; your progress is kept in " +
                      fresh + " instead.";
            return;
        }
    }
    // A profile that is there but cannot be written now is still shown; nothing moves it.
    if (r != OpenResult::Broken && TryReadOnly(path)) {
        Log("%s: opened read-only; changes are kept in memory until it can be written", path.c_str());
        notice_ = "Progress cannot be saved now (" + why + "); the game goes on and saves when it can.";
        return;
    }
    OpenMemory();
    if (!aside.empty()) {
        notice_ = "Your saved profile could not be read; it was kept as " + aside +
                  ", but a new one could not be saved, so progress from this session will be lost.";
    } else if (r == OpenResult::Busy) {
        notice_ = "Your saved profile is in use by another program; progress from this session will not be saved.";
    } else {
        notice_ = "Progress cannot be saved now: the profile at " + path + " cannot be used (" + why +
                  "); it was left as it is.";
    }
}

// SQLite would drop a damaged log's later writes without a word: a copy of it is kept for the player first.
void ProfileStore::CheckLog(const std::string& file) {
    const std::string wal = file + "-wal";
    if (!LogIsDamaged(wal)) return;
    const std::string base = wal + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 1; n < 100; ++n) {
        std::string to = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0) continue;
        if (CopyFile(wal, to)) {
            Log("%s: the log is damaged; kept a copy as %s", file.c_str(), to.c_str());
            walAside_ = to;
        }
        return;
    }
}

ProfileStore::OpenResult ProfileStore::OpenReading(const std::string& file, std::string& why) {
    OpenResult r = OpenFile(file, why, true);
    if (r != OpenResult::Failed) return r;
    // Reading a log needs its index file, which a full disk or a read-only folder may not allow. Without
    // a log the file alone is the whole profile, and is read as it stands.
    struct stat st;
    const bool noLog = ::stat((file + "-wal").c_str(), &st) != 0 || st.st_size == 0;
    if (!noLog || ::stat(file.c_str(), &st) != 0) return r;
    std::string whyNot;
    return OpenFile(file, whyNot, true, true) == OpenResult::Ok ? OpenResult::Ok : r;
}

bool ProfileStore::TryReadOnly(const std::string& file) {
    std::string why;
    if (OpenReading(file, why) == OpenResult::Ok) return true;
    if (!why.empty()) Log("%s: %s", file.c_str(), why.c_str());
    return false;
}

ProfileStore::~ProfileStore() {
    if (!accessReadOnly_ && (onDisk_ || readOnly_) && !saved()) {  // one last try for writes that failed earlier
        if (db_) WaitWhileBusy(db_, kOpenBusyTimeoutMs);
        Flush();
    }
    Close();
}

ProfileStore::OpenResult ProfileStore::OpenOrReplace(const std::string& file, std::string& aside, std::string& why) {
    OpenResult r = OpenFile(file, why);
    if (r == OpenResult::Ok) return r;
    Log("%s: %s", file.c_str(), why.c_str());
    if (r != OpenResult::Broken) return r;
    aside = MoveAside(file);
    if (aside.empty()) {
        Log("%s: could not be moved aside (%s)", file.c_str(), std::strerror(errno));
        return OpenResult::Broken;
    }
    Log("%s: kept as %s", file.c_str(), aside.c_str());
    r = OpenFile(file, why);
    if (r == OpenResult::Ok) return r;
    Log("%s: %s", file.c_str(), why.c_str());
    return r == OpenResult::Broken ? OpenResult::Failed : r;  // a new file in the same place failed too
}

ProfileStore::OpenResult ProfileStore::OpenFile(const std::string& file, std::string& why, bool readOnly,
                                                bool immutable) {
    if (!readOnly) MakeParents(file);
    struct stat st;
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (!exists && (errno != ENOENT || readOnly)) {
        why = errno == ENOENT ? std::string() : std::string("cannot reach it: ") + std::strerror(errno);
        return OpenResult::Failed;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a pipe" : "not a regular file";
        return OpenResult::Unusable;
    }
    if (exists && ::access(file.c_str(), readOnly ? R_OK : R_OK | W_OK) != 0) {
        why = std::string("no permission: ") + std::strerror(errno);
        return OpenResult::Failed;
    }
    if (!readOnly && exists) CheckLog(file);
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = file;
    if (immutable) {
        name = "file:";
        for (char c : file) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                name += hex;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return IsBusy(rc) ? OpenResult::Busy : OpenResult::Failed;  // out of descriptors, memory, ...
    }
    sqlite3_extended_result_codes(db_, 1);
    WaitWhileBusy(db_, kOpenBusyTimeoutMs);
    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        Close();
        return OpenResult::Failed;
    }
    bool empty = false;
    OpenResult r = Validate(empty, why);
    if (r == OpenResult::Ok && readOnly && empty) {
        why = "not a profile yet";
        r = OpenResult::Failed;
    }
    if (r == OpenResult::Ok && (rc = Setup(empty, readOnly)) != SQLITE_OK) {
        why = std::string("cannot set it up: ") + sqlite3_errstr(rc);
        r = IsBusy(rc) ? OpenResult::Busy : OpenResult::Failed;
    }
    if (r == OpenResult::Ok && ::stat(file.c_str(), &st) != 0) {
        why = std::string("it vanished while opening: ") + std::strerror(errno);
        r = OpenResult::Failed;
    }
    if (r != OpenResult::Ok) {
        Close();
        return r;
    }
    WaitWhileBusy(db_, kBusyTimeoutMs);
    dev_ = static_cast<uint64_t>(st.st_dev);
    ino_ = static_cast<uint64_t>(st.st_ino);
    onDisk_ = true;
    readOnly_ = readOnly;
    path_ = file;
    if (!readOnly) RememberLog();
    return r;
}

// Decides, without changing a byte, whether the open file is one of our profiles (or empty). Only what
// proves the file is not a profile is Broken; trouble reading it (disk, descriptors, locks) is not.
ProfileStore::OpenResult ProfileStore::Validate(bool& empty, std::string& why) {
    // Until we know the file is ours: no writes, and no checkpoint of its log on close.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Exec(db_, "PRAGMA query_only=1");
    auto fail = [&](int rc) {
        why = sqlite3_errmsg(db_);
        if (IsBusy(rc)) return OpenResult::Busy;
        const int primary = rc & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenResult::Broken;
        return OpenResult::Failed;
    };
    std::string check;
    int rc = QueryText(db_, "PRAGMA quick_check(3)", check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        for (char& c : check) c = c == '\n' ? ' ' : c;
        why = "damaged: " + check;
        return OpenResult::Broken;
    }
    int64_t appId = 0, version = 0, objects = 0;
    if ((rc = QueryInt(db_, "PRAGMA application_id", appId)) != SQLITE_OK) return fail(rc);
    if ((rc = QueryInt(db_, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    if ((rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) return fail(rc);
    empty = appId == 0 && version == 0 && objects == 0;
    if (!empty) {
        if (appId != kApplicationId) {
            why = "another program's database";
            return OpenResult::Broken;
        }
        // A later version of the game may add to the file but keeps this table, so it is still read.
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT key, ival, sval FROM profile", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_ERROR) return fail(rc);
        if (version < 1 || rc != SQLITE_OK) {
            why = "incomplete profile";
            return OpenResult::Broken;
        }
    }
    Exec(db_, "PRAGMA query_only=0");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

// Durability: the write-ahead log with a sync on every commit survives a killed process and a power cut,
// costs one sync per write and lets a second copy of the game read while this one writes. The browser's
// file system has no shared memory for the log, so there (and wherever the log cannot be used) a rollback
// journal with EXTRA sync is the durable choice.
int ProfileStore::Setup(bool empty, bool readOnly) {
    int rc = SQLITE_OK;
    if (readOnly) {
        Exec(db_, "PRAGMA query_only=1");
    } else {
#ifndef __EMSCRIPTEN__
    Exec(db_, "PRAGMA journal_mode=WAL");
#else
    Exec(db_, "PRAGMA journal_mode=DELETE");
#endif
        std::string mode;
        rc = QueryText(db_, "PRAGMA journal_mode", mode);
        if (rc == SQLITE_OK) rc = Exec(db_, mode == "wal" ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=EXTRA");
        if (rc != SQLITE_OK) return rc;
    }
    if (empty && !readOnly) {
        // One transaction, so a crash leaves either an empty file or a complete profile.
        const std::string init =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS profile(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT,"
            " CHECK ((ival IS NULL) <> (sval IS NULL)));"
            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
            "COMMIT;";
        if ((rc = Exec(db_, init.c_str())) != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
            return rc;
        }
    }
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"INSERT OR REPLACE INTO profile(key, ival, sval) VALUES(?1, ?2, NULL)", &setInt_},
        {"INSERT OR REPLACE INTO profile(key, ival, sval) VALUES(?1, NULL, ?2)", &setStr_},
        {"DELETE FROM profile", &deleteAll_},
        {"SELECT key, ival, sval FROM profile", &selectAll_},
        {"PRAGMA data_version", &version_},
    };
    for (const auto& [sql, st] : statements) {
        if ((rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr)) != SQLITE_OK) return rc;
    }
    seenVersion_ = -1;
    Refresh();
    return seenVersion_ != -1 ? SQLITE_OK : SQLITE_ERROR;
}

void ProfileStore::OpenMemory() {
    path_ = ":memory:";
    onDisk_ = false;
    readOnly_ = false;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || Setup(true, false) != SQLITE_OK) {
        Close();  // reads and writes then run on the cache alone
    }
}

void ProfileStore::Close() {
    for (sqlite3_stmt** st : {&setInt_, &setStr_, &deleteAll_, &selectAll_, &version_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    onDisk_ = false;
}

const ProfileStore::Value* ProfileStore::Find(const std::string& key) const {
    Refresh();
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

int32_t ProfileStore::GetInt(const std::string& key) const {
    const Value* v = Find(key);
    return v && v->isInt ? v->i : 0;
}

std::string ProfileStore::GetString(const std::string& key) const {
    const Value* v = Find(key);
    return v && !v->isInt ? v->s : std::string();
}

bool ProfileStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

std::vector<ProfileStore::Entry> ProfileStore::List() const {
    Refresh();
    std::vector<Entry> out;
    out.reserve(cache_.size());
    for (const auto& [k, v] : cache_) out.push_back(Entry{k, v.isInt, v.isInt ? v.i : 0, v.isInt ? "" : v.s});
    return out;
}

void ProfileStore::SetInt(const std::string& key, int32_t value) {
    Value v;
    v.i = value;
    Write(key, std::move(v));
}

void ProfileStore::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.isInt = false;
    v.s = value;
    Write(key, std::move(v));
}

void ProfileStore::Write(const std::string& key, Value v) {
    cache_[key] = v;  // the game sees the value from now on, whatever happens to the file
    pending_[key] = std::move(v);
    if (depth_ > 0) {
        dirty_ = true;
        return;
    }
    Flush();
}

void ProfileStore::DeleteAll() {
    cache_.clear();
    pending_.clear();
    clearPending_ = true;
    if (depth_ > 0) {
        dirty_ = true;
        return;
    }
    Flush();
}

bool ProfileStore::Put(const std::string& key, const Value& v) {
    sqlite3_stmt* st = v.isInt ? setInt_ : setStr_;
    sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (v.isInt) {
        sqlite3_bind_int(st, 2, v.i);
    } else {
        sqlite3_bind_text64(st, 2, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return Run(st) == SQLITE_OK;
}

// Writes the unsaved changes. Normally that is the one value just set, as a single autocommit statement;
// a transaction, or everything still pending after a failure, goes in one transaction.
bool ProfileStore::Flush() {
    dirty_ = false;
    if (accessReadOnly_ || replaced_) return false;
    if (onDisk_ && FileReplaced()) Reattach();
    if (replaced_) return false;
    if (readOnly_) {  // try for write access again, and stay read-only if it still fails
        const std::string file = path_;
        std::string why;
        Close();
        // Neither: the last view stays (no connection reads nothing over it) and the next write tries again.
        if (OpenFile(file, why) != OpenResult::Ok && !TryReadOnly(file)) {
            path_ = file;
            readOnly_ = true;
        }
        if (readOnly_) {
            SetProblem(why.empty() ? "the profile cannot be written" : why);
            seenVersion_ = -1;
            Refresh();
            return false;
        }
    }
    if (!db_) return false;
    if (!onDisk_) return true;  // in memory: nothing more to do
    bool ok;
    if (!clearPending_ && pending_.size() == 1) {
        ok = Put(pending_.begin()->first, pending_.begin()->second);
    } else if (clearPending_ && pending_.empty()) {
        ok = Run(deleteAll_) == SQLITE_OK;
    } else {
        ok = Exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
        if (ok && clearPending_) ok = Run(deleteAll_) == SQLITE_OK;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = Put(it->first, it->second);
        if (ok) ok = Exec(db_, "COMMIT") == SQLITE_OK;
        if (!ok && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    }
    if (!ok) {
        SetProblem(sqlite3_errmsg(db_));
        WaitWhileBusy(db_, 0);
        sinceRetry_ = 0;
        return false;
    }
    pending_.clear();
    clearPending_ = false;
    if (walIno_ == 0) RememberLog();  // the log appears with the first write
    if (failing_) {
        WaitWhileBusy(db_, kBusyTimeoutMs);
        Log("saving to %s works again", path_.c_str());
        failing_ = false;
        saveProblem_.clear();
    }
    if (afterWrite_) afterWrite_();
    return true;
}

void ProfileStore::SetProblem(const std::string& why) {
    if (!failing_) {
        Log("could not save to %s (%s); changes are kept in memory and retried", path_.c_str(), why.c_str());
        failing_ = true;
    }
    saveProblem_ = why;
}

bool ProfileStore::FileReplaced() const {
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) return true;
    return static_cast<uint64_t>(st.st_dev) != dev_ || static_cast<uint64_t>(st.st_ino) != ino_;
}

void ProfileStore::Poll() {
    if (accessReadOnly_ || replaced_ || (!onDisk_ && !readOnly_)) return;
    if (onDisk_ && watchFile && FileReplaced()) {
        Reattach();
        return;
    }
    // Unsaved changes are retried about once a second of frames, not only at the next write.
    if (!saved() && ++sinceRetry_ >= 60) {
        sinceRetry_ = 0;
        Flush();
    }
}

void ProfileStore::RememberLog() {
    struct stat st;
    walDev_ = walIno_ = 0;
    if (::stat((path_ + "-wal").c_str(), &st) == 0) {
        walDev_ = static_cast<uint64_t>(st.st_dev);
        walIno_ = static_cast<uint64_t>(st.st_ino);
    }
}

// The file was deleted or replaced while the game ran. Another file now at the path (a backup put back)
// wins: this session stops writing and says so. If there is none, the whole profile as this session knows
// it is written to a new file.
void ProfileStore::Reattach() {
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
        Log("%s was replaced while the game ran; the file now there is left as it is", path_.c_str());
        struct stat w;
        const bool ourLog = ::stat((path_ + "-wal").c_str(), &w) == 0 && walIno_ != 0 &&
                            static_cast<uint64_t>(w.st_dev) == walDev_ && static_cast<uint64_t>(w.st_ino) == walIno_;
        // SQLite leaves the log of a moved file where it is, and the next opening would play it over the
        // new file: ours goes (the file it belonged to is gone); one that is not ours belongs to the new file.
        Close();
        if (ourLog) {
            ::unlink((path_ + "-wal").c_str());
            ::unlink((path_ + "-shm").c_str());
        }
        replaced_ = true;
        SetProblem("the profile was replaced while the game ran; restart to use it");
        return;
    }
    Log("%s was removed while the game ran; writing the profile again", path_.c_str());
    std::map<std::string, Value> known = cache_;
    const std::string file = path_;
    Close();
    // A log left behind by the deleted file is no danger: SQLite discards a log next to an empty file.
    std::string aside, why;
    OpenResult r = OpenOrReplace(file, aside, why);
    if (r != OpenResult::Ok) OpenMemory();
    pending_ = std::move(known);
    clearPending_ = true;
    seenVersion_ = -1;
    Refresh();
}

// Reloads the cache when another connection has committed since the last look.
void ProfileStore::Refresh() const {
    if (!db_) return;
    int64_t version = -1;
    if (sqlite3_step(version_) == SQLITE_ROW) version = sqlite3_column_int64(version_, 0);
    sqlite3_reset(version_);
    if (version != -1 && version != seenVersion_ && Reload()) seenVersion_ = version;
}

bool ProfileStore::Reload() const {
    std::map<std::string, Value> rows;
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        Value v;
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(selectAll_, 0)));
        if (sqlite3_column_type(selectAll_, 2) != SQLITE_NULL) {
            v.isInt = false;
            const char* s = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 2));
            v.s.assign(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(selectAll_, 2)));
        } else {
            const sqlite3_int64 i = sqlite3_column_int64(selectAll_, 1);
            v.i = i > INT32_MAX ? INT32_MAX : i < INT32_MIN ? INT32_MIN : static_cast<int32_t>(i);
        }
        rows[std::move(key)] = std::move(v);
    }
    sqlite3_reset(selectAll_);
    if (rc != SQLITE_DONE) return false;  // keep the last good view
    if (clearPending_) rows.clear();
    for (const auto& [k, v] : pending_) rows[k] = v;
    cache_.swap(rows);
    return true;
}

std::string ProfileStore::DefaultPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // relative values are invalid and ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home ? home : "";
#ifndef __EMSCRIPTEN__
        if (h.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
        }
#endif
        base = (h.empty() ? std::string(".") : h) + "/.local/share";
    }
    return base + "/tank-battle/profile.db";
}

}  // namespace eng
