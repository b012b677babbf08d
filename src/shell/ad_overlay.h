#pragma once
// The stand-in rewarded video: when the stand-in ad service is asked to show a placement, a full-screen
// canvas over the current scene plays a few seconds of a tank rolling by, offers a skip after two seconds,
// and reports the video finished or skipped. It runs in real time, so a paused game does not hold it.
#include <string>

#include "platform/object.h"
#include "platform/services.h"

namespace eng {
class AudioSource;
class Engine;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace game {

class AdOverlayHost;

class AdOverlay : public eng::Behaviour {
    ENG_BEHAVIOUR(AdOverlay)
public:
    static constexpr double kLength = 5.0;     // real seconds of the whole video
    static constexpr double kSkipAfter = 2.0;  // the skip button waits this long

    std::string placement;
    AdOverlayHost* host = nullptr;
    eng::Ref<eng::GameObject> skipBtn;
    eng::Ref<eng::Image> progressFill;
    eng::Ref<eng::RectTransform> tank;
    eng::Ref<eng::RectTransform> ground[4];
    eng::Ref<eng::Image> dust[3];
    eng::Ref<eng::Text> timeTxt;
    eng::Ref<eng::AudioSource> engineSound;
    eng::Ref<eng::AudioSource> clickSound;

    void Start() override;
    eng::Routine Play();
    void Skip();
    double Elapsed() const;

private:
    double startedAt_ = -1;
    void Animate(double t);
};

// Joins a StandInAdService to the overlay: every frame it looks at what the service was asked to show,
// opens the overlay in the current scene, and turns what cannot be shown into a failed report. Installed
// by the main loops (window, headless, web) ahead of each frame; it must outlive the engine's frames.
class AdOverlayHost {
public:
    // Chains in front of whatever the engine already runs before a frame (the bot, say).
    void Attach(eng::Engine& e, eng::StandInAdService& ads);
    void Poll(eng::Engine& e);
    // The overlay's end: finished or skipped.
    void End(eng::AdResult r);
    AdOverlay* overlay() const { return overlay_.get(); }
    const std::string& playing() const { return playing_; }

private:
    void Open(eng::Engine& e);
    eng::StandInAdService* ads_ = nullptr;
    eng::Ref<AdOverlay> overlay_;
    std::string playing_;  // the placement on screen, "" when none
};

}  // namespace game
