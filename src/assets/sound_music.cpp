// The music: a small step sequencer over synthesised instruments and a drum kit, rendering seamless loops.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/sound_recipes.h"
#include "assets/sound_synth.h"

namespace game::synth {
namespace {

enum class Wave { Sine, Triangle, Square, Pulse, Saw };

// polyBLEP: takes the edge off a naive step so saws and squares don't alias.
float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
float Oscillate(Wave w, float p, float dt) {
    switch (w) {
        case Wave::Sine:
            return SinCycles(p);
        case Wave::Triangle:
            return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw:
            return 2 * p - 1 - Blep(p, dt);
        case Wave::Square:
        case Wave::Pulse: {
            float width = w == Wave::Square ? 0.5f : 0.25f;
            float q = p + (1 - width);
            q -= std::floor(q);
            float v = p < width ? 1.0f : -1.0f;
            return v + Blep(p, dt) - Blep(q, dt);
        }
    }
    return 0;
}

struct Instrument {
    Wave wave = Wave::Square;
    float attack = 0.005f, decay = 0.15f, sustain = 0.6f, release = 0.08f;
    float cutoff = 4000, cutoffEnv = 0, cutoffTau = 0.1f;  // two-pole low-pass, opened on each note
    float vibrato = 0;                                     // depth in semitones, after the first 0.15 s
    float detune = 0;                                      // a second oscillator this many semitones off
    float gain = 1;
};

float MidiHz(int note) { return 440.0f * std::pow(2.0f, (static_cast<float>(note) - 69) / 12.0f); }

// One note, attack to end of release. Envelopes run as per-sample products: this loop is most of the
// music's cost, so the songs render each distinct note once.
Samples RenderNote(const Instrument& ins, float seconds, int midi) {
    const int sr = kMusicRate;
    const float dt = MidiHz(midi) / sr;
    const size_t len = Count(seconds + ins.release, sr);
    const size_t hold = Count(seconds, sr), attack = std::max<size_t>(1, Count(ins.attack, sr));
    const size_t release = std::max<size_t>(1, len - std::min(len, hold));
    const size_t vibStart = Count(0.15, sr);
    const float ratio2 = std::pow(2.0f, ins.detune / 12.0f);
    const float envK = std::exp(-1.0f / (ins.decay * sr)), cutK = std::exp(-1.0f / (ins.cutoffTau * sr));
    const float filterScale = static_cast<float>(kTau) / sr, gain = ins.gain;
    float p1 = 0, p2 = 0.37f, decayTerm = 1, cutTerm = 1, env = 0, relLevel = 0;
    Osc vibOsc;
    OnePole lp1, lp2;
    Samples out(len);
    for (size_t i = 0; i < len; ++i) {
        if (i < hold) {
            if (i < attack) {
                env = static_cast<float>(i) / static_cast<float>(attack);
            } else {
                env = ins.sustain + (1 - ins.sustain) * decayTerm;
                decayTerm *= envK;
            }
            relLevel = env;
        } else {
            env = relLevel * (1 - static_cast<float>(i - hold) / static_cast<float>(release));
        }
        float step = dt;
        if (ins.vibrato > 0 && i > vibStart) step *= 1 + 0.0578f * ins.vibrato * vibOsc.Step(5.5f, sr);
        float x = Oscillate(ins.wave, p1, step);
        p1 += step;
        if (p1 >= 1) p1 -= 1;
        if (ins.detune != 0) {
            float step2 = step * ratio2;
            x = 0.6f * (x + Oscillate(ins.wave, p2, step2));
            p2 += step2;
            if (p2 >= 1) p2 -= 1;
        }
        float a = std::min(1.0f, filterScale * (ins.cutoff + ins.cutoffEnv * cutTerm));
        cutTerm *= cutK;
        x = lp2.Lp(lp1.Lp(x, a), a);
        out[i] = x * env * gain;
    }
    return out;
}

// Adds a sound into a loop buffer; what runs past the end comes round to the start.
void MixInto(Samples& buf, const Samples& sound, size_t start, float gain) {
    const size_t n = buf.size();
    size_t j = start % n;
    for (float v : sound) {
        buf[j] += v * gain;
        if (++j == n) j = 0;
    }
}

enum class Drum { Kick, Snare, Hat, OpenHat };

// A drum sound at full strength; every hit of a kit reuses it, as a drum machine would.
Samples RenderDrum(Drum d, Rng& rng) {
    const int sr = kMusicRate;
    const float len = d == Drum::Kick ? 0.35f : d == Drum::Snare ? 0.22f : d == Drum::Hat ? 0.06f : 0.25f;
    const float tau = d == Drum::Kick ? 0.16f : d == Drum::Snare ? 0.06f : d == Drum::Hat ? 0.018f : 0.08f;
    const float k1 = std::exp(-1.0f / (tau * sr)), k2 = std::exp(-1.0f / (0.03f * sr)),
                k3 = std::exp(-1.0f / (0.04f * sr));
    float e1 = 1, e2 = 1, e3 = 1;
    Osc o;
    OnePole hp1, hp2;
    const float ha = PoleCoef(d == Drum::Snare ? 1200.0f : 6000.0f, sr);
    Samples out(Count(len, sr));
    const size_t m = out.size();
    for (size_t i = 0; i < m; ++i) {
        float x = 0;
        switch (d) {
            case Drum::Kick:  // a sine falling from 158 Hz, with a click that small speakers can still play
                x = o.Step(48 + 110 * e2, sr) * e1 * std::min(1.0f, static_cast<float>(i) * (1000.0f / sr)) +
                    hp1.Hp(rng.Noise(), ha) * e3 * e3 * e3 * e3 * 0.5f;
                break;
            case Drum::Snare:
                x = hp1.Hp(rng.Noise(), ha) * e1 * 0.8f + o.Step(185, sr) * e3 * 0.6f;
                break;
            case Drum::Hat:
            case Drum::OpenHat:
                x = hp2.Hp(hp1.Hp(rng.Noise(), ha), ha) * e1 * 0.5f;
                break;
        }
        e1 *= k1;
        e2 *= k2;
        e3 *= k3;
        out[i] = x * (1 - static_cast<float>(i) / static_cast<float>(m));  // lands on zero
    }
    return out;
}

struct Kit {
    Samples kick, snare, hat, openHat;
    Kit() {
        Rng rng(2024);
        kick = RenderDrum(Drum::Kick, rng);
        snare = RenderDrum(Drum::Snare, rng);
        hat = RenderDrum(Drum::Hat, rng);
        openHat = RenderDrum(Drum::OpenHat, rng);
    }
};

struct Song {
    const char* name;
    float bpm;
    int root;          // midi note of degree 0 of the lead
    const int* scale;  // seven semitone offsets
    int bars;
    std::vector<int> chords;                    // per bar: the scale degree the chord stands on
    std::vector<const char*> lead;              // per bar: degrees of the key ('-' holds, '.' rests); cycles
    const char* bass;                           // degrees above the chord's root, every bar
    std::vector<const char*> kick, snare, hat;  // 'x' hit, 'o' soft, 'O' open hat; cycle over bars
    Instrument leadIns, bassIns, padIns;
    bool pad = false;
    float echo = 0.3f;  // dotted-eighth echo on the lead
    float leadLevel = 0.5f, bassLevel = 0.5f, drumLevel = 0.6f, padLevel = 0.25f;
};

// '0'-'9' are degrees 0-9, 'a'-'e' 10-14; -100 for anything else.
int Degree(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'e') return 10 + (c - 'a');
    return -100;
}
int Semitones(const int* scale, int degree) {
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - oct * 7;
    return scale[d] + 12 * oct;
}

// Places the notes of one 16-step line: each degree runs until the next note or rest.
template <class Fn>
void Line(const char* steps, Fn note) {
    for (int i = 0; i < 16; ++i) {
        int d = Degree(steps[i]);
        if (d == -100) continue;
        int len = 1;
        while (i + len < 16 && steps[i + len] == '-') ++len;
        note(i, len, d);
    }
}

// A song rendered a bar at a time, then mixed: each Step is a small part of the work, so the page can spread
// a song over several tasks; the clip is the same however it is stepped.
class SongRender {
public:
    SongRender(const Song& s, const Kit& kit)
        : s_(s),
          kit_(kit),
          step_(60.0 / s.bpm / 4),
          n_(static_cast<size_t>(std::llround(step_ * 16 * s.bars * kMusicRate))),
          drums_(n_, 0),
          bass_(n_, 0),
          lead_(n_, 0),
          pad_(n_, 0) {}

