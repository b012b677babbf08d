/*
 * Builds the video's objects, draws them from elapsed real time and keeps them in step with the ad
 * service. Before each frame the host's Poll compares the service's `showing` with its own
 * playing_ and overlay_, and from the differences opens a video, drops it or refuses a newcomer.
 * An open overlay runs by itself: Start launches the Play routine, which calls Animate every frame
 * until the time is up. Finishing and skipping both go through AdOverlayHost::End, which clears
 * the host's state before it reports the result.
 */
#include "shell/ad_overlay.h"

#include <cmath>
#include <cstdio>

#include "assets/sounds.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "shell/profile_keys.h"

namespace game {

namespace {

using eng::Color;
using eng::GameObject;
using eng::UIBuild;
using eng::Vec2;

constexpr int kOverlayOrder = 1000;  // over every canvas a scene has, its fade included
constexpr float kScreenW = 1500, kScreenH = 760;
// Measured from the centre of the picture, and tied to the ground strip: the bottom edge is at
// -380 and the strip is 150 high, so its top is at -230. Change one with the other.
constexpr float kGroundY = -230;

// An empty name gives a plain coloured rectangle. The first character is read unchecked, so
// `sprite` must not be null.
eng::Image* Img(GameObject* o, const char* sprite, Color c, bool raycast = false) {
    return UIBuild::AddImage(o, sprite[0] ? eng::Sprites::Get(sprite) : eng::kNoSprite, c, raycast);
}

eng::AudioSource* Source(GameObject* o, const char* clip, float volume) {
    auto* a = o->AddComponent<eng::AudioSource>();
    a->clip = FindSound(clip);
    a->volume = volume;
    return a;
}

// The picture: a backdrop that takes every touch, a framed "screen" with sky and ground, the player's
// tank, the title, the progress bar and the skip button.
AdOverlay* Build(eng::Scene& s, const std::string& placement, int tankIndex) {
    // The root carries the behaviour and both sound sources as well as the picture, so destroying
    // this one object removes the whole overlay.
    GameObject* root = UIBuild::Canvas(s, "AdOverlay", kOverlayOrder);
    auto* ov = root->AddComponent<AdOverlay>();
    ov->placement = placement;
    Img(UIBuild::Stretch(s, root, "Backdrop"), "", Color::Rgb(0x05080e, 0.94f), true);

    GameObject* screen = UIBuild::Element(s, root, "Screen", {0.5f, 0.5f}, {0, 20}, {kScreenW, kScreenH});
    Img(screen, "", Color::Rgb(0x6fb8ee));
    GameObject* haze = UIBuild::Element(s, screen, "Haze", {0.5f, 0}, {0, 0}, {kScreenW, 520}, {0.5f, 0});
    Img(haze, "ui_gradient", Color::Rgb(0xffe2a8, 0.45f));
    Img(UIBuild::Element(s, screen, "Sun", {0.5f, 0.5f}, {420, 170}, {260, 260}), "fx_dot", Color::Rgb(0xfff1b0));
    Img(UIBuild::Element(s, screen, "Hill", {0.5f, 0.5f}, {-300, kGroundY + 40}, {1100, 300}), "fx_dot",
        Color::Rgb(0x4c8a3c));
    Img(UIBuild::Element(s, screen, "Hill2", {0.5f, 0.5f}, {380, kGroundY + 20}, {900, 240}), "fx_dot",
        Color::Rgb(0x3f7a33));
    GameObject* field = UIBuild::Element(s, screen, "Ground", {0.5f, 0}, {0, 0}, {kScreenW, 150}, {0.5f, 0});
    Img(field, "", Color::Rgb(0x5b4026));
    Img(UIBuild::Element(s, field, "Grass", {0.5f, 1}, {0, 0}, {kScreenW, 26}, {0.5f, 1}), "", Color::Rgb(0x5fa043));
    // The stones, like the dust after them, are created on one spot; Animate spreads them out.
    for (int i = 0; i < 4; ++i) {
        GameObject* st = UIBuild::Element(s, field, "Stone" + std::to_string(i), {0.5f, 0.5f}, {0, -10}, {90, 26});
        Img(st, "ui_panel", Color::Rgb(0x7b5a3a));
        ov->ground[i] = st->GetComponent<eng::RectTransform>();
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* d = UIBuild::Element(s, screen, "Dust" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {90, 90});
        ov->dust[i] = Img(d, "fx_smoke", Color::Rgb(0xd8c8a8, 0));
    }
    GameObject* tank =
        UIBuild::Element(s, screen, "Tank", {0.5f, 0.5f}, {0, kGroundY + 120}, {400, 250});
    Img(tank, ("tank_icon_" + std::to_string(tankIndex)).c_str(), Color::White())->preserveAspect = true;
    ov->tank = tank->GetComponent<eng::RectTransform>();

    GameObject* title = UIBuild::Element(s, root, "Title", {0.5f, 1}, {0, -60}, {900, 80});
    UIBuild::AddText(title, "Reward video", 64, Color::Rgb(0xffd75a));
    GameObject* badge = UIBuild::Element(s, root, "Badge", {0, 1}, {110, -60}, {90, 90});
    Img(badge, "icon_video", Color::White())->preserveAspect = true;
    GameObject* time = UIBuild::Element(s, root, "Time", {0, 1}, {270, -60}, {180, 70});
    ov->timeTxt = UIBuild::AddText(time, "", 48, Color::White());

    GameObject* bar = UIBuild::Element(s, root, "Progress", {0.5f, 0}, {0, 70}, {kScreenW, 26});
    Img(bar, "", Color::Rgb(0x18222e));
    GameObject* fill = UIBuild::Stretch(s, bar, "Fill");
    fill->GetComponent<eng::RectTransform>()->SetSizeDelta({-10, -10});
    ov->progressFill = Img(fill, "", Color::Rgb(0xffb02a));
    ov->progressFill->fillMethod = eng::FillMethod::Horizontal;
    ov->progressFill->fillAmount = 0;

    GameObject* skip = UIBuild::Element(s, root, "SkipBtn", {1, 1}, {-170, -60}, {260, 100});
    auto* sk = Img(skip, "ui_button", Color::Rgb(0x3c4656), true);
    sk->sliced = true;
    skip->AddComponent<eng::Button>()->onClick.push_back({ov, "Skip", {}});
    GameObject* label = UIBuild::Stretch(s, skip, "Text");
    label->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 5});
    UIBuild::AddText(label, "Skip \xE2\x96\xB6\xE2\x96\xB6", 44, Color::White());
    skip->SetActive(false);
    ov->skipBtn = skip;

