// The game shell: profile rules, the sound switch, music fades and scene fades, on a headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/ui.h"
#include "shell/ad_settings.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"
#include "shell/transition.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr char kScene[] = "ShellTest";
constexpr char kNext[] = "ShellTestNext";

// Owns routines in tests.
struct Owner : eng::Behaviour {};

class Shell : public ::testing::Test {
protected:
    // AudioListener's volume is static, shared by the whole process, so it is set to 1 here and
    // again in TearDown() to keep a muted test from affecting the next.
    void SetUp() override {
        engine.log.echo = false;
        eng::AudioListener::SetVolume(1);
        // The builder keeps `this` and reads `build` only when the scene loads, so kScene may be
        // loaded only while this fixture lives.
        eng::Engine::RegisterScene(kScene, [this](eng::Scene& s) {
            if (build) build(s);
        });
        eng::Engine::RegisterScene(kNext, [](eng::Scene& s) { s.Create("next"); });
    }
    void TearDown() override { eng::AudioListener::SetVolume(1); }

    eng::Scene& Load() {
        engine.LoadScene(kScene);
        return *engine.scene();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    eng::Engine engine{{}, store, ads};
    // May capture a test's locals by reference, so set it before Load() and do not load kScene
    // once they are gone.
    std::function<void(eng::Scene&)> build;
};

// ---- Profile rules ---------------------------------------------------------------------------------

TEST_F(Shell, ReadIndexKeepsOnlyIndicesInsideTheTable) {
    // For a table of 12 the valid indices are 0 to 11: 11 is kept, while 12, -1 and an absent key
    // give 0.
    struct Case {
        std::optional<int32_t> stored;
        int expected;
    } cases[] = {{-1, 0}, {0, 0}, {11, 11}, {12, 0}, {std::nullopt, 0}};
    for (const auto& c : cases) {
        store.DeleteAll();
        if (c.stored) store.SetInt(keys::activeTank, *c.stored);
        EXPECT_EQ(ReadIndex(store, keys::activeTank, 12), c.expected) << "stored " << c.stored.value_or(-99);
    }
    store.SetString(keys::activeTank, "7");  // a string never reads as an index
    EXPECT_EQ(ReadIndex(store, keys::activeTank, 12), 0);
}

TEST_F(Shell, DefaultsFillOnlyAbsentKeys) {
    store.SetInt(keys::coins, 0);  // spent down to 0: still present
    WriteDefault(store, keys::coins, 400);
    WriteDefault(store, keys::gems, 10);
    EXPECT_EQ(store.GetInt(keys::coins), 0);
    EXPECT_EQ(store.GetInt(keys::gems), 10);
    EXPECT_EQ(TankKey(0), "0");
    EXPECT_EQ(TankKey(11), "11");
    EXPECT_EQ(StageKey(2), "level2");
}

TEST_F(Shell, DailyClaimComparesOnlyTheDayOfTheMonth) {
    eng::Clock clock;
    clock.SetFixedDay(5);
    EXPECT_FALSE(ClaimedToday(store, keys::gemsDay, clock)) << "absent reads 0, never a day";
    RecordClaim(store, keys::gemsDay, clock);
    EXPECT_EQ(store.GetInt(keys::gemsDay), 5);
    EXPECT_TRUE(ClaimedToday(store, keys::gemsDay, clock));  // the 5th, this month or any later one
    clock.SetFixedDay(6);
    EXPECT_FALSE(ClaimedToday(store, keys::gemsDay, clock));

    clock.SetFixedDay(31);
    // 31 then 1 shows that days are tested for equality: a stored >= today test would still call
    // the reward claimed on the 1st.
    RecordClaim(store, keys::kill100Day, clock);
    clock.SetFixedDay(1);
    EXPECT_FALSE(ClaimedToday(store, keys::kill100Day, clock));
}

// ---- Sound switch ----------------------------------------------------------------------------------

struct SoundButton {
    SoundBtnController* ctl;
    eng::GameObject* on;
    eng::GameObject* off;
};

// The controller gets its images only after AddComponent returns, so nothing it does while being
// added can use them.
SoundButton MakeSoundButton(eng::Scene& s, eng::GameObject* root) {
    auto* on = s.Create("on", root);
    auto* off = s.Create("off", root);
    auto* ctl = root->AddComponent<SoundBtnController>();
    ctl->onImage = on;
    ctl->ofImage = off;
    return {ctl, on, off};
}

void ExpectShows(const SoundButton& b, bool soundOn, const std::string& what) {
    EXPECT_EQ(eng::AudioListener::Volume(), soundOn ? 1.0f : 0.0f) << what;
    EXPECT_EQ(b.on->activeSelf(), soundOn) << what;
    EXPECT_EQ(b.off->activeSelf(), !soundOn) << what;
}

TEST_F(Shell, SwitchSoundTogglesStoresAndApplies) {
    struct Case {
        std::optional<std::string> before;
        std::string after;
        bool on;
    } cases[] = {
        {std::nullopt, "off", false},  // the first press on a fresh profile mutes
        {"on", "off", false},
        {"off", "on", true},
        {"loud", "loud", true},  // never written by the game: left alone, reads as on
    };
    for (const auto& c : cases) {
        std::string what = "before " + c.before.value_or("<absent>");
        store.DeleteAll();
        if (c.before) store.SetString(keys::sound, *c.before);
        SoundButton b{};
        // Runs inside Load(), so b holds nulls until then; its pointers last as long as that
        // scene, and each case loads a new one.
        build = [&](eng::Scene& s) { b = MakeSoundButton(s, s.Create("sound")); };
        Load();
        Frames(1);
        ASSERT_TRUE(b.ctl->CallByName("SwitchSound")) << what;
        EXPECT_EQ(store.GetString(keys::sound), c.after) << what;
        ExpectShows(b, c.on, what);
    }
}

TEST_F(Shell, FreshProfileButtonStartsOnAndTapsAlternate) {
    SoundButton b{};
    build = [&](eng::Scene& s) { b = MakeSoundButton(s, s.Create("sound")); };
    eng::AudioListener::SetVolume(0);  // left muted by an earlier scene
    Load();
    Frames(1);
    ExpectShows(b, true, "at start");
    EXPECT_FALSE(store.HasKey(keys::sound)) << "showing the setting writes nothing";
    b.ctl->OnPointerClick();
    EXPECT_EQ(store.GetString(keys::sound), "off");
    ExpectShows(b, false, "first tap");
    b.ctl->OnPointerClick();
    EXPECT_EQ(store.GetString(keys::sound), "on");
    ExpectShows(b, true, "second tap");
}

TEST_F(Shell, ButtonAppliesStoredOffWhenCreated) {
    store.SetString(keys::sound, "off");
    SoundButton b{};
    build = [&](eng::Scene& s) { b = MakeSoundButton(s, s.Create("sound")); };
    Load();
    Frames(1);
    ExpectShows(b, false, "loaded with its scene");

    // Made in the middle of a scene, it applies before any frame runs.
    eng::AudioListener::SetVolume(1);
    // The volume was raised to 1 just above, so a reading of 0 below shows that the new button
    // applied the stored "off" itself.
    SoundButton made{};
    eng::Template t{"soundBtn", [&](eng::GameObject& root) { made = MakeSoundButton(root.scene(), &root); }};
    engine.scene()->Instantiate(t, {});
    ExpectShows(made, false, "instantiated");
    EXPECT_EQ(store.GetString(keys::sound), "off");
}

// ---- Music fades -----------------------------------------------------------------------------------

struct FadeCase {
    const char* name;
    float start;
    std::function<eng::Routine(eng::Ref<eng::AudioSource>, eng::Log&)> make;
    float wait;
    // Volume changes the test must see, the last one included; 0 when the fade ends without
    // changing the volume.
    size_t steps;
    float final;
    float beforeLast;  // volume one step short of the end; NaN: not checked
    const char* line;  // log line at the end, "" for none
};

// Steps follow from distance over step size. Menu in covers 0.21 at 0.015 a step: 14 steps, with
// 0.195 after 13. Menu out takes 0.0355 a step: 0.21 falls to 0.0325 after five, and the sixth is
// held at 0 instead of -0.003. A fade-in that starts at 0.3, above its target of 0.21, changes
// nothing.
TEST_F(Shell, MusicFadesStepAndStopByTheirConstants) {
    const float kNone = NAN;
    const FadeCase cases[] = {
        {"menu in from 0", 0, [](auto m, auto& l) { return FadeIn(m, kMenuMusic, l); }, 0.15f, 14, 0.21f, 0.195f, ""},
        {"battle in from 0", 0, [](auto m, auto& l) { return FadeIn(m, kBattleMusic, l); }, 0.15f, 6, 0.09f, 0.075f,
         ""},
        {"menu in above target", 0.3f, [](auto m, auto& l) { return FadeIn(m, kMenuMusic, l); }, 0.15f, 0, 0.3f, kNone,
         ""},
        {"menu out from 0.21", 0.21f, [](auto m, auto& l) { return FadeOut(m, kMenuMusic, l); }, 0.05f, 6, 0, 0.0325f,
         ""},
        {"classic in logs", 0, [](auto m, auto& l) { return FadeIn(m, kClassicMusic, l); }, 0.25f, 8, 0.2f, 0.175f,
         "sound switch on"},
        {"first player out logs", 0.04f, [](auto m, auto& l) { return FadeOut(m, kFirstPlayerMusic, l); }, 0.25f, 2, 0,
         0.015f, "sound switch off"},
        {"first player has no fade-in", 0, [](auto m, auto& l) { return FadeIn(m, kFirstPlayerMusic, l); }, 0.25f, 0, 0,
         kNone, ""},
        {"raw out without a log", 0.08f, [](auto m, auto&) { return FadeOut(m, 0.05f, 0.1f, nullptr); }, 0.1f, 2, 0,
         0.03f, ""},
    };
    for (const auto& c : cases) {
        Owner* owner = nullptr;
        eng::AudioSource* music = nullptr;
        build = [&](eng::Scene& s) {
            owner = s.Create("controller")->AddComponent<Owner>();
            music = s.Create("music")->AddComponent<eng::AudioSource>();
        };
        Load();
        Frames(1);
        engine.log.Clear();
        music->volume = c.start;
        double t0 = engine.time;
        owner->StartRoutine(c.make(music, engine.log));

        std::vector<float> seen;
        double firstAt = -1, lastAt = t0;
        // The cap of 5000 frames, about 83 s, turns a fade that never ends into a failed check
        // below; the longest here needs a little over 2 s.
        for (int f = 0; f < 5000 && owner->RunningRoutines() > 0; ++f) {
            float before = music->volume;
            Frames(1);
            // One look per frame misses no step, because the shortest wait, 0.05 s, is three
            // frames.
            if (music->volume != before) {
                seen.push_back(music->volume);
                if (firstAt < 0) firstAt = engine.time;
                lastAt = engine.time;
            }
        }
        EXPECT_EQ(owner->RunningRoutines(), 0) << c.name;
        // Stops on a wrong count, since seen[c.steps - 2] is read below; the cases that give
        // beforeLast have at least two steps.
        ASSERT_EQ(seen.size(), c.steps) << c.name;
        EXPECT_NEAR(music->volume, c.final, 1e-5) << c.name;
        if (!std::isnan(c.beforeLast)) {
            EXPECT_NEAR(seen[c.steps - 2], c.beforeLast, 1e-5) << c.name;
        }
        if (c.steps > 0) {
            // Waits come first, and each lasts at least one frame.
            EXPECT_GE(firstAt - t0, c.wait - 1e-6) << c.name;
            // A wait ends on a frame boundary, so the first change may come up to one frame late;
            // the last has only a lower bound because such delays can add up over the steps.
            EXPECT_LT(firstAt - t0, c.wait + kFrame + 1e-6) << c.name;
            EXPECT_GE(lastAt - t0, c.steps * c.wait - 1e-6) << c.name;
        }
        if (*c.line) {
            EXPECT_EQ(engine.log.lines(), std::vector<std::string>{c.line}) << c.name;
        } else {
            EXPECT_TRUE(engine.log.lines().empty()) << c.name;
        }
    }
}

TEST_F(Shell, FadeEndsQuietlyWhenItsSourceIsDestroyed) {
    Owner* owner = nullptr;
    eng::AudioSource* music = nullptr;
    build = [&](eng::Scene& s) {
        owner = s.Create("controller")->AddComponent<Owner>();
        music = s.Create("music")->AddComponent<eng::AudioSource>();
    };
    eng::Scene& s = Load();
    Frames(1);
    music->volume = 0;
    engine.log.Clear();
    owner->StartRoutine(FadeIn(music, kClassicMusic, engine.log));
    // 20 frames are 0.33 s, past the first 0.25 s wait but far short of the 2 s the full fade
    // takes, so the source is destroyed midway.
    Frames(20);
    ASSERT_GT(music->volume, 0);
    // The routine belongs to owner, on another object, so it outlives the source and has to notice
    // the loss itself.
    s.Destroy(&music->gameObject());
    // Only 80 frames, 1.33 s, have run in all, so a routine count of 0 means the fade stopped
    // early, and the empty log that it skipped its closing line.
    Frames(60);
    EXPECT_EQ(owner->RunningRoutines(), 0);
    EXPECT_TRUE(engine.log.lines().empty());
}

// ---- Scene fades -----------------------------------------------------------------------------------

struct SceneFadeCase {
    const char* name;
    std::function<void(FinishController&, Owner&, eng::Image*, eng::Engine&)> start;
    int steps;
    bool catches;
};

// The menu fade adds 0.04 a frame: 24 frames give alpha 0.96, inside the 0.95 to 1 window checked
// below, and the 25th reaches 1 and loads the scene.
TEST_F(Shell, SceneFadesLoadTheNamedSceneOnceOpaque) {
    const SceneFadeCase cases[] = {
        {"SceneTransition",
         [](FinishController& f, Owner&, eng::Image*, eng::Engine&) {
             f.CallByName("SceneTransition", std::string(kNext));
         },
         34, false},
        {"SceneTransitionWithADS",
         [](FinishController& f, Owner&, eng::Image*, eng::Engine&) {
             f.CallByName("SceneTransitionWithADS", std::string(kNext));
         },
         34, false},
        {"menu fade",
         [](FinishController&, Owner& o, eng::Image* img, eng::Engine& e) {
             o.StartRoutine(FadeToScene(&e, img, 0.04f, true, kNext));
         },
         25, true},
    };
    for (const auto& c : cases) {
        FinishController* finish = nullptr;
        Owner* owner = nullptr;
        eng::Image* bg = nullptr;
        build = [&](eng::Scene& s) {
            auto* canvas = eng::UIBuild::Canvas(s, "canvas", 10);
            bg = eng::UIBuild::AddImage(eng::UIBuild::Stretch(s, canvas, "blackBg"), eng::kNoSprite,
                                        eng::Color::Black(0), false);
            finish = s.Create("finish")->AddComponent<FinishController>();
            finish->blackBg = bg;
            owner = s.Create("controller")->AddComponent<Owner>();
        };
        Load();
        Frames(1);
        c.start(*finish, *owner, bg, engine);
        // Checked before any frame runs: the image is built with taps off, so the menu fade has to
        // turn them on at once.
        EXPECT_EQ(bg->raycastTarget, c.catches) << c.name;
        Frames(c.steps - 1);
        // Stops if the scene changed too early, because bg belongs to the old scene and is read
        // next.
        ASSERT_EQ(engine.scene()->name(), kScene) << c.name;
        EXPECT_GT(bg->color.a, 0.95f) << c.name;
        EXPECT_LT(bg->color.a, 1.0f) << c.name;
        EXPECT_EQ(bg->color.r + bg->color.g + bg->color.b, 0.0f) << c.name;
        Frames(1);
        EXPECT_EQ(engine.scene()->name(), kNext) << c.name;
    }
}

// The ad service lives in the fixture, not in the scene, so on the second Load() a new controller
// meets one that is already initialised and the count stays 1.
TEST_F(Shell, FinishControllerInitialisesAdsOnlyWhenNobodyHas) {
    build = [](eng::Scene& s) { s.Create("finish")->AddComponent<FinishController>(); };
    Load();
    Frames(1);
    EXPECT_EQ(ads.initCount, 1);
    EXPECT_EQ(ads.lastGameId, TransitionGameId());
    Load();
    Frames(1);
    EXPECT_EQ(ads.initCount, 1);
}

// Environment variables belong to the whole process, so both are removed before the first checks,
// which expect the built-in defaults, and again at the end for the tests that follow.
TEST(AdSettings, CommandLineOverEnvironmentOverDefault) {
    unsetenv("TANKS_AD_TRANSITION_ID");
    unsetenv("TANKS_AD_REWARDED_ID");
    EXPECT_EQ(TransitionGameId(), "3912047");
    EXPECT_EQ(RewardedGameId(), "3912046");

    setenv("TANKS_AD_TRANSITION_ID", "1234567", 1);
    EXPECT_EQ(TransitionGameId(), "1234567");
    setenv("TANKS_AD_TRANSITION_ID", "12345x7", 1);
    EXPECT_EQ(TransitionGameId(), "3912047") << "a malformed id is ignored";

    setenv("TANKS_AD_REWARDED_ID", "1111111", 1);
    EXPECT_TRUE(SetRewardedGameId("2222222"));
    EXPECT_EQ(RewardedGameId(), "2222222");
    // Six digits are refused, and the id accepted before stays in force.
    EXPECT_FALSE(SetRewardedGameId("222222"));
    EXPECT_EQ(RewardedGameId(), "2222222");
    EXPECT_TRUE(SetRewardedGameId(""));
    EXPECT_EQ(RewardedGameId(), "1111111");

    unsetenv("TANKS_AD_TRANSITION_ID");
    unsetenv("TANKS_AD_REWARDED_ID");
}

}  // namespace
}  // namespace game
