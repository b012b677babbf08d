#include "platform/profile_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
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
constexpr int kBusyTimeoutMs = 3000;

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

}  // namespace

ProfileStore::ProfileStore(const std::string& path) : path_(path) {
    if (path == ":memory:") {
        OpenMemory();
        return;
    }
    std::string aside;
    OpenResult r = OpenOrReplace(path, aside);
    if (r == OpenResult::Ok) {
        if (!aside.empty()) {
            notice_ = "Your saved profile could not be read; it was kept as " + aside +
                      " and a new profile was started.";
        }
        return;
    }
    if (r == OpenResult::Broken) {  // unreadable and it would not move (a folder we may not rename, ...)
        const std::string fresh = path + ".fresh";
        std::string ignored;
        if (OpenOrReplace(fresh, ignored) == OpenResult::Ok) {
            path_ = fresh;
            notice_ = "Your saved profile " + path + " could not be read or moved; your progress is kept in " +
                      fresh + " instead.";
            return;
        }
    }
    OpenMemory();
    if (!aside.empty()) {
        notice_ = "Your saved profile could not be read; it was kept as " + aside +
                  ", but a new one could not be saved, so progress from this session will be lost.";
    } else if (r == OpenResult::Busy) {
        notice_ = "Your saved profile is in use by another program; progress from this session will not be saved.";
    } else {
        notice_ = "Your profile cannot be saved at " + path + "; progress from this session will be lost.";
    }
}

ProfileStore::~ProfileStore() {
    if (onDisk_ && !saved()) Flush();  // one last try for writes that failed earlier
    Close();
}

ProfileStore::OpenResult ProfileStore::OpenOrReplace(const std::string& file, std::string& aside) {
    std::string why;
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
    return OpenResult::Failed;  // a new file in the same place failed too
}

ProfileStore::OpenResult ProfileStore::OpenFile(const std::string& file, std::string& why) {
    MakeParents(file);
    struct stat st;
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        why = std::string("cannot reach it: ") + std::strerror(errno);
        return OpenResult::Failed;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return OpenResult::Broken;
    }
    if (exists && ::access(file.c_str(), R_OK | W_OK) != 0) {
        why = std::string("no permission: ") + std::strerror(errno);
        return OpenResult::Broken;
    }
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return exists ? OpenResult::Broken : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        Close();
        return OpenResult::Broken;
    }
    bool empty = false;
    OpenResult r = Validate(empty, why);
    if (r == OpenResult::Ok && (rc = Setup(empty)) != SQLITE_OK) {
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
    dev_ = static_cast<uint64_t>(st.st_dev);
    ino_ = static_cast<uint64_t>(st.st_ino);
    onDisk_ = true;
    return r;
}

// Decides, without changing a byte, whether the open file is one of our profiles (or empty).
ProfileStore::OpenResult ProfileStore::Validate(bool& empty, std::string& why) {
    // Until we know the file is ours: no writes, and no checkpoint of its log on close.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Exec(db_, "PRAGMA query_only=1");
    auto fail = [&](int rc) {
        why = sqlite3_errmsg(db_);
        if (IsBusy(rc)) return OpenResult::Busy;
        if ((rc & 0xff) == SQLITE_NOMEM) return OpenResult::Failed;
        return OpenResult::Broken;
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
        if (version < 1 || rc != SQLITE_OK) {
            why = "incomplete profile";
            return IsBusy(rc) ? OpenResult::Busy : OpenResult::Broken;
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
int ProfileStore::Setup(bool empty) {
#ifndef __EMSCRIPTEN__
    Exec(db_, "PRAGMA journal_mode=WAL");
#else
    Exec(db_, "PRAGMA journal_mode=DELETE");
#endif
    std::string mode;
    int rc = QueryText(db_, "PRAGMA journal_mode", mode);
    if (rc == SQLITE_OK) rc = Exec(db_, mode == "wal" ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=EXTRA");
    if (rc != SQLITE_OK) return rc;
    if (empty) {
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
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || Setup(true) != SQLITE_OK) {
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
    Flush();
}

void ProfileStore::DeleteAll() {
    cache_.clear();
    pending_.clear();
    clearPending_ = true;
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
// after a failure everything still pending goes in one transaction.
bool ProfileStore::Flush() {
    if (onDisk_ && FileReplaced()) Reattach();
    if (!db_) return false;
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
        if (!failing_) {
            Log("could not save to %s (%s); changes are kept in memory and retried", path_.c_str(),
                sqlite3_errmsg(db_));
            failing_ = true;
        }
        return false;
    }
    pending_.clear();
    clearPending_ = false;
    if (failing_) {
        Log("saving to %s works again", path_.c_str());
        failing_ = false;
    }
    if (afterWrite_) afterWrite_();
    return true;
}

bool ProfileStore::FileReplaced() const {
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) return true;
    return static_cast<uint64_t>(st.st_dev) != dev_ || static_cast<uint64_t>(st.st_ino) != ino_;
}

// The file was deleted or replaced while the game ran. A profile now at the path is used from here on;
// if there is none, the whole profile as this session knows it is written to a new file.
void ProfileStore::Reattach() {
    struct stat st;
    bool rebuild = ::stat(path_.c_str(), &st) != 0;
    Log("%s was removed or replaced while the game ran; %s", path_.c_str(),
        rebuild ? "writing the profile again" : "using the file now there");
    std::map<std::string, Value> known = cache_;
    const std::string file = path_;
    Close();
    // A log left behind by the deleted file is no danger: SQLite discards a log next to an empty file.
    std::string aside;
    OpenResult r = OpenOrReplace(file, aside);
    if (!aside.empty()) rebuild = true;
    if (r != OpenResult::Ok) {
        OpenMemory();
        rebuild = true;
    }
    if (rebuild) {
        pending_ = std::move(known);
        clearPending_ = true;
    }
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
