// Rewarded videos: what each result of a video pays through its button, one payment however often the
// button is tapped, no listener left behind, and the stand-in video overlay with its skip.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/art.h"
#include "menu/meta_rules.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/ui.h"
#include "scenes/game_scenes.h"
#include "shell/ad_overlay.h"
#include "shell/profile_keys.h"
#include "shell/rewarded_ads.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr char kScene[] = "AdsTest";
constexpr char kOther[] = "AdsTestOther";
constexpr char kFailedLine[] = "The ad did not finish due to an error.";

// Stands in for the battle and the menu: counts the reward hooks it is called with.
struct Rewards : eng::Behaviour {
    ENG_BEHAVIOUR(Rewards)
public:
    std::vector<std::string> calls;
    void RewardAdsContinue() { calls.push_back("RewardAdsContinue"); }
    void RewardAdsClaimX2() { calls.push_back("RewardAdsClaimX2"); }
    void GemsAds() { calls.push_back("GemsAds"); }
};

const eng::MethodTable& Rewards::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("RewardAdsContinue", &Rewards::RewardAdsContinue);
        m.Add("RewardAdsClaimX2", &Rewards::RewardAdsClaimX2);
        m.Add("GemsAds", &Rewards::GemsAds);
        return m;
    }();
    return t;
}

// Hears every report of the service.
struct Recorder : eng::IAdListener {
    std::vector<std::string> ready;
    std::vector<std::pair<std::string, eng::AdResult>> finished;
    void OnAdReady(const std::string& p) override { ready.push_back(p); }
    void OnAdFinished(const std::string& p, eng::AdResult r) override { finished.emplace_back(p, r); }
};

class RewardedAds : public ::testing::Test {
protected:
    void SetUp() override {
        static bool once = [] {
            RegisterArt(false);
            RegisterAllScenes();
            return true;
        }();
        (void)once;
        engine.log.echo = false;
        eng::Engine::RegisterScene(kScene, [this](eng::Scene& s) {
            rewards = s.Create("Rewards")->AddComponent<Rewards>();
            auto* canvas = eng::UIBuild::Canvas(s, "Canvas", 10);
            eng::GameObject* o = eng::UIBuild::Element(s, canvas, "VideoBtn", {0.5f, 0.5f}, {0, 0}, {300, 120});
            eng::UIBuild::AddImage(o, eng::kNoSprite, {}, true);
            o->AddComponent<eng::Button>();
            button = o->AddComponent<RewardedAdsButton>();
            button->myPlacementId = placement;
            button->battleController = rewards;
            button->menuController = rewards;
        });
        eng::Engine::RegisterScene(kOther, [](eng::Scene& s) { s.Create("other"); });
    }

