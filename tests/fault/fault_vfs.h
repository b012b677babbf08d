#pragma once
// A SQLite file layer over the real one that injects the failures a player's device can have: a full disk,
// unreadable sectors, a file whose mode is read-only, and a process killed at any write. Registered as the
// default, so the profile store uses it without knowing.
#include <sqlite3.h>
#include <unistd.h>

namespace fault {

struct Faults {
    bool full = false;       // every write fails as on a full disk
    bool readFails = false;  // every read of a database file fails
    bool readOnly = false;   // database files open read-only, as a file without write permission does
    int killAt = 0;          // > 0: the process dies just before this write or sync
    int seen = 0;            // writes and syncs since killAt was set
};

inline Faults faults;

namespace detail {

inline sqlite3_vfs* real = nullptr;
inline sqlite3_vfs vfs;
inline sqlite3_io_methods methods;

struct File {
    sqlite3_file base;
    sqlite3_file* under;
    int flags;
};

inline sqlite3_file* U(sqlite3_file* f) { return reinterpret_cast<File*>(f)->under; }
inline bool IsDb(sqlite3_file* f) { return (reinterpret_cast<File*>(f)->flags & SQLITE_OPEN_MAIN_DB) != 0; }

inline void WritePoint() {
    if (faults.killAt > 0 && ++faults.seen >= faults.killAt) _exit(9);
}

inline void Install() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "fault";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        auto* s = reinterpret_cast<File*>(f);
        s->under = reinterpret_cast<sqlite3_file*>(s + 1);
        s->flags = flags;
        if (faults.readOnly && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = real->xOpen(real, name, s->under, flags, out);
        s->base.pMethods = s->under->pMethods ? &methods : nullptr;
        return rc;
    };
    vfs.xDelete = [](sqlite3_vfs*, const char* n, int sync) { return real->xDelete(real, n, sync); };
    vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* out) { return real->xAccess(real, n, f, out); };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
        return real->xFullPathname(real, n, size, out);
    };

    methods.iVersion = 3;
    methods.xClose = [](sqlite3_file* f) { return U(f)->pMethods->xClose(U(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        if (faults.readFails && IsDb(f)) return SQLITE_IOERR_READ;
        return U(f)->pMethods->xRead(U(f), b, n, o);
    };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        WritePoint();
        if (faults.full) return SQLITE_FULL;
        return U(f)->pMethods->xWrite(U(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return U(f)->pMethods->xTruncate(U(f), n); };
    methods.xSync = [](sqlite3_file* f, int fl) {
        WritePoint();
        return U(f)->pMethods->xSync(U(f), fl);
    };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return U(f)->pMethods->xFileSize(U(f), n); };
    methods.xLock = [](sqlite3_file* f, int l) { return U(f)->pMethods->xLock(U(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return U(f)->pMethods->xUnlock(U(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return U(f)->pMethods->xCheckReservedLock(U(f), r); };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return U(f)->pMethods->xFileControl(U(f), op, a); };
    methods.xSectorSize = [](sqlite3_file* f) { return U(f)->pMethods->xSectorSize(U(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return U(f)->pMethods->xDeviceCharacteristics(U(f)); };
    methods.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
        return U(f)->pMethods->xShmMap(U(f), pg, sz, ext, p);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return U(f)->pMethods->xShmLock(U(f), o, n, fl); };
    methods.xShmBarrier = [](sqlite3_file* f) { U(f)->pMethods->xShmBarrier(U(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) { return U(f)->pMethods->xShmUnmap(U(f), d); };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return U(f)->pMethods->xFetch(U(f), o, n, p);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return U(f)->pMethods->xUnfetch(U(f), o, p); };
    sqlite3_vfs_register(&vfs, 1);
}

}  // namespace detail

// Once per process, before the first connection.
inline void InstallFaultLayer() {
    static const bool done = (detail::Install(), true);
    (void)done;
}

// Clears every fault when it goes out of scope, so one case never leaks into the next.
struct Scoped {
    explicit Scoped(const Faults& f) { faults = f; }
    ~Scoped() { faults = Faults{}; }
};

}  // namespace fault
