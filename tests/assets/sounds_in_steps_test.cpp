// The page renders its sounds a part at a time after the first frame: the clips must come out as the
// window's all-at-once start makes them, and a clip played before it is there must still be heard.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/sound_recipes.h"
#include "assets/sounds.h"
#include "platform/context.h"
#include "shell/sound.h"

namespace {

TEST(SoundsInSteps, TinyStepsAskedForFirstGiveTheSameClipsInTheSameObjects) {
    // The reference: every recipe rendered whole, in its own order.
    game::Sounds whole;
    std::vector<game::synth::Recipe> recipes;
    game::synth::AddEffects(whole, recipes);
    game::synth::AddMusic(whole, recipes);
    std::map<std::string, eng::ClipRef> want;
    for (auto& r : recipes) {
        // render does a part of the work at each call and gives a null clip until it is finished,
        // so it is called again until a clip comes out.
        eng::ClipRef c;
        while (!c) c = r.render(r.arg);
        EXPECT_EQ(c->name, r.name);
        want[r.name] = c;
    }

    eng::GameContext context;
    // The guard lives to the end of the test, so the sound calls below run with this context in
    // use.
    eng::GameContext::Use use(context);
    game::SoundsInSteps();
    std::map<std::string, eng::ClipRef> early;  // taken before anything is rendered, as a first scene does
    for (const auto& [name, clip] : want) {
        early[name] = game::FindSound(name);
        ASSERT_TRUE(early[name]) << name;
        EXPECT_EQ(early[name]->frames(), 0u) << name;
    }
    // Plain pointers, kept valid by the references in early.
    const std::vector<const eng::AudioClip*> first = {early["music_menu"].get(), early["click"].get()};
    int calls = 0;
    bool menuBeforeShot = false;
    while (!game::SynthesiseSome(0.01, first)) {
        // SynthesiseSome returns false while work is left. The cap turns a render that never ends
        // into a failure instead of a hang.
        ASSERT_LT(++calls, 100000);
        // The order is seen from outside: between two steps there must be a moment when the menu
        // song has frames and the shot has none.
        if (early["music_menu"]->frames() > 0 && early["shot"]->frames() == 0) menuBeforeShot = true;
    }
    EXPECT_TRUE(menuBeforeShot) << "the clip asked for comes first";
    // If each step finished at least one clip, there could be no more steps than clips.
    EXPECT_GT(calls, static_cast<int>(want.size())) << "a song takes several steps";

    for (const auto& [name, clip] : want) {
        SCOPED_TRACE(name);
        // The same object, not just an equal one: a scene that took its reference early gets the
        // rendered samples without asking again.
        EXPECT_EQ(game::FindSound(name), early[name]);
        EXPECT_EQ(early[name]->sampleRate, clip->sampleRate);
        EXPECT_TRUE(early[name]->samples == clip->samples);
        EXPECT_TRUE(early[name]->pcm == clip->pcm);
        EXPECT_EQ(early[name]->peak, clip->peak);
    }
    EXPECT_EQ(game::GetSounds().musicMenu, early["music_menu"]);
}

// Records what reaches the real output.
class Output final : public eng::IAudioDevice {
public:
    std::vector<std::string> log;
    std::set<int> playing;
    int next = 0;
    // Voices count from 1 in the order they are made, so in the log of the test below "play 1" is
    // m and "play 2" is c.
    int CreateVoice() override { return ++next; }
    void DestroyVoice(int v) override { log.push_back("destroy " + std::to_string(v)); }
    void Play(int v, const eng::ClipRef& c, bool loop) override {
        // Just Stop takes a voice out again, so here a one-shot counts as playing until it is
        // stopped.
        playing.insert(v);
        log.push_back("play " + std::to_string(v) + " " + c->name + (loop ? " loop" : ""));
    }
    void Stop(int v) override {
        playing.erase(v);
        log.push_back("stop " + std::to_string(v));
    }
    void SetGain(int, float) override {}
    void SetPitch(int, float) override {}
    bool IsPlaying(int v) override { return playing.count(v) > 0; }
    void SetListenerGain(float) override {}
    void SetPaused(bool) override {}
};

std::shared_ptr<eng::AudioClip> Clip(const char* name) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    return c;
}

TEST(LateClipAudio, AClipPlayedBeforeItIsRenderedStartsOnceItIsUnlessStoppedOrFreed) {
    auto owned = std::make_unique<Output>();
    // The device is handed over on the next line; this reference stays good as long as late lives.
    Output& out = *owned;
    game::LateClipAudio late(std::move(owned));
    auto music = Clip("music"), click = Clip("click"), stopped = Clip("stopped"), freed = Clip("freed"),
         ready = Clip("ready");
    // One sample is enough to make this clip count as rendered.
    ready->samples = {0.5f};
    const int m = late.CreateVoice(), c = late.CreateVoice(), s = late.CreateVoice(), f = late.CreateVoice(),
              r = late.CreateVoice();
    late.Play(m, music, true);
    late.Play(c, click, false);
    late.Play(s, stopped, false);
    late.Play(f, freed, false);
    late.Play(r, ready, false);  // already there: straight through
    EXPECT_TRUE(late.IsPlaying(c)) << "a waiting one-shot keeps its voice";
    late.Stop(s);
    late.DestroyVoice(f);
    const std::vector<const eng::AudioClip*> waiting = late.Waiting();
    // Compared as sets, since the order of the waiting clips does not matter here.
    EXPECT_EQ((std::set<const eng::AudioClip*>{music.get(), click.get()}),
              (std::set<const eng::AudioClip*>(waiting.begin(), waiting.end())));
    // Drops what the calls so far have logged, the play of ready among it, so the checks below see
    // later plays alone.
    out.log.clear();

    late.Ready(false);  // nothing rendered yet
    EXPECT_TRUE(out.log.empty());
    music->samples = {0.1f, 0.2f};
    // The click is still empty, so it goes on waiting while the music starts, with the loop flag
    // it was played with.
    late.Ready(false);
    EXPECT_EQ(out.log, (std::vector<std::string>{"play 1 music loop"}));
    click->samples = {0.3f};
    // True says that rendering is over. The music appears once in the log, so a clip already
    // started is not started again.
    late.Ready(true);
    EXPECT_EQ(out.log, (std::vector<std::string>{"play 1 music loop", "play 2 click"}));
    EXPECT_TRUE(late.Waiting().empty());

    // Once everything is rendered an empty clip goes straight to the output, which ignores it.
    out.log.clear();
    auto empty = Clip("empty");
    late.Play(c, empty, false);
    EXPECT_EQ(out.log, (std::vector<std::string>{"play 2 empty"}));
}

}  // namespace