    ov->engineSound = Source(root, "engine", 0.35f);
    ov->engineSound->loop = true;
    ov->clickSound = Source(root, "click", 0.8f);
    return ov;
}

}  // namespace

const eng::MethodTable& AdOverlay::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Skip", &AdOverlay::Skip);
        m.Add("Play", &AdOverlay::Play);
        return m;
    }();
    return t;
}

void AdOverlay::Start() {
    // Set before anything else, since Elapsed counts from it. Animate(0) then places the stones,
    // dust and countdown at once, because Play draws nothing until the next frame.
    startedAt_ = engine().realTime;
    if (engineSound) engineSound->Play();
    Animate(0);
    StartRoutine(Play());
}

// A negative start means Start has not run yet; the answer is then 0, which also makes Skip
// refuse.
double AdOverlay::Elapsed() const { return startedAt_ < 0 ? 0 : engine().realTime - startedAt_; }

// Real time throughout: the skill choice and the pause freeze the game, not the video.
eng::Routine AdOverlay::Play() {
    for (;;) {
        co_await eng::NextFrame();
        double t = Elapsed();
        if (t >= kLength) break;
        Animate(t);
    }
    // The loop leaves without drawing its last time, so this sets the end state exactly: a full
    // bar and "0:00". The host is null if End has already let go of this overlay.
    Animate(kLength);
    if (host) host->End(eng::AdResult::Finished);
}

void AdOverlay::Skip() {
    if (Elapsed() < kSkipAfter || !host) return;
    if (clickSound) clickSound->Play();
    host->End(eng::AdResult::Skipped);
}

