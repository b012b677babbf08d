// The profile on real files under failure: full disks, read-only and unreadable files, things that are not
// files, a file swapped while playing, a damaged log, another program's lock, and kills at every write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/profile_cli.h"
#include "battle/battle_controller.h"
#include "fault_vfs.h"
#include "menu/menu_controller.h"
#include "menu/upgrade_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "profile_dir.h"
#include "assets/art.h"
#include "scenes/game_scenes.h"
#include "shell/notice.h"
#include "shell/profile_keys.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What is at `path`: its type, and for a file its bytes, so "left as it is" can be checked.
std::string Fingerprint(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "<missing>";
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
    if (S_ISDIR(st.st_mode)) return "dir";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISCHR(st.st_mode)) return "char device";
    return "file " + std::to_string(st.st_ino) + ":" + Slurp(path);
}

// Every key and value, in one line.
std::string Dump(const eng::ProfileStore& s) {
    std::string out;
    for (const auto& e : s.List()) out += e.key + "=" + (e.isInt ? std::to_string(e.i) : "'" + e.s + "'") + ";";
    return out;
}

std::string DumpFile(const std::string& path) {
    eng::ProfileStore s(path, eng::ProfileStore::Access::ReadOnly);
    return s.notice().empty() ? Dump(s) : "<" + s.notice() + ">";
}

// Runs `body` in a forked child; its exit status, or -1 when a signal ended it. No connection may be
// open in this process at the fork.
int RunInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Cli(const std::vector<std::string>& args, const std::string& path, std::string* err = nullptr) {
    std::ostringstream o, e;
    const int code = RunProfileCommand(args, path, o, e);
    if (err) *err = e.str();
    return code;
}

class ProfileFaults : public testrig::ProfileDirTest {
protected:
    ProfileFaults() : ProfileDirTest("profile_faults") {}
    void SetUp() override {
        fault::InstallFaultLayer();
        ProfileDirTest::SetUp();
    }
    // A closed profile holding `coins`, with nothing left in its log.
    void MakeProfile(const std::string& path, int coins) {
        eng::ProfileStore s(path);
        s.SetInt("coins", coins);
        s.SetString("sound", "off");
    }
    // Names in dir_ other than the profile and its sidecars: anything kept aside shows up here.
    std::vector<std::string> Extras() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (n != "profile.db" && n != "profile.db-wal" && n != "profile.db-shm") out.push_back(n);
        }
        return out;
    }
};

