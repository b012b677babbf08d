#pragma once
// A scene: the objects of one screen, its physics world, its camera and its UI. Built by a scene builder
// (src/scenes), run frame by frame by the Engine, thrown away whole when another scene loads.
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace eng {

class ParticleEffect;
class Animator;
class AudioSource;
class IAudioDevice;
class Random;
class WorldText;

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color background = Color::Rgb(0x202830);
};

class SpriteRenderer : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::SpriteRenderer;
    SpriteId sprite = kNoSprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    int order = 0;             // higher draws later (on top)
    bool ySort = false;        // lower on the field draws in front (by the root object's y)
    Vec2 size{0, 0};           // world size; 0 takes the sprite's own size

private:
    friend class Scene;
    friend class GameObject;
    bool visible_ = false;
    uint32_t joinedPass_ = 0;  // the scene's visibility passes before this renderer could take part in one

public:
    // Against the camera as of the last visibility pass. Where nothing is drawn, that pass leaves out the
    // renderers no behaviour hears of, and this works theirs out when asked, from the pass's view.
    bool visible() const;
    Vec2 WorldSizeOf() const;  // before the transform's scale

private:
    // The world box the visibility pass last found, and what it was found from: most of a field never
    // moves, and the box holds until the object is placed anew or shows another picture.
    struct Bounds {
        uint64_t at = 0;  // the scene's transform clock then; 0: none yet
        uint32_t spritesGen = 0;
        SpriteId sprite = kNoSprite;
        Vec2 size{};
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float rx0 = 0, ry0 = 0, rx1 = 0, ry1 = 0;  // about the object's origin
    };
    mutable Bounds bounds_;
    size_t index_ = 0;  // in the scene's list of renderers
};

class Scene {
    friend class SpriteRenderer;

public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    // Unique over the process: what is read once per scene is keyed by it.
    uint64_t serial() const { return serial_; }

    // Makes an empty object (active, at the origin) under `parent` or at the root.
    GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // Builds a fresh copy of a template, named "<template name>(Clone)", at a world position and rotation.
    GameObject* Instantiate(const Template& t, Vec3 pos, Vec3 euler = {}, GameObject* parent = nullptr);
    // Destroys an object and its children at the end of the frame in which `delay` has passed.
    void Destroy(GameObject* obj, float delay = 0);
    // The first active object with this name; null when none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    int CountTag(std::string_view tag) const;  // active objects only
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Room in the scene's lists for `objects` objects and their parts, so growing to that many later asks
    // the heap for nothing.
    void Reserve(std::size_t objects);

    Camera* mainCamera() const;
    struct View {  // what the camera shows, in world units
        float x0, y0, x1, y1;
    };
    uint64_t transformClock() const { return transformClock_; }  // see GameObject::PlacedAt
    // The transform clock when an object that asked for it (GameObject::WatchPlacement) was last placed.
    uint64_t watchedPlacedAt() const { return watchedPlacedAt_; }
    PhysicsWorld& physics() { return physics_; }

    // The frame phases, called by the Engine in this order.
    void RunStarts();
    void RunFixed(float dt);
    void RunUpdates();
    void RunRoutinesAndCalls();
    void RunVisibility(int screenW, int screenH);
    void RunDeferred();  // destroys that fell due; objects created during the frame join
    void BuildDrawList(DrawList& out, int screenW, int screenH);

    // Calls by name queued by Behaviour::Invoke.
    void QueueCall(Behaviour* target, std::string_view method, double due, Arg arg);
    void QueueCall(Behaviour* target, std::function<void(Behaviour&)> fn, double due);
    void CancelCalls(Behaviour* target);
    size_t PendingCalls() const { return calls_.size(); }
    void NoteRoutineStarted() { ++routinesStarted_; }

    // For the engine's bookkeeping of behaviours and renderers.
    void Register(Component* c);
    void Unregister(Component* c);
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Components the engine visits every frame, kept as lists so a frame need not search every object.
    const std::vector<ParticleEffect*>& particleEffects() const { return particles_; }
    // By effect: whether it may have anything to simulate. Set on every Play and when it joins; the frame's
    // effect pass clears it for an idle one, so most pooled effects cost nothing there.
    const std::vector<uint8_t>& effectsAwake() const { return particlesAwake_; }
    void WakeEffect(const ParticleEffect& pe);
    // Advances the awake effects in their order, and lets the idle ones sleep. Only the awake are visited.
    void TickParticles(float dt, Random& rnd, bool drawn);
    const std::vector<Animator*>& animators() const { return animators_; }
    // The animators that tick this frame (enabled, in the hierarchy), in the order of animators(). Most of a
    // battle's are pooled away; the list is found again only when Activity() or the animators changed.
    const std::vector<Animator*>& tickingAnimators() {
        if (tickingSeen_ != Activity() || tickingStale_) FindTickingAnimators();
        return ticking_;
    }
    const std::vector<AudioSource*>& audioSources() const { return audioSources_; }
    // Pushes every source's state to the device, once a frame. Sources with nothing to push are passed over
    // until one is played or stopped, or a source's field is written (SoundWrites()).
    void SyncAudio(IAudioDevice& dev, double realNow);
    double audioNow() const { return audioNow_; }  // realNow of the last sound pass
    void WakeAudio(AudioSource& s);