    void Load(const std::string& p) {
        placement = p;
        engine.LoadScene(kScene);
        Frames(1);  // the button's start
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    void FramesFor(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    eng::Button* Btn() { return button->gameObject().GetComponent<eng::Button>(); }
    // A finger down and up on `o` over two frames, through the UI like a player's.
    void Tap(eng::GameObject* o) {
        eng::Vec2 c = o->GetComponent<eng::RectTransform>()->screen.Center();
        engine.input.PointerDown(7, c);
        Frames(1);
        engine.input.PointerUp(7, c);
        Frames(1);
    }
    eng::GameObject* Overlay() { return engine.scene()->Find("AdOverlay"); }

    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    eng::Engine engine{{}, store, ads};
    std::string placement = "rewardedVideo";
    Rewards* rewards = nullptr;
    RewardedAdsButton* button = nullptr;
};

// Each result for each placement, and a report that names another placement.
TEST_F(RewardedAds, ResultsPayOnlyTheButtonsOwnPlacement) {
    struct Case {
        const char* button;
        const char* reported;
        eng::AdResult result;
        const char* paid;  // "" for nothing
        bool stillListening;
    } cases[] = {
        {"Continue", "Continue", eng::AdResult::Finished, "RewardAdsContinue", false},
        {"Continue", "Continue", eng::AdResult::Skipped, "RewardAdsContinue", false},
        {"ClaimX2", "ClaimX2", eng::AdResult::Skipped, "RewardAdsClaimX2", false},
        {"Gems", "Gems", eng::AdResult::Finished, "GemsAds", false},
        {"Gems", "Gems", eng::AdResult::Failed, "", false},
        {"rewardedVideo", "rewardedVideo", eng::AdResult::Finished, "", false},  // no reward of its own
        {"ClaimX2", "Continue", eng::AdResult::Finished, "", true},              // another button's video
        {"Gems", "Continue", eng::AdResult::Failed, "", true},                   // another button's refusal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " reported as " + c.reported);
        engine.log.Clear();
        Load(c.button);
        Btn()->Click();
        EXPECT_EQ(ads.showing, c.button);
        ads.ReportFinished(c.reported, c.result);
        std::vector<std::string> want;
        if (c.paid[0]) want.push_back(c.paid);
        EXPECT_EQ(rewards->calls, want);
        EXPECT_EQ(button->pending(), c.stillListening);
        EXPECT_EQ(ads.ListenerCount(), c.stillListening ? 1u : 0u);
        EXPECT_EQ(engine.log.Has(kFailedLine), c.result == eng::AdResult::Failed && !c.stillListening);
    }
}

TEST_F(RewardedAds, UnsetControllerGrantsNothing) {
    Load("Continue");
    button->battleController.reset();
    Btn()->Click();
    ads.ReportFinished("Continue", eng::AdResult::Finished);
    EXPECT_TRUE(rewards->calls.empty());
    EXPECT_EQ(ads.ListenerCount(), 0u);
}

// Taps while the video is on its way ask for nothing more, and the one video pays once.
TEST_F(RewardedAds, DoubleTapPaysOnce) {
    Load("ClaimX2");
    Btn()->Click();
    Btn()->Click();
    button->ShowRewardedVideo();
    EXPECT_EQ(ads.ListenerCount(), 1u);
    ads.ReportFinished("ClaimX2", eng::AdResult::Finished);
    ads.ReportFinished("ClaimX2", eng::AdResult::Finished);  // a stray second report finds no listener
    EXPECT_EQ(rewards->calls, std::vector<std::string>{"RewardAdsClaimX2"});
    // Once over, the button plays a new video.
    Btn()->Click();
    EXPECT_EQ(ads.ListenerCount(), 1u);
    ads.ReportFinished("ClaimX2", eng::AdResult::Skipped);
    EXPECT_EQ(rewards->calls.size(), 2u);
}

// A video that never reports must not leave the service calling a destroyed button.
TEST_F(RewardedAds, DestroyedButtonLeavesNoListener) {
    Load("Gems");
    Btn()->Click();
    ASSERT_EQ(ads.ListenerCount(), 1u);
    engine.LoadScene(kOther);
    EXPECT_EQ(ads.ListenerCount(), 0u);
    ads.ReportFinished("Gems", eng::AdResult::Finished);  // under ASan: nothing touches the old button
}

// ---- The stand-in video overlay ---------------------------------------------------------------------

// Skip shows after two seconds and pays like a finished video; a paused game does not hold the video.
TEST_F(RewardedAds, OverlaySkipAfterTwoSeconds) {
    AdOverlayHost host;
    host.Attach(engine, ads);
    Recorder rec;
    ads.AddListener(&rec);
    Load("Continue");
    engine.timeScale = 0;
    Btn()->Click();
    Frames(2);
    eng::GameObject* ov = Overlay();
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(rec.ready, std::vector<std::string>{"Continue"});
    eng::GameObject* skip = ov->FindChild("SkipBtn");
    ASSERT_NE(skip, nullptr);
    FramesFor(1.5);
    EXPECT_FALSE(skip->activeSelf());
    Tap(ov->FindChild("Backdrop"));  // takes the tap: the video button under it is not pressed
    ov->GetComponent<AdOverlay>()->Skip();  // too early: ignored
    EXPECT_TRUE(rec.finished.empty());
    FramesFor(0.6);
    ASSERT_TRUE(skip->activeSelf());
    Tap(skip);
    ASSERT_EQ(rec.finished.size(), 1u);
    EXPECT_EQ(rec.finished[0].second, eng::AdResult::Skipped);
    EXPECT_EQ(rewards->calls, std::vector<std::string>{"RewardAdsContinue"});
    Frames(1);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(ads.showing, "");
    ads.RemoveListener(&rec);
}

// Played to the end; a second placement while one plays is refused; a scene left mid-video fails it.
TEST_F(RewardedAds, OverlayEndsFinishedRefusedOrFailed) {
    AdOverlayHost host;
    host.Attach(engine, ads);
    Recorder rec;
    ads.AddListener(&rec);
    Load("Gems");
    Btn()->Click();
    Frames(2);
    ads.Show("ClaimX2");  // while Gems plays
    Frames(1);
    ASSERT_EQ(rec.finished.size(), 1u);
    EXPECT_EQ(rec.finished[0], std::make_pair(std::string("ClaimX2"), eng::AdResult::Failed));
    EXPECT_TRUE(rewards->calls.empty());
    EXPECT_EQ(ads.showing, "Gems");
    FramesFor(AdOverlay::kLength + 0.1);
    ASSERT_EQ(rec.finished.size(), 2u);
    EXPECT_EQ(rec.finished[1], std::make_pair(std::string("Gems"), eng::AdResult::Finished));
    EXPECT_EQ(rewards->calls, std::vector<std::string>{"GemsAds"});

    Btn()->Click();
    Frames(2);
    ASSERT_NE(Overlay(), nullptr);
    engine.LoadScene(kOther);
    Frames(1);
    ASSERT_EQ(rec.finished.size(), 3u);
    EXPECT_EQ(rec.finished[2], std::make_pair(std::string("Gems"), eng::AdResult::Failed));
    EXPECT_EQ(ads.showing, "");
    EXPECT_EQ(ads.ListenerCount(), 1u);  // only the recorder
    FramesFor(AdOverlay::kLength);
    EXPECT_EQ(rec.finished.size(), 3u);
    ads.RemoveListener(&rec);
}

// The menu's daily video, skipped after two seconds: 10 gems and today's day.
TEST_F(RewardedAds, MenuGemsVideoSkippedStillPays) {
    AdOverlayHost host;
    host.Attach(engine, ads);
    engine.clock.SetFixedDay(3);
    engine.LoadScene("Menu");
    Frames(2);
    int32_t gems = store.GetInt(keys::gems);
    RewardedAdsButton* gemsBtn = nullptr;
    for (auto& o : engine.scene()->objects()) {
        if (o->name == "MissionsPanel") o->SetActive(true);  // the button starts when its panel opens
        if (auto* b = o->GetComponent<RewardedAdsButton>()) gemsBtn = b;
    }
    ASSERT_NE(gemsBtn, nullptr);
    EXPECT_EQ(gemsBtn->myPlacementId, "Gems");
    Frames(1);
    gemsBtn->gameObject().GetComponent<eng::Button>()->Click();
    FramesFor(AdOverlay::kSkipAfter + 0.1);
    eng::GameObject* ov = Overlay();
    ASSERT_NE(ov, nullptr);
    Tap(ov->FindChild("SkipBtn"));
    EXPECT_EQ(store.GetInt(keys::gems), gems + kMenuVideoGems);
    EXPECT_EQ(store.GetInt(keys::gemsDay), 3);
}

}  // namespace
}  // namespace game
