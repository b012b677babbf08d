#pragma once
// The sound switch (the listener volume, remembered under "sound") and the music fades every screen
// controller runs on its own music source.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {
class ProfileStore;
class Log;
}  // namespace eng

namespace game {

// True only when "sound" holds "off": absent, "on" and any other text all mean on.
bool SoundMuted(const eng::ProfileStore& store);
// Sets the listener volume from the stored switch: 0 when muted, else 1.
void ApplySound(const eng::ProfileStore& store);
// The switch press shared by every screen: "on" becomes "off", "off" becomes "on", an absent key becomes
// "off" (the first press on a fresh profile mutes); any other text is left alone. Then applies it.
void ToggleSound(eng::ProfileStore& store);

// The sound button of a scene.
class SoundBtnController : public eng::Behaviour {
    ENG_BEHAVIOUR(SoundBtnController)
public:
    eng::Ref<eng::GameObject> onImage;  // shown while the sound is on
    eng::Ref<eng::GameObject> ofImage;  // shown while it is off

    // On creation, so a muted profile is silent before the first frame's sounds.
    void Awake() override;
    void OnPointerClick() override;
    void SwitchSound();

private:
    void ShowIcons();
};

// Music fades. Each step waits first, so the first change comes one wait after the start.
// Raises the volume by `step` every `wait` seconds until it reaches `target` (a source already there is
// left alone). `log` null: no line at the end.
eng::Routine FadeIn(eng::Ref<eng::AudioSource> music, float step, float target, float wait, eng::Log* log);
// Lowers the volume by `step` every `wait` seconds down to 0.
eng::Routine FadeOut(eng::Ref<eng::AudioSource> music, float step, float wait, eng::Log* log);

// The fade constants of one screen.
struct MusicFade {
    float inStep, inTarget, inWait;  // inStep 0: the screen has no fade-in
    float outStep, outWait;
    bool logs;  // writes "sound switch on" / "sound switch off" when a fade ends
};

inline constexpr MusicFade kMenuMusic{0.015f, 0.2f, 0.15f, 0.0355f, 0.05f, false};
inline constexpr MusicFade kUpgradeMusic{0.025f, 0.2f, 0.15f, 0.0355f, 0.05f, true};
inline constexpr MusicFade kBattleMusic{0.015f, 0.08f, 0.15f, 0.025f, 0.25f, false};
inline constexpr MusicFade kClassicMusic{0.025f, 0.2f, 0.25f, 0.025f, 0.25f, true};
inline constexpr MusicFade kFirstPlayerMusic{0, 0, 0, 0.025f, 0.25f, true};
inline constexpr MusicFade kCoopMusic{0.025f, 0.2f, 0.25f, 0.025f, 0.25f, true};

// A screen's fades by its constants: owner.StartRoutine(FadeIn(music, kMenuMusic, engine().log)).
// FadeIn of a screen without one is an empty routine, which StartRoutine ignores.
eng::Routine FadeIn(eng::Ref<eng::AudioSource> music, const MusicFade& f, eng::Log& log);
eng::Routine FadeOut(eng::Ref<eng::AudioSource> music, const MusicFade& f, eng::Log& log);

// The page renders its sounds after the first frame, a part each frame; a clip played before it is rendered
// waits here on its voice and starts once it is (a menu's music as soon as it is ready, an early click a
// moment late), unless the voice is stopped, played again or freed first.
class LateClipAudio : public eng::IAudioDevice {
public:
    explicit LateClipAudio(std::unique_ptr<eng::IAudioDevice> out) : out_(std::move(out)) {}

    int CreateVoice() override { return out_->CreateVoice(); }
    void DestroyVoice(int voice) override;
    void Play(int voice, const eng::ClipRef& clip, bool loop) override;
    void Stop(int voice) override;
    void SetGain(int voice, float gain) override { out_->SetGain(voice, gain); }
    void SetPitch(int voice, float pitch) override { out_->SetPitch(voice, pitch); }
    bool IsPlaying(int voice) override { return waiting_.count(voice) > 0 || out_->IsPlaying(voice); }
    void SetListenerGain(float gain) override { out_->SetListenerGain(gain); }
    void SetPaused(bool paused) override { out_->SetPaused(paused); }

    // The clips asked for and not yet there: the ones to render first.
    std::vector<const eng::AudioClip*> Waiting() const;
    // Starts every waiting voice whose clip has been rendered since; `all`: every clip is, nothing waits
    // from now on.
    void Ready(bool all);

private:
    struct Held {
        eng::ClipRef clip;
        bool loop;
    };
    std::unique_ptr<eng::IAudioDevice> out_;
    std::map<int, Held> waiting_;  // by voice, so they start in a fixed order
    bool rendered_ = false;
};

}  // namespace game
