#pragma once
// Audio: clips synthesised at start-up, sources with clip, volume, pitch and loop, one listener volume.
// The device is OpenAL in the real build and a null device headless; sources keep their state either way,
// so tests can see what played.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace eng {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1, as made; Pack moves them into pcm
    std::vector<int16_t> pcm;    // mono 16-bit, what the device plays: half the memory of the floats
    float peak = 0;              // of the samples, clamped to -1..1; set by Pack
    size_t frames() const { return pcm.empty() ? samples.size() : pcm.size(); }
    float Length() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0; }
    // Converts the float samples to pcm (NaN as silence, clamped) and frees them.
    void Pack();
};
// The 16-bit sample of one float sample, as the device plays it.
int16_t ToPcm16(float f);
using ClipRef = std::shared_ptr<const AudioClip>;

// The sound output. Voices are small integer handles; 0 is never a voice.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void Play(int voice, const ClipRef& clip, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual bool IsPlaying(int voice) = 0;
    virtual void SetListenerGain(float gain) = 0;
    virtual void SetPaused(bool paused) = 0;  // the whole output, for a hidden tab or a lost focus
};

// Ticks with every change of a source's field that game code writes directly (volume, loop, playOnAwake): the
// frame's sound pass passes over sources with nothing to push, and looks at every one again after such a write.
inline std::atomic<uint64_t> gSoundWrites{0};
inline uint64_t SoundWrites() { return gSoundWrites.load(std::memory_order_relaxed); }

inline void NoteSoundWrite() { gSoundWrites.fetch_add(1, std::memory_order_relaxed); }

// A source's public field, heard on write. Reads as its value.
template <class T>
using SoundField = HeardField<T, &NoteSoundWrite>;

// Null device: silent, keeps nothing; sources track their own play state.
std::unique_ptr<IAudioDevice> MakeNullAudio();

class AudioSource : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::AudioSource;
    ~AudioSource() override;
    ClipRef clip;
    SoundField<float> volume = 1;  // clamped to 0..1 on every set
    float pitch = 1;
    SoundField<bool> loop = false;
    SoundField<bool> playOnAwake = false;

    void SetVolume(float v) { volume = Clamp01(v); }
    void Play();
    void Stop();
    void PlayOneShot(const ClipRef& c);  // plays over whatever this source is playing
    bool isPlaying() const;
    int playCount() const { return playCount_; }  // how often Play or PlayOneShot ran: for tests

    // Pushes the state to the device; the engine calls it once a frame. Most sources, most frames, have
    // nothing to push (silent with no voice or with its stop already pushed, or looping with no voice on a
    // null device): those cost a few loads here.
    void Sync(IAudioDevice& dev, double realNow) {
        pass_ = kPassVisits;
        if (Parked(dev)) {
            realNow_ = realNow;
            return;
        }
        SyncNow(dev, realNow);
        quiet_ = Quiet();
    }

private:
    friend class Scene;
    // Whether Sync would find nothing to push, as long as no field is written and nothing is played or stopped.
    bool Parked(const IAudioDevice& dev) const {
        return quiet_ && dev_ == &dev && (!playing_ || loop) && !playOnAwake && volume >= 0 && volume <= 1;
    }
    void Wake();  // something to push: the scene's sound pass visits it again
    void SyncNow(IAudioDevice& dev, double realNow);
    // Nothing of its own to push, fields aside: kept from one Sync to the next, and cleared by whatever
    // changes it between them (Play, Stop, PlayOneShot), so the frame's check reads only the public fields.
    bool Quiet() const {
        return !startPending_ && oneShotVoices_.empty() && pendingOneShots_.empty() &&
               (playing_ ? !voice_ : !voice_ || startedAt_ < 0);
    }
    int voice_ = 0;
    std::vector<int> oneShotVoices_;
    IAudioDevice* dev_ = nullptr;
    bool playing_ = false;
    bool startPending_ = false;
    bool quiet_ = false;
    // Where the scene's sound pass keeps it: visited every frame (listed), passed over (parked: its clock is
    // then the scene's), or neither (not in a scene's pass, or synced by hand).
    enum : uint8_t { kPassVisits, kPassListed, kPassParked };
    uint8_t pass_ = kPassVisits;
    uint32_t passIndex_ = 0;  // in the scene's list of sources, as of its last full pass
    double startedAt_ = -1;
    double realNow_ = 0;
    int playCount_ = 0;
    std::vector<ClipRef> pendingOneShots_;
};

// The listener volume of the current game context, shared by every scene of its engine.
struct AudioListener {
    static float Volume();
    static void SetVolume(float v);
};

}  // namespace eng
