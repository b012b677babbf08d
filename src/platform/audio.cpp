// Audio sources and the null device. A source keeps its own play state from real time, so it reads the
// same whatever the device does (the null device, a stolen voice, a paused output).
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"

namespace eng {

int16_t ToPcm16(float f) {
    if (!(f == f)) f = 0;  // NaN
    f = f > 1 ? 1 : (f < -1 ? -1 : f);
    return static_cast<int16_t>(f * 32767.0f);
}

void AudioClip::Pack() {
    if (samples.empty()) return;
    pcm.resize(samples.size());
    peak = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = ToPcm16(samples[i]);
        const float f = samples[i] == samples[i] ? std::fabs(samples[i]) : 0;
        peak = std::max(peak, f > 1 ? 1 : f);
    }
    std::vector<float>().swap(samples);
}

namespace {

class NullAudio final : public IAudioDevice {
public:
    int CreateVoice() override {
        if (++next_ <= 0) next_ = 1;  // 0 is never a voice, even after wrapping
        return next_;
    }
    void DestroyVoice(int) override {}
    void Play(int, const ClipRef&, bool) override {}
    void Stop(int) override {}
    void SetGain(int, float) override {}
    void SetPitch(int, float) override {}
    bool IsPlaying(int) override { return false; }
    void SetListenerGain(float) override {}
    void SetPaused(bool) override {}

private:
    int next_ = 0;
};

// A pitch of zero or less would never end and OpenAL refuses it.
float SafePitch(float p) { return p > 0.01f ? p : 0.01f; }
float SafeGain(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN reads as silence

}  // namespace

std::unique_ptr<IAudioDevice> MakeNullAudio() { return std::make_unique<NullAudio>(); }

// startedAt_ >= 0 means the main voice was started on the device and we have not stopped it since; a stop
// is pushed only then, so an idle source costs the device nothing.

AudioSource::~AudioSource() {
    if (!dev_) return;
    if (voice_) {
        dev_->Stop(voice_);
        dev_->DestroyVoice(voice_);
    }
    for (int v : oneShotVoices_) {
        dev_->Stop(v);
        dev_->DestroyVoice(v);
    }
}

void AudioSource::Wake() {
    quiet_ = false;
    if (pass_ == kPassParked && owner()) owner()->scene().WakeAudio(*this);
}

void AudioSource::Play() {
    ++playCount_;
    Wake();
    playing_ = clip != nullptr;
    startPending_ = playing_;
}

void AudioSource::Stop() {
    playing_ = false;
    startPending_ = false;
    Wake();
    pendingOneShots_.clear();
    // One-shots stop with their source; the voices are freed by the next Sync.
    if (dev_)
        for (int v : oneShotVoices_) dev_->Stop(v);
}

void AudioSource::PlayOneShot(const ClipRef& c) {
    ++playCount_;
    Wake();
    if (!c) return;
    pendingOneShots_.push_back(c);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (startPending_ || loop) return true;
    if (!clip) return false;
    // Passed over by the scene's sound pass, it was last synced then.
    const double now = pass_ == kPassParked && owner() ? owner()->scene().audioNow() : realNow_;
    return (now - startedAt_) * static_cast<double>(SafePitch(pitch)) < static_cast<double>(clip->Length());
}

void AudioSource::SyncNow(IAudioDevice& dev, double realNow) {
    if (dev_ && dev_ != &dev) {
        // A new output: let go of the old one's voices; a looping source carries on from its start.
        if (voice_) dev_->DestroyVoice(voice_);
        for (int v : oneShotVoices_) dev_->DestroyVoice(v);
        voice_ = 0;
        oneShotVoices_.clear();
        if (playing_ && loop) startPending_ = true;
        startedAt_ = -1;
    }
    dev_ = &dev;
    realNow_ = realNow;
    // Its own writes are no news to the sound pass, which looks at it right after this.
    if (playOnAwake) {
        playOnAwake.SetUnheard(false);
        Play();
    }
    if (!(volume >= 0)) volume.SetUnheard(0);  // written directly, maybe out of range or NaN
    if (volume > 1) volume.SetUnheard(1);
    // Silent and holding no voice (most sources, most frames): nothing to push.
    if (!playing_ && !startPending_ && !voice_ && oneShotVoices_.empty() && pendingOneShots_.empty()) return;
    const float gain = SafeGain(volume);
    const float p = SafePitch(pitch);

    // A non-looping clip has ended once its length has passed in real time.
    if (playing_ && !startPending_ && !isPlaying()) {
        playing_ = false;
        startedAt_ = -1;  // it stopped by itself: nothing to push
    }

    // Free the one-shot voices that have finished (in place: no allocation).
    oneShotVoices_.erase(std::remove_if(oneShotVoices_.begin(), oneShotVoices_.end(),
                                        [&dev](int v) {
                                            if (dev.IsPlaying(v)) return false;
                                            dev.DestroyVoice(v);
                                            return true;
                                        }),
                         oneShotVoices_.end());

    if (startPending_) {
        startPending_ = false;
        if (!voice_) voice_ = dev.CreateVoice();
        if (voice_) {
            dev.SetGain(voice_, gain);
            dev.SetPitch(voice_, p);
            dev.Play(voice_, clip, loop);
        }
        startedAt_ = realNow;
    } else if (voice_) {
        if (playing_) {
            dev.SetGain(voice_, gain);
            dev.SetPitch(voice_, p);
        } else if (startedAt_ >= 0) {
            dev.Stop(voice_);
            startedAt_ = -1;
        }
    }

    for (const ClipRef& c : pendingOneShots_) {
        int v = dev.CreateVoice();
        if (!v) continue;
        dev.SetGain(v, gain);
        dev.SetPitch(v, p);
        dev.Play(v, c, false);
        oneShotVoices_.push_back(v);
    }
    pendingOneShots_.clear();
}

}  // namespace eng
