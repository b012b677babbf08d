#pragma once
// The player's whole profile: a flat store of integer and string values by key, on SQLite. Every write is
// durable when it returns (or, inside a Transaction, when the outermost one ends). Only a file that is
// really not a profile is moved aside; any other trouble keeps the file and the game runs on without it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class ProfileStore {
public:
    enum class Access { ReadWrite, ReadOnly };
    // Opens (or creates) the profile at `path`, creating missing parent folders; ":memory:" keeps it in
    // memory. A damaged or foreign file is renamed to "<path>.broken-<time>" and `notice` then holds the one
    // line to show the player. A file that cannot be read or written now (disk full, no permission, no file
    // descriptors, locked) stays where it is: it is read if it can be, and changes are kept in memory.
    // Never throws: at worst the profile lives in memory for this session. ReadOnly never creates, moves
    // or changes a file, and never writes.
    explicit ProfileStore(const std::string& path, Access access = Access::ReadWrite);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    int32_t GetInt(const std::string& key) const;          // 0 when absent or a string
    std::string GetString(const std::string& key) const;   // "" when absent or an integer
    void SetInt(const std::string& key, int32_t value);    // replaces a string held by the same key
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteAll();

    struct Entry {
        std::string key;
        bool isInt;
        int32_t i;
        std::string s;
    };
    std::vector<Entry> List() const;  // sorted by key (byte order)

    // Writes made while one is alive reach the file together when the outermost one ends: all of them or,
    // after a crash, none. Reads see them at once.
    class Transaction {
    public:
        explicit Transaction(ProfileStore& s) : s_(s) { ++s_.depth_; }
        ~Transaction() {
            if (--s_.depth_ == 0 && s_.dirty_) s_.Flush();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        ProfileStore& s_;
    };

    // The file in use: the path given, "<path>.fresh" when a broken file there could not be moved, or
    // ":memory:".
    const std::string& path() const { return path_; }
    const std::string& notice() const { return notice_; }  // empty unless the player must be told something
    bool writable() const { return onDisk_ && !readOnly_; }  // false when changes cannot reach the file now
    // Something that is not a regular file is at the path (a folder, a pipe, a device): it is never
    // touched, and the profile lives in memory.
    bool unusable() const { return unusable_; }
    // Why the last write did not reach the file; empty once saving works (or before anything failed).
    const std::string& saveProblem() const { return saveProblem_; }
    // True when every write so far has reached the file. A failed write (disk full, file gone) keeps its
    // value in memory and is retried with the next write.
    bool saved() const { return writable() && pending_.empty() && !clearPending_; }
    // Once a frame: notices the file being replaced or removed, and retries unsaved changes now and then.
    void Poll();
    // Called after every write that reached the file (the web build syncs its IndexedDB folder here).
    void SetAfterWrite(void (*fn)()) { afterWrite_ = fn; }
    // Off where nothing but this session can reach the file (the page's own in-memory folder): Poll then
    // skips looking at it, which the web's file system makes costly.
    bool watchFile = true;

    // Where the profile lives by default: $XDG_DATA_HOME (else ~/.local/share)/tank-battle/profile.db.
    static std::string DefaultPath();

    // Marks our files in the SQLite header so another program's database is never taken for a profile.
    static constexpr int32_t kApplicationId = 0x54424B50;  // "TBKP"
    static constexpr int kSchemaVersion = 1;

private:
    struct Value {
        bool isInt = true;
        int32_t i = 0;
        std::string s;
    };
    // Broken: not a profile (kept aside). Unusable: not a regular file. Failed: a profile, or nothing, that
    // cannot be used now; never moved.
    enum class OpenResult { Ok, Broken, Busy, Failed, Unusable };

    OpenResult OpenFile(const std::string& file, std::string& why, bool readOnly = false, bool immutable = false);
    OpenResult OpenReading(const std::string& file, std::string& why);
    bool TryReadOnly(const std::string& file);
    OpenResult OpenOrReplace(const std::string& file, std::string& aside, std::string& why);
    void CheckLog(const std::string& file);
    OpenResult Validate(bool& empty, std::string& why);
    int Setup(bool empty, bool readOnly);
    void OpenMemory();
    void Close();
    void Write(const std::string& key, Value v);
    bool Flush();
    bool Put(const std::string& key, const Value& v);
    bool FileReplaced() const;
    void Reattach();
    void RememberLog();
    void SetProblem(const std::string& why);
    void Refresh() const;
    bool Reload() const;
    const Value* Find(const std::string& key) const;

    std::string path_;
    std::string notice_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* setInt_ = nullptr;
    sqlite3_stmt* setStr_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* version_ = nullptr;
    // What reads return: the file's rows with unsaved changes on top. Reloaded when another connection
    // (a second copy of the game) commits, so a failing read never makes a stored key look absent.
    mutable std::map<std::string, Value> cache_;
    mutable int64_t seenVersion_ = -1;  // PRAGMA data_version at the last reload
    std::map<std::string, Value> pending_;  // written by the game but not yet in the file
    bool clearPending_ = false;             // a delete-all that has not reached the file yet
    bool onDisk_ = false;
    bool readOnly_ = false;                 // the file is open for reading only
    bool unusable_ = false;
    bool accessReadOnly_ = false;           // opened as Access::ReadOnly: writes stay in memory for good
    int depth_ = 0;                         // open Transactions
    bool dirty_ = false;                    // written inside the open Transactions
    std::string saveProblem_;
    uint64_t walDev_ = 0, walIno_ = 0;      // our log, told apart from one that came with a new file
    int sinceRetry_ = 0;
    bool replaced_ = false;                 // another file took the path: this session writes no more
    std::string walAside_;                  // where a damaged log was copied, for the notice
    bool failing_ = false;                  // a write failure was logged; reset once saving works again
    uint64_t dev_ = 0, ino_ = 0;            // identity of the open file, to notice it being removed
    void (*afterWrite_)() = nullptr;
};

}  // namespace eng
