// AudioSource keeps its play state from real time whatever the device does; the device only hears about
// the changes. The last test plays through the real OpenAL output into OpenAL Soft's wave writer.
#include "backend/audio_openal.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "assets/art.h"
#include "assets/sounds.h"
#include "scenes/game_scenes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using eng::AudioSource;
using eng::ClipRef;

// A clip of `seconds` of a quiet tone at a low rate: lengths are all the state machine cares about.
ClipRef Tone(float seconds, int rate = 100, float hz = 5) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = "tone";
    c->sampleRate = rate;
    c->samples.resize(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return c;
}

// Records every call; a voice "plays" from Play until Stop or until the test calls Finish.
class FakeDevice final : public eng::IAudioDevice {
public:
    struct Call {
        std::string op;
        int voice;
        float value;
        const eng::AudioClip* clip;
        bool loop;
    };
    std::vector<Call> calls;
    std::set<int> live, playing;
    int next = 100;

    bool noVoices = false;  // an output with none left to give
    int CreateVoice() override {
        if (noVoices) return 0;
        live.insert(++next);
        calls.push_back({"create", next, 0, nullptr, false});
        return next;
    }
    void DestroyVoice(int v) override {
        EXPECT_EQ(live.erase(v), 1u) << "voice " << v << " destroyed twice or never made";
        playing.erase(v);
        calls.push_back({"destroy", v, 0, nullptr, false});
    }
    void Play(int v, const ClipRef& c, bool loop) override {
        EXPECT_TRUE(live.count(v)) << "play on a dead voice";
        playing.insert(v);
        calls.push_back({"play", v, 0, c.get(), loop});
    }
    void Stop(int v) override {
        playing.erase(v);
        calls.push_back({"stop", v, 0, nullptr, false});
    }
    void SetGain(int v, float g) override { calls.push_back({"gain", v, g, nullptr, false}); }
    void SetPitch(int v, float p) override { calls.push_back({"pitch", v, p, nullptr, false}); }
    bool IsPlaying(int v) override { return playing.count(v) != 0; }
    void SetListenerGain(float) override {}
    void SetPaused(bool) override {}

    void Finish(int v) { playing.erase(v); }
    std::vector<Call> Take(const std::string& op) {
        std::vector<Call> out;
        for (auto& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    float LastValue(const std::string& op, int v) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == op && it->voice == v) return it->value;
        return std::numeric_limits<float>::quiet_NaN();
    }
};

// Clips are held as 16-bit: packing keeps the length and the limiter's peak, and frees the floats.
TEST(AudioClip, PackConvertsClampsAndFreesTheFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> in;
        std::vector<int16_t> pcm;
        float peak;
    } cases[] = {
        {{0.5f, -0.25f, 0, 1, -1}, {16383, -8191, 0, 32767, -32767}, 1},
        {{1.5f, -2, nan, 0.25f}, {32767, -32767, 0, 8191}, 1},  // out of range clamps, NaN is silence
        {{nan, -0.4f, 0.3f}, {0, -13106, 9830}, 0.4f},
    };
    for (const Case& c : cases) {
        eng::AudioClip clip;
        clip.sampleRate = 4;
        clip.samples = c.in;
        const float length = clip.Length();
        clip.Pack();
        EXPECT_EQ(clip.pcm, c.pcm);
        EXPECT_FLOAT_EQ(clip.peak, c.peak);
        EXPECT_FLOAT_EQ(clip.Length(), length);
        EXPECT_EQ(clip.samples.capacity(), 0u);
        for (size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(eng::ToPcm16(c.in[i]), c.pcm[i]);
    }
}

// Every clip of the game comes packed, so none holds its floats for the whole run.
TEST(AudioClip, TheGamesClipsAreHeldAs16Bit) {
    for (const auto& c : game::GetSounds().all) {
        EXPECT_TRUE(c->samples.empty()) << c->name;
        EXPECT_FALSE(c->pcm.empty()) << c->name;
        EXPECT_GT(c->peak, 0.5f) << c->name;
        EXPECT_LE(c->peak, 1.0f) << c->name;
    }
}

