#pragma once
// The player's whole profile: a flat store of integer and string values by key, on SQLite. Every write is
// durable when it returns. A file that is not a readable profile is moved aside and a fresh profile starts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class ProfileStore {
public:
    // Opens (or creates) the profile at `path`, creating missing parent folders; ":memory:" keeps it in
    // memory. A damaged or foreign file is renamed to "<path>.broken-<time>" and `notice` then holds the one
    // line to show the player. Never throws: at worst the profile lives in memory for this session.
    explicit ProfileStore(const std::string& path);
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

    // The file in use: the path given, "<path>.fresh" when a broken file there could not be moved, or
    // ":memory:".
    const std::string& path() const { return path_; }
    const std::string& notice() const { return notice_; }  // empty unless the player must be told something
    bool writable() const { return onDisk_; }              // false when the profile only lives in memory
    // True when every write so far has reached the file. A failed write (disk full, file gone) keeps its
    // value in memory and is retried with the next write.
    bool saved() const { return onDisk_ && pending_.empty() && !clearPending_; }
    // Called after every write that reached the file (the web build syncs its IndexedDB folder here).
    void SetAfterWrite(void (*fn)()) { afterWrite_ = fn; }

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
    enum class OpenResult { Ok, Broken, Busy, Failed };

    OpenResult OpenFile(const std::string& file, std::string& why);
    OpenResult OpenOrReplace(const std::string& file, std::string& aside);
    OpenResult Validate(bool& empty, std::string& why);
    int Setup(bool empty);
    void OpenMemory();
    void Close();
    void Write(const std::string& key, Value v);
    bool Flush();
    bool Put(const std::string& key, const Value& v);
    bool FileReplaced() const;
    void Reattach();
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
    bool failing_ = false;                  // a write failure was logged; reset once saving works again
    uint64_t dev_ = 0, ino_ = 0;            // identity of the open file, to notice it being removed
    void (*afterWrite_)() = nullptr;
};

}  // namespace eng
