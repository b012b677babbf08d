/*
 * Keeps the stored sound switch, the listener volume and the button's icons in step, fades music
 * by coroutine, and holds back clips that have no frames yet. A press runs ToggleSound, which
 * writes the profile and then sets the listener volume; ShowIcons reads that volume back, so it
 * has to come last. LateClipAudio keeps early plays in waiting_ by voice until Ready passes them
 * to the wrapped device.
 */
#include "shell/sound.h"

#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/services.h"
#include "shell/profile_keys.h"

namespace game {

bool SoundMuted(const eng::ProfileStore& store) {
    return store.HasKey(keys::sound) && store.GetString(keys::sound) == "off";
}

void ApplySound(const eng::ProfileStore& store) { eng::AudioListener::SetVolume(SoundMuted(store) ? 0.0f : 1.0f); }

void ToggleSound(eng::ProfileStore& store) {
    std::string s = store.GetString(keys::sound);
    if (s == "on") store.SetString(keys::sound, "off");
    else if (s == "off") store.SetString(keys::sound, "on");
    // After either branch above the key exists, so this fires only for a profile that had none,
    // and one press makes one change.
    if (!store.HasKey(keys::sound)) store.SetString(keys::sound, "off");
    ApplySound(store);
}

const eng::MethodTable& SoundBtnController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("SwitchSound", &SoundBtnController::SwitchSound);
        return m;
    }();
    return t;
}

void SoundBtnController::Awake() {
    ApplySound(engine().profile);
    ShowIcons();
}

void SoundBtnController::OnPointerClick() { SwitchSound(); }

void SoundBtnController::SwitchSound() {
    ToggleSound(engine().profile);
    ShowIcons();
}

void SoundBtnController::ShowIcons() {
    bool on = eng::AudioListener::Volume() != 0;
    if (onImage) onImage->SetActive(on);
    if (ofImage) ofImage->SetActive(!on);
}

// The routines hold the source by handle: a source destroyed mid-fade just ends the fade.
eng::Routine FadeIn(eng::Ref<eng::AudioSource> music, float step, float target, float wait, eng::Log* log) {
    // The target is tested before a step, so the last step may pass it: kMenuMusic from 0 takes 14
    // steps of 0.015 and ends near 0.21 after about 2.1 seconds.
    while (music && music->volume < target) {
        co_await eng::Wait(wait);
        if (!music) co_return;
        float before = music->volume;
        music->SetVolume(before + step);
        if (music->volume <= before) break;  // stuck at full volume (a target above 1) would never end
    }
    if (music && log) log->Line("sound switch on");
}

eng::Routine FadeOut(eng::Ref<eng::AudioSource> music, float step, float wait, eng::Log* log) {
    while (music && music->volume > 0) {
        co_await eng::Wait(wait);
        if (!music) co_return;
        float before = music->volume;
        music->SetVolume(before - step);     // clamps at 0
        if (music->volume >= before) break;  // a step of 0 would never get there
    }
    if (music && log) log->Line("sound switch off");
}

eng::Routine FadeIn(eng::Ref<eng::AudioSource> music, const MusicFade& f, eng::Log& log) {
    if (f.inStep <= 0) return {};
    return FadeIn(std::move(music), f.inStep, f.inTarget, f.inWait, f.logs ? &log : nullptr);
}

eng::Routine FadeOut(eng::Ref<eng::AudioSource> music, const MusicFade& f, eng::Log& log) {
    return FadeOut(std::move(music), f.outStep, f.outWait, f.logs ? &log : nullptr);
}

void LateClipAudio::DestroyVoice(int voice) {
    // A held clip left behind would be started by a later Ready on a voice that is already freed.
    waiting_.erase(voice);
    out_->DestroyVoice(voice);
}

void LateClipAudio::Play(int voice, const eng::ClipRef& clip, bool loop) {
    waiting_.erase(voice);
    // A null clip goes straight to the device, so every held clip is non-null, which Ready relies
    // on when it asks for frames.
    if (!rendered_ && clip && clip->frames() == 0) {
        out_->Stop(voice);  // as a play would end what the voice played before
        waiting_[voice] = {clip, loop};
        return;
    }
    out_->Play(voice, clip, loop);
}

void LateClipAudio::Stop(int voice) {
    waiting_.erase(voice);
    out_->Stop(voice);
}

std::vector<const eng::AudioClip*> LateClipAudio::Waiting() const {
    std::vector<const eng::AudioClip*> v;
    // A clip held by two voices is listed twice.
    for (const auto& [voice, held] : waiting_) v.push_back(held.clip.get());
    return v;
}

void LateClipAudio::Ready(bool all) {
    // Once this is true, Play no longer looks at the frame count and holds nothing back.
    rendered_ = all;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (!all && it->second.clip->frames() == 0) {
            ++it;
            continue;
        }
        out_->Play(it->first, it->second.clip, it->second.loop);
        // Erased only after the play, which still reads the entry; erase hands back the next one,
        // so the walk goes on.
        it = waiting_.erase(it);
    }
}

}  // namespace game