TEST(AudioSource, NonLoopingClipEndsAfterItsLengthInRealTimeOnAnyDevice) {
    struct Case {
        const char* device;
        float pitch;
        double ends;  // seconds after the first sync
    };
    const Case cases[] = {{"null", 1, 1.0}, {"fake", 1, 1.0}, {"null", 2, 0.5}, {"fake", 0.5f, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " pitch " + std::to_string(c.pitch));
        auto nullDev = eng::MakeNullAudio();
        FakeDevice fake;
        eng::IAudioDevice& dev = std::string(c.device) == "null" ? *nullDev : static_cast<eng::IAudioDevice&>(fake);
        AudioSource s;
        s.clip = Tone(1.0f);
        s.pitch = c.pitch;
        s.Sync(dev, 5.0);
        EXPECT_FALSE(s.isPlaying());
        s.Play();
        EXPECT_TRUE(s.isPlaying()) << "playing from the call, before the device hears of it";
        // Frames of 1/60 s from t = 5: the clip counts from the sync that starts it.
        double t = 5.0;
        for (; t < 5.0 + c.ends - 0.02; t += 1.0 / 60) {
            s.Sync(dev, t);
            ASSERT_TRUE(s.isPlaying()) << "stopped early at +" << (t - 5.0);
        }
        s.Sync(dev, 5.0 + c.ends + 0.001);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.playCount(), 1);
    }
}

