// The OpenAL output. Voices are virtual: a handle costs nothing until it plays, and only then borrows one
// of a fixed pool of AL sources, so every idle AudioSource of a scene can keep its voice. When all AL
// sources are busy, the oldest non-looping sound (a shot, a hit, a pickup) gives its source up; music and
// the engine hum loop and are kept.
// Only core AL 1.1 and ALC 1.1 are used: the web build's OpenAL has no extensions.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "backend/audio_openal.h"

namespace eng {

namespace {

constexpr int kPoolSize = 32;
constexpr int kIndexBits = 12;  // handle = generation << kIndexBits | (index + 1)
constexpr int kMaxVoices = (1 << kIndexBits) - 1;
// The master limiter keeps the sum of the playing sounds' peaks below this, so however many effects
// coincide the mix never clips; one sound alone plays at its own level.
constexpr float kCeiling = 0.8f;

struct Voice {
    uint32_t generation = 0;
    bool alive = false;
    int slot = -1;  // the pool slot it borrows while it plays, or -1
    float gain = 1;
    float pitch = 1;
};

struct Slot {
    ALuint source = 0;
    int voice = -1;  // index of the voice holding it, or -1
    bool loop = false;
    uint64_t started = 0;  // play order, to find the oldest
    ALuint buffer = 0;
    float peak = 0;  // of its clip
};

struct CachedBuffer {
    std::weak_ptr<const AudioClip> clip;  // the same address may later hold another clip
    ALuint buffer = 0;
    float peak = 0;
};

class OpenALAudio final : public IAudioDevice {
public:
    static std::unique_ptr<OpenALAudio> Open() {
        ALCdevice* device = alcOpenDevice(nullptr);
        if (!device) return nullptr;
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            if (context) alcDestroyContext(context);
            alcCloseDevice(device);
            return nullptr;
        }
        auto a = std::unique_ptr<OpenALAudio>(new OpenALAudio(device, context));
        if (a->slots_.empty()) return nullptr;  // no source at all: as good as no device
        return a;
    }

    ~OpenALAudio() override {
        alcMakeContextCurrent(context_);
        for (auto& s : slots_) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
        }
        for (auto& [ptr, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    int CreateVoice() override {
        int index;
        if (!freeVoices_.empty()) {
            index = freeVoices_.back();
            freeVoices_.pop_back();
        } else {
            if (static_cast<int>(voices_.size()) >= kMaxVoices) return 0;
            index = static_cast<int>(voices_.size());
            voices_.emplace_back();
        }
        Voice& v = voices_[static_cast<size_t>(index)];
        v.alive = true;
        v.slot = -1;
        v.gain = 1;
        v.pitch = 1;
        return Handle(index);
    }

    void DestroyVoice(int handle) override {
        Voice* v = Find(handle);
        if (!v) return;
        Release(*v);
        v->alive = false;
        ++v->generation;
        freeVoices_.push_back((handle & kMaxVoices) - 1);
    }

    void Play(int handle, const ClipRef& clip, bool loop) override {
        Voice* v = Find(handle);
        if (!v) return;
        Release(*v);
        if (!clip || clip->frames() == 0 || clip->sampleRate <= 0) return;
        float peak = 0;
        ALuint buffer = BufferOf(clip, peak);
        if (!buffer) return;
        int slot = TakeSlot();
        if (slot < 0) return;
        Slot& s = slots_[static_cast<size_t>(slot)];
        s.voice = static_cast<int>(v - voices_.data());
        s.loop = loop;
        s.started = ++playOrder_;
        s.buffer = buffer;
        s.peak = peak;
        v->slot = slot;
        alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(s.source, AL_GAIN, v->gain);
        alSourcef(s.source, AL_PITCH, v->pitch);
        Limit();  // before it is heard
        alSourcePlay(s.source);
        if (paused_) alSourcePause(s.source);  // it starts when the output resumes
    }

    void Stop(int handle) override {
        if (Voice* v = Find(handle)) Release(*v);
    }

    void SetGain(int handle, float gain) override {
        Voice* v = Find(handle);
        if (!v) return;
        const float was = v->gain;
        v->gain = gain > 0 ? (gain < 1 ? gain : 1) : 0;
        // Sounds set theirs every frame; the web's OpenAL reschedules its source on every call.
        if (v->slot < 0 || v->gain == was) return;
        if (v->gain > was) Limit();
        alSourcef(slots_[static_cast<size_t>(v->slot)].source, AL_GAIN, v->gain);
    }

    void SetPitch(int handle, float pitch) override {
        Voice* v = Find(handle);
        if (!v) return;
        const float was = v->pitch;
        v->pitch = pitch > 0.01f ? pitch : 0.01f;
        if (v->slot >= 0 && v->pitch != was) alSourcef(slots_[static_cast<size_t>(v->slot)].source, AL_PITCH, v->pitch);
    }

    bool IsPlaying(int handle) override {
        Voice* v = Find(handle);
        return v && v->slot >= 0 && Busy(slots_[static_cast<size_t>(v->slot)]);
    }

    // Called once a frame: also where the limiter lets go again after loud moments end.
    void SetListenerGain(float gain) override {
        listenerGain_ = gain > 0 ? gain : 0;
        Limit();
    }

    void SetPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        for (auto& s : slots_) {
            if (s.voice < 0) continue;
            ALint state = State(s);
            if (paused && state == AL_PLAYING) alSourcePause(s.source);
            else if (!paused && state == AL_PAUSED) alSourcePlay(s.source);
        }
    }

private:
    OpenALAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        voices_.reserve(256);
        freeVoices_.reserve(256);
        for (int i = 0; i < kPoolSize; ++i) {
            ALuint src = 0;
            alGetError();
            alGenSources(1, &src);
            if (alGetError() != AL_NO_ERROR) break;  // the device gives fewer: make do
            // A side view: no positions, every sound at the listener.
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(src, AL_POSITION, 0, 0, 0);
            alSourcef(src, AL_ROLLOFF_FACTOR, 0);
            slots_.push_back(Slot{src});
        }
        alListenerf(AL_GAIN, listenerGain_);
    }