// Positions, sizes and fills are worked out from `t` alone, with nothing added up between frames,
// so a slow or dropped frame causes no drift.
void AdOverlay::Animate(double t) {
    const float k = static_cast<float>(t / kLength);
    if (progressFill) progressFill->fillAmount = k > 1 ? 1 : k;
    if (skipBtn && !skipBtn->activeSelf() && t >= kSkipAfter) skipBtn->SetActive(true);
    const float ft = static_cast<float>(t);
    // The tank rolls from the left edge of the picture to the right one (nothing clips: it stays inside);
    // the ground scrolls under it.
    const float half = kScreenW * 0.5f - 220;
    // Runs from -530 to 530, passing 0 at 2.5 seconds. The tank's box is 400 wide, so its edges
    // reach 730 at most, inside the picture's 750.
    float x = -half + 2 * half * (k > 1 ? 1 : k);
    if (tank) tank->SetAnchoredPosition({x, kGroundY + 120 + 4 * std::sin(ft * 22)});
    for (int i = 0; i < 4; ++i) {
        if (!ground[i]) continue;
        const float span = kScreenW - 100;
        // Stones sit 350 apart on a loop of 1400 and move left at 260 a second. fmod keeps the
        // sign, so a negative rest is wrapped by hand: stone 1 after 2 seconds gives 350 - 520 =
        // -170, then 1230, drawn at 530.
        float gx = std::fmod(span * 0.25f * static_cast<float>(i) - ft * 260, span);
        if (gx < 0) gx += span;
        ground[i]->SetAnchoredPosition({gx - span * 0.5f, -10 - 30 * static_cast<float>(i % 2)});
    }
    for (int i = 0; i < 3; ++i) {
        if (!dust[i]) continue;
        float age = std::fmod(ft + 0.3f * static_cast<float>(i), 0.9f) / 0.9f;  // 0..1 puff life
        auto* rt = dust[i]->gameObject().GetComponent<eng::RectTransform>();
        rt->SetAnchoredPosition({x - 190 - 120 * age, kGroundY + 40 + 50 * age});
        rt->SetSizeDelta({60 + 90 * age, 60 + 90 * age});
        // A puff fades as it ages and is hidden once its centre is left of -670. Its half width is
        // 75 at most, so no visible puff crosses the picture's edge at -750.
        dust[i]->color.a = rt->anchoredPosition().x < -kScreenW * 0.5f + 80 ? 0 : 0.7f * (1 - age);
    }
    if (timeTxt) {
        // Rounded up, so the countdown shows 5 at the start, 1 at 4.2 seconds and 0 only at the
        // end.
        int left = static_cast<int>(std::ceil(kLength - t));
        char buf[16];
        std::snprintf(buf, sizeof buf, "0:%02d", left < 0 ? 0 : left);
        if (timeTxt->text != buf) timeTxt->text = buf;
    }
}

// ---- The host -------------------------------------------------------------------------------------

void AdOverlayHost::Attach(eng::Engine& e, eng::StandInAdService& ads) {
    ads_ = &ads;
    auto before = std::move(e.beforeFrame);
    // The earlier hook runs first, so a video it asks for is seen by Poll in the same frame.
    e.beforeFrame = [this, before](eng::Engine& en) {
        if (before) before(en);
        Poll(en);
    };
}

void AdOverlayHost::Poll(eng::Engine& e) {
    if (!ads_) return;
    if (!playing_.empty() && !overlay_) {
        // Its scene went while it played: the video was cut off.
        std::string p;
        // Emptied before the report, so code that the report sets off already finds nothing
        // playing.
        p.swap(playing_);
        ads_->ReportFinished(p, eng::AdResult::Failed);
        return;
    }
    if (!playing_.empty()) {
        if (ads_->showing.empty()) {
            // Reported by someone else: nothing left to play.
            playing_.clear();
            if (AdOverlay* ov = overlay_.get()) ov->scene().Destroy(&ov->gameObject());
            overlay_.reset();
        } else if (ads_->showing != playing_) {
            // One video at a time: the newcomer is refused, the one on screen plays on.
            std::string refused = ads_->showing;
            ads_->ReportFinished(refused, eng::AdResult::Failed);
            // The report may have emptied `showing`. Without the running placement put back, the
            // next Poll would take it as reported by someone else and close the overlay. A new
            // request made meanwhile is kept and refused on the next frame.
            if (ads_->showing.empty()) ads_->showing = playing_;
        }
        return;
    }
    if (!ads_->showing.empty()) Open(e);
}

void AdOverlayHost::Open(eng::Engine& e) {
    std::string p = ads_->showing;
    if (!e.scene()) {
        ads_->ReportFinished(p, eng::AdResult::Failed);
        return;
    }
    ads_->ReportReady(p);
    AdOverlay* ov = Build(*e.scene(), p, ReadIndex(e.profile, keys::activeTank, 12));
    ov->host = this;
    // Set together with playing_: a placement without a live overlay is what Poll reads as a video
    // cut off.
    overlay_ = ov;
    playing_ = p;
}

void AdOverlayHost::End(eng::AdResult r) {
    // A second call for the same video stops here, so its result is reported once.
    if (playing_.empty()) return;
    std::string p;
    p.swap(playing_);
    if (AdOverlay* ov = overlay_.get()) {
        ov->host = nullptr;  // its routine may be the caller: it ends by itself
        ov->scene().Destroy(&ov->gameObject());
    }
    overlay_.reset();
    // Last: the reward may load another scene.
    ads_->ReportFinished(p, r);
}

}  // namespace game