    // Renders the next bar, or after the last mixes the voices: the clip then, null before.
    eng::ClipRef Step() {
        if (bar_ < s_.bars) {
            Bar(bar_++);
            return nullptr;
        }
        return Mix();
    }

private:
    size_t At(int bar, int st) const {
        return static_cast<size_t>(std::llround((bar * 16 + st) * step_ * kMusicRate)) % n_;
    }

    // Notes by (voice, pitch, steps held): patterns repeat, so most notes come from here.
    void Note(Samples& voice, int id, const Instrument& ins, size_t start, int steps, float gate, int midi,
              float velocity) {
        auto key = std::make_tuple(id, midi, steps);
        auto it = notes_.find(key);
        if (it == notes_.end())
            it = notes_.emplace(key, RenderNote(ins, static_cast<float>(step_) * steps * gate, midi)).first;
        MixInto(voice, it->second, start, velocity);
    }

    void Bar(int bar) {
        const Song& s = s_;
        const int chord = s.chords[static_cast<size_t>(bar) % s.chords.size()];
        Line(s.lead[static_cast<size_t>(bar) % s.lead.size()], [&](int st, int len, int d) {
            Note(lead_, 0, s.leadIns, At(bar, st), len, 0.9f, s.root + Semitones(s.scale, d),
                 st % 4 == 0 ? 1.0f : 0.85f);
        });
        Line(s.bass, [&](int st, int len, int d) {
            Note(bass_, 1, s.bassIns, At(bar, st), len, 0.8f, s.root - 24 + Semitones(s.scale, chord + d),
                 st % 4 == 0 ? 1.0f : 0.8f);
        });
        if (s.pad)
            for (int k = 0; k < 3; ++k)
                Note(pad_, 2, s.padIns, At(bar, 0), 16, 0.96f, s.root - 12 + Semitones(s.scale, chord + 2 * k), 1.0f);
        auto hits = [&](const std::vector<const char*>& pat, const Samples& sound) {
            if (pat.empty()) return;
            const char* p = pat[static_cast<size_t>(bar) % pat.size()];
            for (int st = 0; st < 16; ++st) {
                char c = p[st];
                if (c == 'x') MixInto(drums_, sound, At(bar, st), 1.0f);
                else if (c == 'o') MixInto(drums_, sound, At(bar, st), 0.5f);
                else if (c == 'O') MixInto(drums_, kit_.openHat, At(bar, st), 0.8f);
            }
        };
        hits(s.kick, kit_.kick);
        hits(s.snare, kit_.snare);
        hits(s.hat, kit_.hat);
    }