    // Components attached so far: what was found among the objects holds while this stays.
    uint64_t componentsAttached() const { return componentsAttached_; }
    // Ticks with every change to the shape of the UI's tree: a UI object moved in the tree or given a part.
    // The layout's order holds while this stays.
    uint64_t uiVersion() const { return uiVersion_; }
    void NoteUiChanged() { ++uiVersion_; }
    // A UI object whose rectangle, scale or activation changed: the layout redoes it and what it holds.
    void TouchUi(GameObject& o) {
        UiParts& u = o.uiParts();
        if (u.touched) return;
        u.touched = true;
        uiTouched_.push_back(&o);
    }
    std::vector<GameObject*>& uiTouched() { return uiTouched_; }
    // Every UI canvas of the scene; the UI code keeps them.
    std::vector<Component*> canvases;
    double createdAt = 0;  // game time at load

private:
    friend class GameObject;
    struct Call {
        Ref<Behaviour> target;
        std::string method;                  // a name the target's table lacks (an error when due)
        const std::string* key = nullptr;    // else the table's own copy of the name
        std::function<void(Behaviour&)> fn;  // a typed call: set instead of a name
        double due;
        Arg arg;
        uint64_t seq;
    };
    struct PendingDestroy {
        Ref<GameObject> obj;
        double due;
    };
    void DestroyNow(GameObject* obj);
    void NoteActiveChanged(const GameObject& obj);  // its renderers may wake the visibility pass, or leave it
    // By renderer: kLive, whether it may appear or vanish (its object in the hierarchy, or showing); kHeard,
    // whether a behaviour of its object hears of that.
    static constexpr uint8_t kLive = 1, kHeard = 2;
    void NoteLive(const SpriteRenderer& r) {
        uint8_t& f = rendererLive_[r.index_];
        f = static_cast<uint8_t>((f & kHeard) | (r.gameObject().activeInHierarchy() || r.visible_ ? kLive : 0));
    }
    void NoteHeard(GameObject& obj);  // a behaviour that hears of visibility joined it
    bool VisibleNow(const SpriteRenderer& r) const;
    bool Overlaps(const SpriteRenderer& r, const View& v, uint32_t spritesGen) const;
    static void ResumeRoutinesOf(Behaviour* b, double now, double realNow);
    void Awaken(GameObject* obj);

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> joining_;
    // The behaviours that held routines after the last routine pass, in its order. The next pass visits only
    // them while no routine started and no behaviour left.
    std::vector<Behaviour*> routineOwners_;
    uint64_t routinesStarted_ = 0, routinesSeen_ = 0;
    bool routineOwnersStale_ = true;
    void ResumeAllFrom(size_t i, double now, double realNow);
    // The behaviours whose class has its own Update, or FixedUpdate, in the order of behaviours_.
    std::vector<Behaviour*> updaters_, fixedUpdaters_;
    std::vector<SpriteRenderer*> renderers_;
    // By renderer: whether the visibility pass has anything to do for it. One whose object is out of the
    // hierarchy and that is not showing can neither appear nor vanish, and most of a battle's are pooled.
    std::vector<uint8_t> rendererLive_;
    // By group of 64 renderers: how many are heard of. Where nothing is drawn, a group with none goes by.
    std::vector<uint16_t> heardPerGroup_;
    void CountHeard(size_t i) {
        if (heardPerGroup_.size() <= i / 64) heardPerGroup_.resize(i / 64 + 1);
        ++heardPerGroup_[i / 64];
    }
    uint32_t visPasses_ = 0;
    bool inVisibility_ = false;
    bool lazyVisibility_ = false;  // the last pass left out the renderers no one hears of
    View lastView_{};
    std::vector<ParticleEffect*> particles_;
    std::vector<uint8_t> particlesAwake_;
    std::vector<uint32_t> awakeEffects_;  // the indices flagged in particlesAwake_, ascending
    std::vector<Animator*> animators_;
    void FindTickingAnimators();
    std::vector<Animator*> ticking_;
    uint64_t tickingSeen_ = 0;
    bool tickingStale_ = true;
    std::vector<AudioSource*> audioSources_;
    std::vector<AudioSource*> audioLive_;  // what the next sound pass visits, unless it visits all
    const IAudioDevice* audioDev_ = nullptr;
    uint64_t soundWritesSeen_ = 0;
    double audioNow_ = 0;
    bool audioStale_ = true;     // sources came or went: the next pass visits all
    bool audioUnsorted_ = false;  // woken out of the list's order
    std::vector<WorldText*> worldTexts_;
    std::vector<Call> calls_;
    std::vector<PendingDestroy> destroys_;
    double nextDestroy_ = std::numeric_limits<double>::infinity();  // the soonest due of destroys_
    std::vector<ContactEvent> contacts_;
    std::vector<GameObject*> doomed_;                // marked for freeing at this end of frame
    std::vector<std::unique_ptr<GameObject>> dead_;  // the end of frame's freed objects, kept for its capacity
    std::vector<std::string> spareNames_;            // long names of freed objects, kept for the clones' names
    uint64_t serial_ = 0;
    uint64_t componentsAttached_ = 0;
    uint64_t uiVersion_ = 0;
    std::vector<GameObject*> uiTouched_;
    uint64_t callSeq_ = 0;
    uint64_t transformClock_ = 0;  // ticks with every change of an object's placement (GameObject::PlacedAt)
    uint64_t watchedPlacedAt_ = 0;
    // The start pass has nothing to do while no behaviour joined and Activity() stays as it was then.
    bool startsPending_ = true;
    uint64_t startsSeen_ = 0;
    bool unregisterDirty_ = false;
    PhysicsWorld physics_;
};

inline bool SpriteRenderer::visible() const { return gameObject().scene().VisibleNow(*this); }

}  // namespace eng