    // Master gain: the listener's volume, lowered while the playing sounds' peaks add up past the ceiling.
    void Limit() {
        float sum = 0;
        for (const Slot& s : slots_)
            if (s.voice >= 0 && Busy(s)) sum += s.peak * voices_[static_cast<size_t>(s.voice)].gain;
        const float master = listenerGain_ * (sum > kCeiling ? kCeiling / sum : 1);
        if (master == appliedGain_) return;
        appliedGain_ = master;
        alListenerf(AL_GAIN, master);
    }

    int Handle(int index) const {
        uint32_t gen = voices_[static_cast<size_t>(index)].generation & ((1u << (31 - kIndexBits)) - 1);
        return static_cast<int>(gen << kIndexBits) | (index + 1);
    }

    Voice* Find(int handle) {
        if (handle <= 0) return nullptr;
        int index = (handle & kMaxVoices) - 1;
        if (index < 0 || index >= static_cast<int>(voices_.size())) return nullptr;
        Voice& v = voices_[static_cast<size_t>(index)];
        if (!v.alive || Handle(index) != handle) return nullptr;
        return &v;
    }

    ALint State(const Slot& s) const {
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        return state;
    }
    bool Busy(const Slot& s) const {
        ALint state = State(s);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    // Gives the voice's AL source back to the pool, silenced.
    void Release(Voice& v) {
        if (v.slot < 0) return;
        Slot& s = slots_[static_cast<size_t>(v.slot)];
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        s.voice = -1;
        s.buffer = 0;
        v.slot = -1;
    }

    // A free AL source: an unused one, else one whose sound has ended, else the oldest non-looping one.
    int TakeSlot() {
        int oldest = -1;
        for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
            Slot& s = slots_[static_cast<size_t>(i)];
            if (s.voice < 0) return i;
            if (!Busy(s)) {
                Release(voices_[static_cast<size_t>(s.voice)]);
                return i;
            }
            if (!s.loop && (oldest < 0 || s.started < slots_[static_cast<size_t>(oldest)].started)) oldest = i;
        }
        if (oldest >= 0) Release(voices_[static_cast<size_t>(slots_[static_cast<size_t>(oldest)].voice)]);
        return oldest;
    }

    ALuint BufferOf(const ClipRef& clip, float& peak) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end()) {
            peak = it->second.peak;
            if (!it->second.clip.expired()) return it->second.buffer;
            // The clip that was cached here is gone: its buffer must leave every source before deletion.
            for (auto& s : slots_)
                if (s.voice >= 0 && s.buffer == it->second.buffer) Release(voices_[static_cast<size_t>(s.voice)]);
            alDeleteBuffers(1, &it->second.buffer);
            buffers_.erase(it);
        }
        // The game's clips come packed; one still in floats is packed here, into a copy freed after the upload.
        const std::vector<int16_t>* pcm = &clip->pcm;
        std::vector<int16_t> converted;
        peak = clip->peak;
        if (pcm->empty()) {
            AudioClip copy;
            copy.samples = clip->samples;
            copy.Pack();
            converted = std::move(copy.pcm);
            peak = copy.peak;
            pcm = &converted;
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, AL_FORMAT_MONO16, pcm->data(), static_cast<ALsizei>(pcm->size() * sizeof(int16_t)),
                     clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers_[clip.get()] = CachedBuffer{clip, buffer, peak};
        return buffer;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Slot> slots_;
    std::vector<Voice> voices_;
    std::vector<int> freeVoices_;
    std::unordered_map<const AudioClip*, CachedBuffer> buffers_;
    uint64_t playOrder_ = 0;
    float listenerGain_ = 1;
    float appliedGain_ = 1;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<IAudioDevice> MakeOpenALAudio() { return OpenALAudio::Open(); }

}  // namespace eng