    eng::ClipRef Mix() {
        const Song& s = s_;
        const int sr = kMusicRate;
        const size_t n = n_;
        // Echo on the lead, round the loop: the second pass settles what the first fed in at the start.
        if (s.echo > 0) {
            const size_t delay = static_cast<size_t>(std::llround(step_ * 3 * sr));
            Samples wet(n, 0);
            OnePole damp;
            const float da = PoleCoef(2500, sr);
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = 0, j = n - delay; i < n; ++i, j = j + 1 == n ? 0 : j + 1)
                    wet[i] = damp.Lp(lead_[j] + wet[j] * s.echo, da);
            for (size_t i = 0; i < n; ++i) lead_[i] += wet[i] * s.echo;
        }
        Samples mix(n);
        for (size_t i = 0; i < n; ++i)
            mix[i] = drums_[i] * s.drumLevel + bass_[i] * s.bassLevel + lead_[i] * s.leadLevel + pad_[i] * s.padLevel;
        // Only the highest peaks (kick on bass) reach the saturator; the rest stays clean.
        Normalise(mix, 1.3f);
        for (float& v : mix) v = SoftClip(v);
        Normalise(mix, 0.8f);
        return MakeClip(s.name, sr, std::move(mix));
    }

    const Song& s_;
    const Kit& kit_;
    double step_;
    size_t n_;
    Samples drums_, bass_, lead_, pad_;
    std::map<std::tuple<int, int, int>, Samples> notes_;
    int bar_ = 0;
};

constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
constexpr int kHarmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};