TEST(AudioSource, LoopPlaysUntilStoppedAndTheStopReachesTheDeviceOnce) {
    FakeDevice dev;
    AudioSource s;
    auto clip = Tone(0.5f);
    s.clip = clip;
    s.loop = true;
    s.Play();
    for (double t = 0; t < 10; t += 0.25) s.Sync(dev, t);
    EXPECT_TRUE(s.isPlaying());
    auto plays = dev.Take("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].clip, clip.get());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    s.Sync(dev, 10);
    s.Sync(dev, 10.1);
    EXPECT_EQ(dev.Take("stop").size(), 1u);
    EXPECT_TRUE(dev.playing.empty());
    // Stop before the first sync never starts the voice at all.
    FakeDevice dev2;
    AudioSource quick;
    quick.clip = clip;
    quick.Play();
    quick.Stop();
    quick.Sync(dev2, 0);
    EXPECT_TRUE(dev2.Take("play").empty());
}

// A loop that got no voice (the output had none to give) is passed over frame after frame; the public fields
// written meanwhile still count: a loop switched off ends once the clip's length has passed.
TEST(AudioSource, ALoopPassedOverWithNoVoiceStillHearsItsFields) {
    FakeDevice dev;
    dev.noVoices = true;
    AudioSource s;
    s.clip = Tone(0.5f);
    s.loop = true;
    s.Play();
    for (double t = 0; t < 2; t += 0.25) s.Sync(dev, t);
    EXPECT_TRUE(s.isPlaying());
    s.volume = 5;
    s.Sync(dev, 2);
    EXPECT_FLOAT_EQ(s.volume, 1);
    s.loop = false;
    s.Sync(dev, 2.1);
    EXPECT_FALSE(s.isPlaying());
}

// The engine's sound pass passes over sources with nothing to push; whatever game code does to one between
// frames still reaches the device as if every source were synced every frame.
TEST(AudioSource, TheFramesSoundPassStillHearsTheSourcesItPassesOver) {
    FakeDevice dev;  // outlives the engine: the sources let go of their voices on it
    eng::ProfileStore store(":memory:");
    eng::StandInAdService ads;
    eng::Engine engine(eng::EngineConfig{}, store, ads);
    engine.log.echo = false;
    engine.audio = &dev;
    eng::Engine::RegisterScene("SoundPass", [&](eng::Scene& s) {
        for (const char* name : {"a", "b", "c"}) s.Create(name)->AddComponent<AudioSource>()->clip = Tone(0.5f);
    });
    engine.LoadScene("SoundPass");
    std::vector<AudioSource*> src;
    for (const char* name : {"a", "b", "c"}) src.push_back(engine.scene()->Find(name)->GetComponent<AudioSource>());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    };
    frames(3);

    // Played out of the sources' order: the voices still go out in it.
    src[2]->Play();
    src[1]->Play();
    frames(1);
    auto plays = dev.Take("play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, src[1]->clip.get());
    EXPECT_EQ(plays[1].clip, src[2]->clip.get());

    // A field written on an idle source is heard: clamped at the next frame.
    frames(60);
    src[0]->volume = 5;
    frames(1);
    EXPECT_FLOAT_EQ(src[0]->volume, 1);

    // A loop that got no voice is passed over; switched off, it reads as ended at once once its clip's
    // length has passed since it started, as of the last frame.
    dev.noVoices = true;
    src[0]->loop = true;
    src[0]->Play();
    frames(60);
    EXPECT_TRUE(src[0]->isPlaying());
    src[0]->loop = false;
    EXPECT_FALSE(src[0]->isPlaying());

    // Played on awake after it joined: started at the next frame, once.
    src[1]->playOnAwake = true;
    frames(2);
    EXPECT_EQ(src[1]->playCount(), 2);
    EXPECT_FALSE(src[1]->playOnAwake);
}

TEST(AudioSource, PlayRestartsFromTheStartOnTheSameVoice) {
    FakeDevice dev;
    AudioSource s;
    s.clip = Tone(1.0f);
    s.Play();
    s.Sync(dev, 0);
    s.Sync(dev, 0.6);
    s.Play();
    s.Sync(dev, 0.7);
    s.Sync(dev, 1.5);
    EXPECT_TRUE(s.isPlaying()) << "the restart at 0.7 runs to 1.7";
    s.Sync(dev, 1.71);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(dev.Take("create").size(), 1u);
    auto plays = dev.Take("play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].voice, plays[1].voice);
    EXPECT_EQ(s.playCount(), 2);
}

TEST(AudioSource, OneShotsPlayOnTheirOwnVoicesAndAreFreedWhenDone) {
    FakeDevice dev;
    AudioSource s;
    s.clip = Tone(1.0f);
    s.SetVolume(0.5f);
    s.pitch = 1.2f;
    auto ping = Tone(0.2f);
    s.PlayOneShot(ping);
    s.PlayOneShot(ping);
    EXPECT_FALSE(s.isPlaying()) << "one-shots are not the source's own play state";
    EXPECT_EQ(s.playCount(), 2);
    s.Sync(dev, 0);
    auto plays = dev.Take("play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[0].voice, plays[1].voice);
    for (auto& p : plays) {
        EXPECT_EQ(p.clip, ping.get());
        EXPECT_FALSE(p.loop);
        EXPECT_FLOAT_EQ(dev.LastValue("gain", p.voice), 0.5f);
        EXPECT_FLOAT_EQ(dev.LastValue("pitch", p.voice), 1.2f);
    }
    // The main clip plays over them on a third voice.
    s.Play();
    s.Sync(dev, 0.05);
    EXPECT_EQ(dev.live.size(), 3u);
    dev.Finish(plays[0].voice);
    s.Sync(dev, 0.1);
    EXPECT_EQ(dev.live.count(plays[0].voice), 0u);
    EXPECT_EQ(dev.live.count(plays[1].voice), 1u);
    dev.Finish(plays[1].voice);
    s.Sync(dev, 0.2);
    EXPECT_EQ(dev.live.size(), 1u) << "only the main voice is kept";
    // A null clip counts as a call and plays nothing.
    s.PlayOneShot(nullptr);
    s.Sync(dev, 0.3);
    EXPECT_EQ(dev.live.size(), 1u);
    EXPECT_EQ(s.playCount(), 4);
}

TEST(AudioSource, VolumeIsClampedAndGainAndPitchArePushedWhilePlaying) {
    FakeDevice dev;  // the device outlives its sources
    AudioSource s;
    const std::pair<float, float> sets[] = {{1.5f, 1}, {-0.2f, 0}, {0.3f, 0.3f}};
    for (auto [in, out] : sets) {
        s.SetVolume(in);
        EXPECT_FLOAT_EQ(s.volume, out) << in;
    }
    s.clip = Tone(5.0f);
    s.Play();
    s.Sync(dev, 0);
    const int v = dev.Take("play").at(0).voice;
    EXPECT_FLOAT_EQ(dev.LastValue("gain", v), 0.3f);
    EXPECT_FLOAT_EQ(dev.LastValue("pitch", v), 1.0f);
    // Written directly, past the setter.
    const std::pair<float, float> writes[] = {
        {4, 1}, {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.7f, 0.7f}};
    double t = 0.1;
    for (auto [in, out] : writes) {
        s.volume = in;
        s.Sync(dev, t += 0.1);
        EXPECT_FLOAT_EQ(dev.LastValue("gain", v), out) << in;
        EXPECT_FLOAT_EQ(s.volume, out) << in;
    }
    s.pitch = 1.44f;
    s.Sync(dev, t += 0.1);
    EXPECT_FLOAT_EQ(dev.LastValue("pitch", v), 1.44f);
    s.pitch = 0;  // never a pitch the device refuses, and the clip still ends
    s.Sync(dev, t += 0.1);
    EXPECT_GT(dev.LastValue("pitch", v), 0.0f);
}

// A source that holds a voice but plays nothing (ended by itself, or stopped and the stop pushed) costs the
// device nothing frame after frame, yet still hears of a new play, a stop, a one-shot or a bad volume.
TEST(AudioSource, AnIdleSourceWithAVoicePushesNothingUntilItChanges) {
    FakeDevice dev;
    AudioSource s;
    s.clip = Tone(0.5f);
    s.Play();
    s.Sync(dev, 0);
    const int v = dev.Take("play").at(0).voice;
    double t = 0;
    auto idleFrames = [&](const char* why) {
        const size_t before = dev.calls.size();
        for (int i = 0; i < 30; ++i) s.Sync(dev, t += 1.0 / 60);
        EXPECT_EQ(dev.calls.size(), before) << why;
        EXPECT_FALSE(s.isPlaying()) << why;
    };
    s.Sync(dev, t = 0.6);  // the clip has ended by itself: nothing to push
    EXPECT_TRUE(dev.Take("stop").empty());
    idleFrames("ended by itself");

    s.volume = 3;  // written past the setter while idle
    s.Sync(dev, t += 0.01);
    EXPECT_FLOAT_EQ(s.volume, 1);

    s.Play();
    s.Sync(dev, t += 0.01);
    EXPECT_EQ(dev.Take("play").size(), 2u);
    EXPECT_EQ(dev.Take("create").size(), 1u) << "the replay reuses the voice";
    s.Stop();
    s.Sync(dev, t += 0.01);
    ASSERT_EQ(dev.Take("stop").size(), 1u);
    EXPECT_EQ(dev.Take("stop")[0].voice, v);
    idleFrames("stopped");

    s.PlayOneShot(Tone(0.2f));
    s.Sync(dev, t += 0.01);
    EXPECT_EQ(dev.Take("create").size(), 2u) << "the one-shot gets its own voice";
    dev.Finish(dev.Take("create").back().voice);
    s.Sync(dev, t += 0.01);
    EXPECT_EQ(dev.Take("destroy").size(), 1u) << "and frees it once done";
    idleFrames("after the one-shot");

    FakeDevice other;  // a new output while idle: the old one's voice goes
    s.Sync(other, t += 0.01);
    EXPECT_EQ(dev.Take("destroy").size(), 2u);
    EXPECT_TRUE(dev.live.empty());
}

TEST(AudioSource, PlayOnAwakeStartsAtTheFirstSyncOnly) {
    FakeDevice dev;
    AudioSource s;
    s.clip = Tone(0.5f);
    s.playOnAwake = true;
    s.Sync(dev, 0);
    EXPECT_TRUE(s.isPlaying());
    s.Sync(dev, 0.6);
    s.Sync(dev, 0.7);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(dev.Take("play").size(), 1u);
}

TEST(AudioSource, DestructionFreesEveryVoiceOnTheLastDevice) {
    FakeDevice dev;
    {
        AudioSource s;
        s.clip = Tone(1.0f);
        s.loop = true;
        s.Play();
        s.PlayOneShot(Tone(0.5f));
        s.PlayOneShot(Tone(0.5f));
        s.Sync(dev, 0);
        EXPECT_EQ(dev.live.size(), 3u);
    }
    EXPECT_TRUE(dev.live.empty());
    EXPECT_TRUE(dev.playing.empty());
    // The same on the null device, and with a one-shot still pending: nothing to free, nothing to crash.
    auto null = eng::MakeNullAudio();
    {
        AudioSource s;
        s.clip = Tone(1.0f);
        s.Play();
        s.Sync(*null, 0);
        s.PlayOneShot(s.clip);
    }
    AudioSource never;  // never synced: no device to talk to
    never.Play();
}

// ---- The real output --------------------------------------------------------------------------------

struct Wav {
    int channels = 0, rate = 0;
    std::vector<float> samples;  // interleaved
};

bool ReadWav(const std::string& path, Wav& w) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return false;
    auto u16 = [&](size_t o) {
        uint16_t v;
        std::memcpy(&v, &d[o], 2);
        return v;
    };
    auto u32 = [&](size_t o) {
        uint32_t v;
        std::memcpy(&v, &d[o], 4);
        return v;
    };
    int format = 0, bits = 0;
    for (size_t p = 12; p + 8 <= d.size();) {
        uint32_t len = u32(p + 4);
        if (std::memcmp(&d[p], "fmt ", 4) == 0 && p + 24 <= d.size()) {
            format = u16(p + 8);
            w.channels = u16(p + 10);
            w.rate = static_cast<int>(u32(p + 12));
            bits = u16(p + 22);
            if (format == 0xFFFE && p + 34 <= d.size()) format = u16(p + 32);  // the sub-format's tag
        } else if (std::memcmp(&d[p], "data", 4) == 0) {
            size_t end = len == 0 || len == 0xFFFFFFFFu ? d.size() : std::min(d.size(), p + 8 + len);
            for (size_t q = p + 8; bits > 0 && q + static_cast<size_t>(bits / 8) <= end;
                 q += static_cast<size_t>(bits / 8)) {
                if (format == 3 && bits == 32) {
                    float v;
                    std::memcpy(&v, &d[q], 4);
                    w.samples.push_back(v);
                } else if (format == 1 && bits == 16) {
                    int16_t v;
                    std::memcpy(&v, &d[q], 2);
                    w.samples.push_back(static_cast<float>(v) / 32768.0f);
                } else {
                    return false;
                }
            }
        }
        p += 8 + len + (len & 1);
    }
    return w.rate > 0 && w.channels > 0;
}

// RMS of the output between two moments (seconds from the device's opening).
double Rms(const Wav& w, double from, double to) {
    size_t a = static_cast<size_t>(from * w.rate) * static_cast<size_t>(w.channels);
    size_t b = std::min(w.samples.size(), static_cast<size_t>(to * w.rate) * static_cast<size_t>(w.channels));
    double e = 0;
    for (size_t i = a; i < b; ++i) e += static_cast<double>(w.samples[i]) * w.samples[i];
    return b > a ? std::sqrt(e / static_cast<double>(b - a)) : -1;
}

// OpenAL's wave writer in place of a sound card, writing to a file of this process that goes when done.
// The settings are read when OpenAL first initialises: nothing else in this process has opened it.
struct WaveCapture {
    std::string wav, conf;
    explicit WaveCapture(const std::string& name)
        : wav(testing::TempDir() + name + "_" + std::to_string(static_cast<long>(::getpid())) + ".wav"),
          conf(wav + ".conf") {
        {
            std::ofstream c(conf);
            c << "[general]\ndrivers = wave\n[wave]\nfile = " << wav << "\n";
        }
        std::remove(wav.c_str());
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveCapture() {
        std::remove(wav.c_str());
        std::remove(conf.c_str());
    }
    WaveCapture(const WaveCapture&) = delete;
    WaveCapture& operator=(const WaveCapture&) = delete;
};

TEST(OpenALAudio, WaveWriterRecordsPlayPauseResumeAndStop) {
    const WaveCapture capture("tanks_audio");
    const std::string& wav = capture.wav;
    {
        auto dev = eng::MakeOpenALAudio();
        if (!dev) GTEST_SKIP() << "OpenAL opened no device";
        if (!std::ifstream(wav).good()) GTEST_SKIP() << "OpenAL did not pick the wave writer";
        auto start = std::chrono::steady_clock::now();
        auto at = [&](double s) { std::this_thread::sleep_until(start + std::chrono::duration<double>(s)); };
        AudioSource hum;
        hum.clip = Tone(0.5f, 22050, 441);
        hum.loop = true;
        hum.Play();
        hum.Sync(*dev, 0);
        at(0.4);
        dev->SetPaused(true);
        at(0.8);
        dev->SetPaused(false);
        at(1.2);
        hum.Stop();
        hum.Sync(*dev, 1.2);
        at(1.5);
    }
    Wav w;
    ASSERT_TRUE(ReadWav(wav, w)) << wav;
    // The tone (0.5 peak, mono) comes out near 0.2 RMS per channel; 0.1 s margins take up the mixer's
    // latency and a late writer thread.
    EXPECT_GT(Rms(w, 0.1, 0.3), 0.1) << "playing";
    EXPECT_LT(Rms(w, 0.5, 0.7), 0.01) << "paused";
    EXPECT_GT(Rms(w, 0.9, 1.1), 0.1) << "resumed";
    EXPECT_LT(Rms(w, 1.3, 1.45), 0.01) << "stopped";
}

// Every sound of a battle scene started together, again and again: the loudest the game can get. The
// output never reaches full scale.
TEST(OpenALAudio, ABusyBattleNeverReachesFullScale) {
    const WaveCapture capture("tanks_busy");
    const std::string& wav = capture.wav;
    {
        auto dev = eng::MakeOpenALAudio();
        if (!dev) GTEST_SKIP() << "OpenAL opened no device";
        if (!std::ifstream(wav).good()) GTEST_SKIP() << "OpenAL did not pick the wave writer";
        game::RegisterArt(false);
        game::RegisterAllScenes();
        eng::ProfileStore store(":memory:");
        eng::StandInAdService ads;
        eng::EngineConfig cfg;
        eng::Engine engine(cfg, store, ads);
        engine.log.echo = false;
        engine.audio = dev.get();
        engine.LoadScene("Battle");
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 180; ++frame) {
            if (frame % 12 == 0) {
                for (AudioSource* src : engine.scene()->audioSources()) {
                    src->volume = 1;
                    if (src->clip) src->Play();
                }
            }
            engine.Frame(1.0 / 60);
            std::this_thread::sleep_until(start + std::chrono::duration<double>((frame + 1) / 60.0));
        }
    }
    Wav w;
    ASSERT_TRUE(ReadWav(wav, w)) << wav;
    float peak = 0;
    for (float v : w.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f) << "nothing was heard";
    EXPECT_LT(peak, 0.999f) << "the mix reached full scale";
}

}  // namespace