// Trouble that says nothing about the file's content never moves it: the game goes on, shows what it can
// read, keeps changes in memory, and says so. The command line's reads leave the file as it is too.
TEST_F(ProfileFaults, TroubleThatIsNotDamageKeepsTheFile) {
    struct Case {
        const char* name;
        fault::Faults f;
        bool readable;     // the game still shows the stored progress
        bool noDescriptors;
    };
    fault::Faults full, readOnly, unreadable;
    full.full = true;
    readOnly.readOnly = true;
    unreadable.readFails = true;
    // A full disk still reads: the first write is what fails.
    const Case cases[] = {
        {"disk full", full, true, false},
        {"read-only file", readOnly, true, false},
        {"read errors", unreadable, false, false},
        {"no file descriptors left", fault::Faults{}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MakeProfile(path_, 400);
        const std::string before = Fingerprint(path_);
        const int status = RunInChild([&] {
            Cli({"list"}, dir_ + "/warm-up.db");  // the sanitizers' first look at these types needs a file
            fault::Scoped on(c.f);
            if (c.noDescriptors) {
                while (dup(0) >= 0) {
                }
            }
            for (const char* verb : {"get", "list"}) {
                std::string err;
                const int code = Cli(verb == std::string("get") ? std::vector<std::string>{"get", "coins"}
                                                                : std::vector<std::string>{"list"},
                                     path_, &err);
                if (c.readable && code != 0) return 10;
                if (!c.readable && (code == 0 || err.empty())) return 11;
            }
            eng::ProfileStore s(path_);
            if (c.readable && s.GetInt("coins") != 400) return 3;
            s.SetInt("coins", 5);
            if (s.saved() || s.GetInt("coins") != 5) return 4;
            // Told at the start, or at the first write that fails.
            if (s.notice().empty() && s.saveProblem().empty()) return 1;
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Fingerprint(path_), before);
        EXPECT_EQ(Extras(), std::vector<std::string>{});
        EXPECT_EQ(DumpFile(path_), "coins=400;sound='off';");
    }
}

// The same on a real small file system, where the machine lets the test mount one: full, then read-only.
TEST_F(ProfileFaults, RealFullAndReadOnlyFileSystem) {
    const std::string mnt = dir_ + "/mnt";
    fs::create_directory(mnt);
    if (geteuid() != 0 || mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=512k") != 0) {
        GTEST_SKIP() << "no small file system can be mounted here";
    }
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mnt};
    const std::string path = mnt + "/profile.db";
    MakeProfile(path, 400);
    {
        std::ofstream filler(mnt + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    {
        eng::ProfileStore s(path);
        EXPECT_EQ(s.GetInt("coins"), 400);
        s.SetString("big", std::string(64 * 1024, 'b'));
        EXPECT_FALSE(s.saved());
        EXPECT_NE(s.saveProblem(), "");
        EXPECT_EQ(s.GetString("big").size(), 64u * 1024);
        EXPECT_EQ(Cli({"get", "coins"}, path), 0);
        fs::remove(mnt + "/filler");
        for (int i = 0; i < 60 && !s.saved(); ++i) s.Poll();
        EXPECT_TRUE(s.saved());
    }
    ASSERT_EQ(mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    {
        eng::ProfileStore s(path);
        EXPECT_NE(s.notice(), "");
        EXPECT_EQ(s.GetInt("coins"), 400);
        EXPECT_EQ(s.GetString("big").size(), 64u * 1024);
        s.SetInt("coins", 1);
        EXPECT_FALSE(s.saved());
        EXPECT_EQ(Cli({"get", "coins"}, path), 0);
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(mnt)) names.push_back(e.path().filename().string());
    for (const auto& n : names) EXPECT_EQ(n.find(".broken-"), std::string::npos) << n;
}

// A file that could not be written is written once it can be, with every change made meanwhile.
TEST_F(ProfileFaults, ChangesMadeWhileReadOnlyAreSavedOnceWritable) {
    MakeProfile(path_, 400);
    {
        std::unique_ptr<eng::ProfileStore> s;
        {
            fault::Faults f;
            f.readOnly = true;
            fault::Scoped on(f);
            s = std::make_unique<eng::ProfileStore>(path_);
            EXPECT_FALSE(s->writable());
            s->SetInt("gems", 9);
            EXPECT_NE(s->saveProblem(), "");
        }
        s->SetInt("parts", 1);
        EXPECT_TRUE(s->saved());
        EXPECT_EQ(s->saveProblem(), "");
    }
    EXPECT_EQ(DumpFile(path_), "coins=400;gems=9;parts=1;sound='off';");
}

// Not a regular file at the path: never renamed or replaced. The command line says the path is unusable
// and exits 2; the game plays on in memory and says so.
TEST_F(ProfileFaults, SomethingThatIsNotAFileIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<bool()> make;  // false: cannot be made here
    };
    const Case cases[] = {
        {"a folder", [&] { return fs::create_directory(path_) && (std::ofstream(path_ + "/keep") << "x", true); }},
        {"a pipe", [&] { return mkfifo(path_.c_str(), 0600) == 0; }},
        {"a device node", [&] { return mknod(path_.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
        {"/dev/null", [&] { return symlink("/dev/null", path_.c_str()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (!c.make()) {
            std::printf("skipped %s: it cannot be made here\n", c.name);
            continue;
        }
        const std::string before = Fingerprint(path_);
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"list"}, {"get", "coins"}, {"set", "coins", "1"}, {"set-string", "a", "b"}, {"delete-all"}}) {
            std::string err;
            EXPECT_EQ(Cli(args, path_, &err), 2) << args[0];
            EXPECT_NE(err.find("cannot be used"), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        {
            eng::ProfileStore s(path_);
            EXPECT_TRUE(s.unusable());
            EXPECT_FALSE(s.writable());
            EXPECT_NE(s.notice().find("left as it is"), std::string::npos) << s.notice();
            s.SetInt("coins", 3);
            EXPECT_EQ(s.GetInt("coins"), 3);
        }
        EXPECT_EQ(Fingerprint(path_), before);
        EXPECT_EQ(Extras(), std::vector<std::string>{});
        EXPECT_EQ(Fingerprint("/dev/null"), "char device");
    }
}

// A backup put back over the profile while the game runs: the game never writes over it, and its own log
// is never played over the new file, even when the game then dies.
TEST_F(ProfileFaults, FileReplacedWhilePlayingIsNeverOverwritten) {
    const std::string backup = dir_ + "/backup.db";
    MakeProfile(backup, 500);
    const std::string backupDump = DumpFile(backup);
    MakeProfile(path_, 400);
    struct Case {
        const char* name;
        bool writeAfter;  // the game writes after the swap (else it only notices it, then dies)
    };
    for (const Case c : {Case{"then a write", true}, Case{"then a kill", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove(path_ + ".bak");
        fs::copy_file(backup, path_ + ".bak");
        const int status = RunInChild([&]() -> int {
            eng::ProfileStore s(path_);
            s.SetInt("gems", 77);  // only in the log
            s.SetInt("coins", 1);
            fs::rename(path_ + ".bak", path_);
            s.Poll();
            if (c.writeAfter) {
                s.SetInt("parts", 3);
                if (s.saved() || s.saveProblem().empty() || s.GetInt("parts") != 3) return 1;
                return 0;  // and closes normally
            }
            _exit(0);  // killed: no destructor
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(DumpFile(path_), backupDump);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_close(db);
    }
}

// A damaged log beside a good file: a copy is kept aside and the player is told, as for a damaged file.
TEST_F(ProfileFaults, DamagedLogIsKeptAside) {
    MakeProfile(path_, 400);
    ASSERT_EQ(RunInChild([&]() -> int {
                  eng::ProfileStore s(path_);
                  for (int i = 0; i < 4; ++i) s.SetInt("gems", i);
                  _exit(0);  // killed: the writes stay in the log
              }),
              0);
    std::string log = Slurp(path_ + "-wal");
    ASSERT_GT(log.size(), 32u + 3 * (24 + 4096));
    log[32 + 24 + 100] ^= 0x5a;  // a byte of the first frame's page
    std::ofstream(path_ + "-wal", std::ios::binary | std::ios::trunc) << log;
    {
        eng::ProfileStore s(path_);
        EXPECT_EQ(s.GetInt("coins"), 400);
        const auto extras = Extras();
        ASSERT_EQ(extras.size(), 1u);
        EXPECT_EQ(Slurp(dir_ + "/" + extras[0]), log);
        EXPECT_NE(s.notice().find(extras[0]), std::string::npos) << s.notice();
    }
    eng::ProfileStore again(path_);  // told once
    EXPECT_EQ(again.notice(), "");
}

// Another program holds the write lock: the first write waits a moment, later ones not at all, every
// change stays in memory and reaches the file once the lock is gone.
TEST_F(ProfileFaults, HeldLockDoesNotStallTheGame) {
    MakeProfile(path_, 400);
    eng::ProfileStore s(path_);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    s.SetInt("gems", 1);
    const auto first = Clock::now() - t0;
    t0 = Clock::now();
    for (int i = 2; i <= 10; ++i) s.SetInt("gems", i);
    const auto rest = Clock::now() - t0;
    EXPECT_LT(first, std::chrono::milliseconds(2000));  // it used to be 3 s at every write
    EXPECT_LT(rest, std::chrono::milliseconds(500));    // nine writes, no waiting
    EXPECT_FALSE(s.saved());
    EXPECT_NE(s.saveProblem(), "");
    EXPECT_EQ(s.GetInt("gems"), 10);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (int i = 0; i < 60 && !s.saved(); ++i) s.Poll();  // about a second of frames
    EXPECT_TRUE(s.saved());
    EXPECT_EQ(DumpFile(path_), "coins=400;gems=10;sound='off';");
}

class GameFaults : public ProfileFaults {
protected:
    static void Register() {
        static const bool once = [] {
            game::RegisterArt(false);
            game::RegisterAllScenes();
            return true;
        }();
        (void)once;
    }
    std::unique_ptr<eng::Engine> Boot(eng::ProfileStore& store, const std::string& scene) {
        Register();
        eng::EngineConfig cfg;
        cfg.seed = 1;
        auto e = std::make_unique<eng::Engine>(cfg, store, ads_);
        e->log.echo = false;
        e->clock.SetFixedDay(12);
        e->LoadScene(scene);
        e->Frame(1.0 / 60);
        return e;
    }
    template <class T>
    static T& Get(eng::Engine& e, const char* name) {
        return *e.scene()->Find(name)->GetComponent<T>();
    }
    eng::StandInAdService ads_;
};

// A save that fails during play is told in the game, not only on stderr.
TEST_F(GameFaults, FailedSaveDuringPlayIsToldInTheGame) {
    eng::ProfileStore store(path_);
    auto e = Boot(store, "Menu");
    game::NoticeSaveTrouble(store, *e->scene());
    EXPECT_EQ(e->scene()->Find("Notice"), nullptr);
    {
        fault::Faults f;
        f.full = true;
        fault::Scoped on(f);
        store.SetInt(game::keys::rated, 1);
        game::NoticeSaveTrouble(store, *e->scene());
    }
    EXPECT_NE(e->scene()->Find("Notice"), nullptr);
    store.SetInt(game::keys::rated, 1);
    EXPECT_TRUE(store.saved());
    game::NoticeSaveTrouble(store, *e->scene());
}

// Each operation that changes several keys, killed at each of its writes in turn: the file holds the
// profile from just before it or from just after it, never a mix.
TEST_F(GameFaults, KillAtAnyWriteLeavesAnOperationWhollyDoneOrUndone) {
    struct Op {
        const char* name;
        const char* scene;
        std::function<void(eng::Engine&)> prepare, act;
    };
    const Op ops[] = {
        {"battle claim", "Battle",
         [](eng::Engine& e) {
             auto& b = Get<game::BattleController>(e, "BattleController");
             b.level = 16;
             b.coins = 12, b.gems = 3, b.parts = 6;
             b.enemyKilledCount = 4;
             b.OpenfinishCanvas();
         },
         [](eng::Engine& e) { Get<game::BattleController>(e, "BattleController").ClaimReward(); }},
        {"battle finish", "Battle",
         [](eng::Engine& e) {
             auto& b = Get<game::BattleController>(e, "BattleController");
             b.level = 16;
             b.enemyKilledCount = 4;
         },
         [](eng::Engine& e) { Get<game::BattleController>(e, "BattleController").OpenfinishCanvas(); }},
        {"tank purchase", "Menu", [](eng::Engine& e) { Get<game::MenuController>(e, "MenuController").choosenTank = 1; },
         [](eng::Engine& e) { Get<game::MenuController>(e, "MenuController").BuyTank(); }},
        {"tank upgrade", "Menu", [](eng::Engine&) {},
         [](eng::Engine& e) { Get<game::MenuController>(e, "MenuController").UpgradeTank(); }},
        {"exchange", "Menu", [](eng::Engine&) {},
         [](eng::Engine& e) { Get<game::MenuController>(e, "MenuController").BuyCoins500ForGems100(); }},
        {"mission claim", "Menu", [](eng::Engine&) {},
         [](eng::Engine& e) { Get<game::MenuController>(e, "MenuController").Get100KillReward(); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        TearDown();
        SetUp();
        {
            eng::ProfileStore s(path_);
            s.SetInt(game::keys::coins, 1000);
            s.SetInt(game::keys::gems, 500);
            s.SetInt(game::keys::parts, 5000);
            s.SetInt(game::keys::kill100, 150);
            s.SetInt(game::keys::progressLevel, 3);
            s.SetInt(game::keys::choosenLevel, 3);
        }
        const std::string start = dir_ + "/start.db";
        fs::copy_file(path_, start);
        // Runs the operation, dying at write `killAt` (0: never); the profile before and after, and the
        // number of writes, go to files.
        auto run = [&](int killAt) {
            return RunInChild([&] {
                eng::ProfileStore store(path_);
                auto e = Boot(store, op.scene);
                op.prepare(*e);
                e->beforeFrame = [&](eng::Engine& en) {  // in a frame, so the scene change waits
                    std::ofstream(dir_ + "/before") << Dump(store);
                    fault::faults.killAt = killAt > 0 ? killAt : INT_MAX;
                    fault::faults.seen = 0;
                    op.act(en);
                    const int writes = fault::faults.seen;
                    fault::faults = fault::Faults{};
                    std::ofstream(dir_ + "/after") << Dump(store);
                    std::ofstream(dir_ + "/writes") << writes;
                    _exit(store.saved() ? 0 : 1);
                };
                e->Frame(1.0 / 60);
                return 2;
            });
        };
        ASSERT_EQ(run(0), 0);
        const std::string before = Slurp(dir_ + "/before"), after = Slurp(dir_ + "/after");
        const int writes = std::stoi(Slurp(dir_ + "/writes"));
        ASSERT_NE(before, after);
        ASSERT_EQ(DumpFile(path_), after);
        ASSERT_GT(writes, 0);
        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + std::to_string(writes));
            fs::remove(path_ + "-wal");
            fs::remove(path_ + "-shm");
            fs::copy_file(start, path_, fs::copy_options::overwrite_existing);
            EXPECT_EQ(run(k), 9);
            const std::string found = DumpFile(path_);
            EXPECT_TRUE(found == before || found == after) << found << "\nbefore " << before << "\nafter  " << after;
        }
    }
}

// Stored values at the ends of the 32-bit range: claims, kill counts and level scaling saturate instead of
// wrapping, and negative counts read as 0 for display and play.
TEST_F(GameFaults, StoredValuesAtTheEndsOfTheRange) {
    eng::ProfileStore store(":memory:");
    store.SetInt(game::keys::coins, INT32_MAX - 5);
    store.SetInt(game::keys::gems, INT32_MAX);
    store.SetInt(game::keys::kill100, INT32_MAX - 1);
    store.SetInt(game::keys::choosenLevel, INT32_MAX);
    store.SetInt(game::keys::progressLevel, INT32_MAX);
    {
        auto e = Boot(store, "Battle");
        auto& b = Get<game::BattleController>(*e, "BattleController");
        b.level = 16;
        b.coins = 100, b.gems = 100, b.parts = 100;
        b.enemyKilledCount = 9;
        b.OpenfinishCanvas();
        b.RewardAdsClaimX2();
        EXPECT_EQ(store.GetInt(game::keys::coins), INT32_MAX);
        EXPECT_EQ(store.GetInt(game::keys::gems), INT32_MAX);
        EXPECT_EQ(store.GetInt(game::keys::kill100), INT32_MAX);
        EXPECT_EQ(store.GetInt(game::keys::progressLevel), INT32_MAX);
        EXPECT_GT(store.GetInt(game::keys::parts), 0);
    }
    for (const char* k : {game::keys::coins, game::keys::gems, game::keys::parts, game::keys::progressLevel,
                          game::keys::choosenLevel, game::keys::kill100}) {
        store.SetInt(k, -1);
    }
    store.SetInt(game::TankKey(0), -1);
    auto e = Boot(store, "Menu");
    auto& m = Get<game::MenuController>(*e, "MenuController");
    EXPECT_EQ(m.level, 0);
    EXPECT_EQ(m.coins, 0);
    EXPECT_EQ(m.gems, 0);
    EXPECT_EQ(m.parts, 0);
    // The frontier is the first node: it can be played.
    EXPECT_EQ(store.GetInt(game::keys::choosenLevel), 0);
    for (const auto& o : e->scene()->objects()) {
        if (auto* t = o->GetComponent<eng::Text>()) {
            EXPECT_EQ(t->text.find("-1"), std::string::npos) << o->name << ": " << t->text;
        }
    }
}

}  // namespace