// The three voices the songs start from; a song may adjust its copies.
Instrument LeadSquare() {
    return {.wave = Wave::Pulse, .decay = 0.12f, .sustain = 0.55f, .cutoff = 2600, .cutoffEnv = 2500,
            .cutoffTau = 0.08f, .vibrato = 0.15f};
}
Instrument BassSaw() {
    return {.wave = Wave::Saw, .attack = 0.003f, .decay = 0.1f, .sustain = 0.5f, .release = 0.04f, .cutoff = 220,
            .cutoffEnv = 1400, .cutoffTau = 0.06f};
}
Instrument PadSaw() {
    return {.wave = Wave::Saw, .attack = 0.35f, .decay = 1.0f, .sustain = 0.8f, .release = 0.4f, .cutoff = 900,
            .detune = 0.08f};
}

std::vector<Song> Songs() {
    std::vector<Song> v;
    {
        Song s{};
        s.name = "music_battle_0";  // A minor, driving
        s.bpm = 140;
        s.root = 69;
        s.scale = kMinor;
        s.bars = 8;
        s.chords = {0, 5, 2, 6};
        s.lead = {"4--4--7-6-4-2-0-", "5--5--9-7-5-3-2-", "6--6--9-7-6-4-2-", "8--8--a-8-6-5-4-",
                  "7---7-9-b-9-7-4-", "9---9-7-5-7-9-a-", "b-9-7-9-b---9-7-", "a-8-6-5-4-5-6-8-"};
        s.bass = "0.0.7.0.0.0.7.4.";
        s.kick = {"x...x...x...x..."};
        s.snare = {"....x.......x...", "....x.......x...", "....x.......x...", "....x.....x.xoxx"};
        s.hat = {"o.x.o.x.o.x.o.xo"};
        s.leadIns = LeadSquare();
        s.bassIns = BassSaw();
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_battle_1";  // D dorian, syncopated and quick
        s.bpm = 152;
        s.root = 62 + 12;
        s.scale = kDorian;
        s.bars = 8;
        s.chords = {0, 3, 6, 0, 0, 3, 4, 6};
        s.lead = {"7--4--7-9--7--4-", "a--7--a-c--a--7-", "8--6--8-a--8--6-", "7-8-9-b-9-8-7-4-",
                  "e---b---9-b-7---", "c---a---7-8-a---", "b---8---6-8-b-d-", "a-9-8-6-8-9-a-b-"};
        s.bass = "0..0..7.0..0.47.";
        s.kick = {"x..x..x...x..x.."};
        s.snare = {"....x.......x..o", "....x.......x...", "....x.......x..o", "....x...o.x.x.xx"};
        s.hat = {"x.x.x.x.x.x.x.xO"};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Square;
        s.leadIns.cutoff = 2000;
        s.bassIns = BassSaw();
        s.leadLevel = 0.42f;
        s.echo = 0.25f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_battle_2";  // E harmonic minor, heavy gallop
        s.bpm = 128;
        s.root = 64;
        s.scale = kHarmonicMinor;
        s.bars = 8;
        s.chords = {0, 5, 3, 4};
        s.lead = {"0-0-2-4-7---4-2-", "5-5-7-9-c---9-7-", "3-3-5-7-a---7-5-", "4-6-8-b-d-b-8-6-",
                  "7---9-b-9-7-4---", "9---c-9-7-5-7---", "a-7-5-3-5-7-a-c-", "b---d-b-8-6-4---"};
        s.bass = "0.000.000.000.00";
        s.kick = {"x..xx...x..xx...", "x..xx...x..xx...", "x..xx...x..xx...", "x..xx...x.xxxxxx"};
        s.snare = {"....x.......x..."};
        s.hat = {"xoxoxoxoxoxoxoxo"};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Saw;
        s.leadIns.cutoff = 1800;
        s.leadIns.detune = 0.1f;
        s.bassIns = BassSaw();
        s.bassIns.cutoffEnv = 900;
        s.leadLevel = 0.4f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_menu";  // C major, slow and soft
        s.bpm = 92;
        s.root = 72;
        s.scale = kMajor;
        s.bars = 4;
        s.chords = {0, 4, 5, 3};
        s.lead = {"4---4-5-4---2---", "1---4---6-4-1---", "0---2---5-4-2---", "3---5---7---5-4-"};
        s.bass = "0.......4...0...";
        s.kick = {"x.......x..x...."};
        s.snare = {"........o......."};
        s.hat = {"..o...o...o...o."};
        s.leadIns.wave = Wave::Triangle;
        s.leadIns.attack = 0.01f;
        s.leadIns.decay = 0.35f;
        s.leadIns.sustain = 0.3f;
        s.leadIns.release = 0.25f;
        s.leadIns.cutoff = 3000;
        s.bassIns.wave = Wave::Sine;
        s.bassIns.decay = 0.4f;
        s.bassIns.sustain = 0.7f;
        s.bassIns.release = 0.15f;
        s.bassIns.cutoff = 1500;
        s.padIns = PadSaw();
        s.pad = true;
        s.echo = 0.4f;
        s.leadLevel = 0.45f;
        s.bassLevel = 0.55f;
        s.drumLevel = 0.28f;
        s.padLevel = 0.22f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_classic";  // G major, square-wave bounce
        s.bpm = 124;
        s.root = 67;
        s.scale = kMajor;
        s.bars = 8;
        s.chords = {0, 3, 4, 0, 5, 3, 4, 0};
        s.lead = {"0-2-4-7-4-2-4---", "5-3-5-7-a-7-5---", "6-4-6-8-b-8-6---", "7---4---2---0---",
                  "9-7-5-7-9-b-9---", "a-9-7-5-3-5-7---", "8-6-4-6-8-9-a-b-", "7---4-2-0-------"};
        s.bass = "0...7...4...7...";
        s.kick = {"x.......x......."};
        s.snare = {"....x.......x..."};
        s.hat = {"..x...x...x...x."};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Square;
        s.leadIns.cutoff = 5000;
        s.leadIns.cutoffEnv = 0;
        s.leadIns.vibrato = 0.1f;
        s.bassIns.wave = Wave::Triangle;
        s.bassIns.sustain = 0.8f;
        s.bassIns.cutoff = 3000;
        s.echo = 0.2f;
        s.leadLevel = 0.38f;
        s.bassLevel = 0.8f;
        s.drumLevel = 0.6f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_coop";  // F major, bright and bouncy
        s.bpm = 132;
        s.root = 65;
        s.scale = kMajor;
        s.bars = 8;
        s.chords = {0, 2, 3, 4};
        s.lead = {"2-4-7-4-2-4-7-9-", "9---6-4-6---4-2-", "7---5-3-5-7-a-7-", "8---6-4-6-8---b-",
                  "9-9-b-9-7---4---", "9-8-6-4-6-8-9---", "a-a-c-a-7---5---", "b-a-8-6-8---b---"};
        s.bass = "0.7.0.7.0.7.0.7.";
        s.kick = {"x...x...x...x..."};
        s.snare = {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x.oo"};
        s.hat = {"..x...x...x...xO"};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Pulse;
        s.leadIns.cutoff = 3500;
        s.bassIns = BassSaw();
        s.bassIns.cutoffEnv = 1000;
        s.padIns = PadSaw();
        s.pad = true;
        s.padLevel = 0.15f;
        s.leadLevel = 0.45f;
        v.push_back(s);
    }
    return v;
}

// What the songs' renders share between their steps: the scores, the drum kit (rendered by whichever song
// comes first) and each song's render under way.
struct MusicWork {
    std::vector<Song> songs = Songs();
    std::unique_ptr<Kit> kit;
    std::vector<std::unique_ptr<SongRender>> renders = std::vector<std::unique_ptr<SongRender>>(songs.size());
};

MusicWork& Work() {
    static MusicWork w;
    return w;
}

eng::ClipRef RenderSongPart(int song) {
    MusicWork& w = Work();
    if (!w.kit) {
        w.kit = std::make_unique<Kit>();
        return nullptr;
    }
    auto& r = w.renders[static_cast<size_t>(song)];
    if (!r) r = std::make_unique<SongRender>(w.songs[static_cast<size_t>(song)], *w.kit);
    eng::ClipRef c = r->Step();
    if (c) r.reset();  // its voices and notes go with it
    return c;
}

}  // namespace

void AddMusic(Sounds& s, std::vector<Recipe>& out) {
    eng::ClipRef* slots[] = {&s.musicBattle[0], &s.musicBattle[1], &s.musicBattle[2],
                             &s.musicMenu,      &s.musicClassic,   &s.musicCoop};
    const std::vector<Song>& songs = Work().songs;
    for (size_t i = 0; i < songs.size(); ++i)
        out.push_back({songs[i].name, slots[i], &RenderSongPart, static_cast<int>(i)});
}

}  // namespace game::synth
