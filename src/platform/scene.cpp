#include "platform/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace eng {

Vec2 SpriteRenderer::WorldSizeOf() const {
    if (size.x > 0 || size.y > 0) return size;
    if (sprite == kNoSprite) return {1, 1};
    return Sprites::Info(sprite).WorldSize();
}

namespace {
constexpr size_t kSpareNames = 256;
constexpr size_t kSpareNameLength = 31;
}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    behaviours_.reserve(512);
    updaters_.reserve(256);
    fixedUpdaters_.reserve(64);
    joining_.reserve(128);
    routineOwners_.reserve(128);
    renderers_.reserve(512);
    rendererLive_.reserve(512);
    heardPerGroup_.reserve(512 / 64 + 1);
    calls_.reserve(64);
    destroys_.reserve(64);
    doomed_.reserve(64);
    contacts_.reserve(64);
    // Clone names longer than the short-string buffer take these (and the freed objects' own) instead of
    // the heap; the first shells of a kind would otherwise allocate theirs.
    spareNames_.resize(kSpareNames);
    for (auto& n : spareNames_) n.reserve(kSpareNameLength);
    static uint64_t scenes = 0;
    serial_ = ++scenes;
}

Scene::~Scene() {
    // Routines first: their frames may hold handles into objects.
    for (auto* b : behaviours_) b->routines_.clear();
    for (auto* b : joining_) b->routines_.clear();
    // Children before parents, so no destructor sees a dangling parent.
    while (!objects_.empty()) objects_.pop_back();
}

void Scene::Reserve(std::size_t n) {
    for (auto* v : {&objects_, &dead_}) v->reserve(n);
    doomed_.reserve(n);
    for (auto* v : {&behaviours_, &joining_, &updaters_, &fixedUpdaters_, &routineOwners_}) v->reserve(n);
    renderers_.reserve(n);
    rendererLive_.reserve(n);
    heardPerGroup_.reserve(n / 64 + 1);
    particles_.reserve(n);
    particlesAwake_.reserve(n);
    awakeEffects_.reserve(n);
    animators_.reserve(n);
    ticking_.reserve(n);
    audioSources_.reserve(n);
    audioLive_.reserve(n);
    worldTexts_.reserve(n);
    destroys_.reserve(n);
    spareNames_.reserve(n);
}

GameObject* Scene::Create(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    GameObject* o = objects_.back().get();
    o->index_ = objects_.size() - 1;
    if (parent) o->SetParent(parent);
    return o;
}

GameObject* Scene::Instantiate(const Template& t, Vec3 pos, Vec3 euler, GameObject* parent) {
    // A clone's name outgrows the short-string buffer ("RiffleBullet(Clone)"): it takes the buffer of a
    // freed object's name, so a shell does not go to the heap for it.
    static constexpr std::string_view kClone = "(Clone)";
    std::string name;
    for (size_t i = spareNames_.size(); i-- > 0;)
        if (spareNames_[i].capacity() >= t.name.size() + kClone.size()) {
            name = std::move(spareNames_[i]);
            spareNames_[i] = std::move(spareNames_.back());
            spareNames_.pop_back();
            break;
        }
    name.assign(t.name);
    GameObject* root = Create(std::string(), parent);
    root->name = std::move(name);
    if (t.build) t.build(*root);
    root->name.assign(t.name).append(kClone);
    root->SetPosition(pos);
    root->SetEuler(euler);
    Awaken(root);
    return root;
}

void Scene::Awaken(GameObject* obj) {
    if (!obj->activeInHierarchy()) return;
    // Index loops: Awake may add components and create children.
    for (size_t i = 0; i < obj->components_.size(); ++i)
        if (auto* b = obj->components_[i]->behaviour_; b && !b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
    for (size_t i = 0; i < obj->children_.size(); ++i) Awaken(obj->children_[i]);
}

void Scene::Destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyPending_) return;
    const double due = engine_->time + static_cast<double>(delay);
    destroys_.push_back({Ref<GameObject>(obj), due});
    nextDestroy_ = std::min(nextDestroy_, due);
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag == tag && o->activeInHierarchy()) r.push_back(o.get());
    return r;
}

int Scene::CountTag(std::string_view tag) const {
    int n = 0;
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag == tag && o->activeInHierarchy()) ++n;
    return n;
}

Camera* Scene::mainCamera() const {
    for (auto& o : objects_)
        if (auto* c = o->GetComponent<Camera>(); c && o->activeInHierarchy()) return c;
    return nullptr;
}

void Scene::Register(Component* c) {
    ++componentsAttached_;
    physics_.Register(c);
    switch (c->kind_) {
    case ComponentKind::Behaviour: {
        auto* b = static_cast<Behaviour*>(c);
        joining_.push_back(b);
        GameObject& o = b->gameObject();
        if ((c->hooks_ & kHearsVisibility) && ++o.visibilityListeners_ == 1 && o.rendererCount_ > 0) NoteHeard(o);
        break;
    }
    case ComponentKind::SpriteRenderer: {
        auto* r = static_cast<SpriteRenderer*>(c);
        r->index_ = renderers_.size();
        // One that joins during a pass takes part in it.
        r->joinedPass_ = inVisibility_ ? visPasses_ - 1 : visPasses_;
        renderers_.push_back(r);
        rendererLive_.push_back(r->gameObject().visibilityListeners_ > 0 ? kHeard : 0);
        if (rendererLive_.back() & kHeard) CountHeard(r->index_);
        NoteLive(*r);
        ++r->gameObject().rendererCount_;
        break;
    }
    case ComponentKind::ParticleEffect: {
        auto* pe = static_cast<ParticleEffect*>(c);
        pe->index_ = particles_.size();
        particles_.push_back(pe);
        particlesAwake_.push_back(1);
        if (awakeEffects_.capacity() < particles_.size()) awakeEffects_.reserve(particles_.capacity());
        awakeEffects_.push_back(static_cast<uint32_t>(pe->index_));
        break;
    }
    case ComponentKind::Animator:
        animators_.push_back(static_cast<Animator*>(c));
        tickingStale_ = true;
        break;
    case ComponentKind::AudioSource:
        audioSources_.push_back(static_cast<AudioSource*>(c));
        audioStale_ = true;
        break;
    case ComponentKind::WorldText: worldTexts_.push_back(static_cast<WorldText*>(c)); break;
    case ComponentKind::Canvas: canvases.push_back(c); break;
    default: break;
    }
}

template <class T>
static void EraseValue(std::vector<T*>& v, const void* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

void Scene::Unregister(Component* c) {
    switch (c->kind_) {
    case ComponentKind::Behaviour: {
        auto* b = static_cast<Behaviour*>(c);
        b->routines_.clear();
        routineOwnersStale_ = true;
        EraseValue(behaviours_, b);
        EraseValue(joining_, b);
        if (b->hooks_ & kHasUpdate) EraseValue(updaters_, b);
        if (b->hooks_ & kHasFixedUpdate) EraseValue(fixedUpdaters_, b);
        break;
    }
    case ComponentKind::SpriteRenderer: {
        const size_t i = static_cast<SpriteRenderer*>(c)->index_;
        renderers_.erase(renderers_.begin() + static_cast<std::ptrdiff_t>(i));
        rendererLive_.erase(rendererLive_.begin() + static_cast<std::ptrdiff_t>(i));
        for (size_t k = i; k < renderers_.size(); ++k) renderers_[k]->index_ = k;
        // Those after it moved down one: count their groups again.
        for (size_t g = i / 64; g < heardPerGroup_.size(); ++g) {
            uint16_t n = 0;
            for (size_t k = g * 64; k < std::min(rendererLive_.size(), g * 64 + 64); ++k) n += (rendererLive_[k] & kHeard) != 0;
            heardPerGroup_[g] = n;
        }
        break;
    }
    case ComponentKind::ParticleEffect: {
        const size_t i = static_cast<ParticleEffect*>(c)->index_;
        particles_.erase(particles_.begin() + static_cast<std::ptrdiff_t>(i));
        particlesAwake_.erase(particlesAwake_.begin() + static_cast<std::ptrdiff_t>(i));
        size_t w = 0;
        for (uint32_t k : awakeEffects_)
            if (k != i) awakeEffects_[w++] = k > i ? k - 1 : k;
        awakeEffects_.resize(w);
        for (size_t k = i; k < particles_.size(); ++k) particles_[k]->index_ = k;
        break;
    }
    case ComponentKind::Animator:
        EraseValue(animators_, static_cast<Animator*>(c));
        tickingStale_ = true;
        break;
    case ComponentKind::AudioSource:
        EraseValue(audioSources_, static_cast<AudioSource*>(c));
        audioStale_ = true;
        break;
    case ComponentKind::WorldText: EraseValue(worldTexts_, static_cast<WorldText*>(c)); break;
    case ComponentKind::Canvas: EraseValue(canvases, c); break;
    default: break;
    }
}

void Scene::WakeAudio(AudioSource& s) {
    s.pass_ = AudioSource::kPassListed;
    if (audioStale_) return;  // the next pass visits all
    if (!audioLive_.empty() && audioLive_.back()->passIndex_ > s.passIndex_) audioUnsorted_ = true;
    audioLive_.push_back(&s);
}

void Scene::SyncAudio(IAudioDevice& dev, double realNow) {
    audioNow_ = realNow;
    // Pushes a source's state; whether it has more to push later (else it is passed over until woken).
    auto sync = [&](AudioSource* s) {
        s->Sync(dev, realNow);
        const bool listed = !s->Parked(dev);
        s->pass_ = listed ? AudioSource::kPassListed : AudioSource::kPassParked;
        return listed;
    };
    if (audioStale_ || audioDev_ != &dev || soundWritesSeen_ != SoundWrites()) {
        audioLive_.clear();
        if (audioLive_.capacity() < audioSources_.size()) audioLive_.reserve(audioSources_.size());
        audioStale_ = true;  // a source woken by its own sync (played on awake) is listed by this walk, once
        for (size_t i = 0; i < audioSources_.size(); ++i) {
            AudioSource* s = audioSources_[i];
            const bool listed = sync(s);
            s->passIndex_ = static_cast<uint32_t>(i);
            if (listed) audioLive_.push_back(s);
        }
        audioDev_ = &dev;
        soundWritesSeen_ = SoundWrites();
        audioStale_ = audioUnsorted_ = false;
        return;
    }
    // In the order of the sources, as a pass over all of them would go: the device hands out voices in turn.
    if (audioUnsorted_)
        std::sort(audioLive_.begin(), audioLive_.end(),
                  [](const AudioSource* a, const AudioSource* b) { return a->passIndex_ < b->passIndex_; });
    audioUnsorted_ = false;
    size_t w = 0;
    for (size_t r = 0; r < audioLive_.size(); ++r)
        if (sync(audioLive_[r])) audioLive_[w++] = audioLive_[r];
    audioLive_.resize(w);
}

void Scene::FindTickingAnimators() {
    ticking_.clear();
    for (Animator* an : animators_)
        if (an->enabled && an->gameObject().activeInHierarchy()) ticking_.push_back(an);
    tickingSeen_ = Activity();
    tickingStale_ = false;
}

// ---- Frame phases ----------------------------------------------------------------------------------

void Scene::RunStarts() {
    // Index loops: Awake and Start may create objects, which join at the end of the frame.
    // Every Awake of the pass runs before any Start: a Start may read what another behaviour's Awake set.
    // The second loop has work only if one is waiting to start or game code ran in the first (and may have
    // switched on anything); most frames neither.
    // Nothing can need an Awake, a Start, an OnEnable or an OnDisable unless a behaviour joined or something
    // was switched on or off since the last pass (what that pass itself switched ticked the clock after it).
    if (!startsPending_ && Activity() == startsSeen_) return;
    startsPending_ = false;
    startsSeen_ = Activity();
    bool starts = false;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        bool active = b->ActiveAndEnabled();
        if (active && !b->started_) starts = true;
        if (active && !b->awoken_) {
            b->awoken_ = true;
            b->Awake();
            starts = true;
        }
        if (active != b->wasActive_) {
            b->wasActive_ = active;
            if (active) b->OnEnable();
            else if (b->started_) b->OnDisable();
            starts = true;
        }
    }
    for (size_t i = 0; starts && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->started_ || !b->ActiveAndEnabled()) continue;
        if (!b->awoken_) {  // switched on by another's Awake after its turn in the first loop
            b->awoken_ = true;
            b->Awake();
        }
        b->started_ = true;
        b->Start();
    }
}

void Scene::RunFixed(float dt) {
    for (size_t i = 0; i < fixedUpdaters_.size(); ++i) {
        Behaviour* b = fixedUpdaters_[i];
        if (b->started_ && b->ActiveAndEnabled()) b->FixedUpdate();
    }
    physics_.Sync(*this);
    contacts_.clear();
    physics_.Step(dt, contacts_);
    physics_.WriteBack();
    // Handed out after the step: handlers may create and destroy objects.
    for (size_t k = 0; k < contacts_.size(); ++k) {
        const ContactEvent ev = contacts_[k];
        for (int side = 0; side < 2; ++side) {
            GameObject* self = side == 0 ? ev.a.get() : ev.b.get();
            GameObject* other = side == 0 ? ev.b.get() : ev.a.get();
            if (!self || !other || self->destroyPending_ || other->destroyPending_) continue;
            Contact c{Ref<GameObject>(other), other->tag, ev.point};
            // The collider's object and its body's object both hear of it.
            const Ref<GameObject>& also = side == 0 ? ev.aAlso : ev.bAlso;
            GameObject* listeners[2] = {self, also.get()};
            for (GameObject* listener : listeners) {
                if (!listener || listener->destroyPending_) continue;
                for (size_t j = 0; j < listener->components_.size(); ++j) {
                    auto* b = listener->components_[j]->behaviour_;
                    if (!b || !b->ActiveAndEnabled()) continue;
                    if (ev.trigger) b->OnTriggerEnter(c);
                    else b->OnCollisionEnter(c);
                }
            }
        }
    }
}

void Scene::RunUpdates() {
    for (size_t i = 0; i < updaters_.size(); ++i) {
        Behaviour* b = updaters_[i];
        if (b->started_ && b->ActiveAndEnabled()) b->Update();
    }
}

// From the i-th of behaviours_ and then joining_, as one list; those left holding routines join the owners.
void Scene::ResumeAllFrom(size_t i, double now, double realNow) {
    auto resume = [&](Behaviour* b) {
        if (b->routines_.empty()) return;
        ResumeRoutinesOf(b, now, realNow);
        if (!b->routines_.empty()) routineOwners_.push_back(b);
    };
    for (; i < behaviours_.size(); ++i) resume(behaviours_[i]);
    for (size_t j = i - behaviours_.size(); j < joining_.size(); ++j) resume(joining_[j]);
}

void Scene::ResumeRoutinesOf(Behaviour* b, double now, double realNow) {
    auto& rs = b->routines_;
    if (rs.empty()) return;  // most behaviours run none
    const bool active = b->gameObject().activeInHierarchy();
    const uint64_t frame = b->engine().frameCount;
    size_t n = rs.size();  // routines started during this pass wait for the next one
    for (size_t i = 0; i < n && i < rs.size(); ++i) {
        auto* slot = rs[i].get();
        // Nor does one started earlier in this frame (in Start, Update, a click or another routine).
        if (slot->stopped || slot->routine.Done() || !active || slot->frame == frame) continue;
        auto& p = slot->routine.handle.promise();
        bool due = p.kind == WaitKind::NextFrame || p.kind == WaitKind::None ||
                   (p.kind == WaitKind::Scaled && now >= p.wakeAt) ||
                   (p.kind == WaitKind::Realtime && realNow >= p.wakeAt);
        if (!due) continue;
        slot->frame = frame;
        slot->routine.handle.resume();
    }
    rs.erase(std::remove_if(rs.begin(), rs.end(),
                            [](const std::unique_ptr<Behaviour::Slot>& s) {
                                return s->stopped || s->routine.Done();
                            }),
             rs.end());
}

void Scene::RunRoutinesAndCalls() {
    double now = engine_->time, realNow = engine_->realTime;
    RoutineClock::Set(now, realNow);
    // Most behaviours run no routine: the pass visits the few that do, as a pass over every behaviour would.
    const uint64_t started = routinesStarted_;
    if (routineOwnersStale_ || started != routinesSeen_) {
        routineOwners_.clear();
        ResumeAllFrom(0, now, realNow);
    } else {
        size_t w = 0;
        for (size_t r = 0; r < routineOwners_.size(); ++r) {
            Behaviour* b = routineOwners_[r];
            ResumeRoutinesOf(b, now, realNow);
            if (!b->routines_.empty()) routineOwners_[w++] = b;
            if (routinesStarted_ != started) {
                // One started a routine, maybe of a behaviour further on: the rest of the pass visits all.
                auto at = std::find(behaviours_.begin(), behaviours_.end(), b);
                size_t i = static_cast<size_t>(at - behaviours_.begin());
                if (at == behaviours_.end())
                    i = behaviours_.size() + static_cast<size_t>(std::find(joining_.begin(), joining_.end(), b) - joining_.begin());
                ResumeAllFrom(i + 1, now, realNow);
                w = 0;  // found again next frame
                break;
            }
        }
        routineOwners_.resize(w);
    }
    // A routine started during the pass may belong to a behaviour it had gone by.
    routineOwnersStale_ = routinesStarted_ != started;
    routinesSeen_ = routinesStarted_;

    // Delayed calls that fell due, in the order they were queued; calls queued now wait for the next frame.
    static thread_local std::vector<Call> due;
    due.clear();
    size_t w = 0;
    for (size_t r = 0; r < calls_.size(); ++r) {
        if (calls_[r].due <= now) due.push_back(std::move(calls_[r]));
        else {
            if (w != r) calls_[w] = std::move(calls_[r]);
            ++w;
        }
    }
    calls_.resize(w);
    for (auto& c : due)
        if (Behaviour* b = c.target.get(); b && !b->gameObject().destroyPending_) {
            if (c.fn) c.fn(*b);
            else b->CallByName(c.key ? *c.key : c.method, c.arg);
        }
    due.clear();
}

void Scene::QueueCall(Behaviour* target, std::string_view method, double dueAt, Arg arg) {
    // A known name points at the table's copy: a delayed call by name then needs no string of its own.
    const std::string* key = target->Methods().Key(method);
    std::string unknown = key ? std::string() : std::string(method);
    calls_.push_back({Ref<Behaviour>(target), std::move(unknown), key, {}, dueAt, std::move(arg), callSeq_++});
}

void Scene::QueueCall(Behaviour* target, std::function<void(Behaviour&)> fn, double dueAt) {
    calls_.push_back({Ref<Behaviour>(target), {}, nullptr, std::move(fn), dueAt, {}, callSeq_++});
}

void Scene::CancelCalls(Behaviour* target) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [target](const Call& c) { return c.target.get() == target || !c.target; }),
                 calls_.end());
}

namespace {
Scene::View CameraView(const Scene& s, int screenW, int screenH) {
    Camera* cam = s.mainCamera();
    float size = cam ? cam->orthographicSize : 5;
    Vec3 p = cam ? cam->gameObject().position() : Vec3{};
    float aspect = screenH > 0 ? static_cast<float>(screenW) / static_cast<float>(screenH) : 1.0f;
    return {p.x - size * aspect, p.y - size, p.x + size * aspect, p.y + size};
}
void Corners(const GameObject& o, Vec2 size, Vec2 pivot, bool flipX, bool flipY, Vec2 out[4]) {
    Affine m = o.WorldMatrix();
    float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    // Mirroring about the origin keeps the texture's left edge on corner 0, so the picture turns over.
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    out[0] = m.Apply({x0, y0});
    out[1] = m.Apply({x1, y0});
    out[2] = m.Apply({x1, y1});
    out[3] = m.Apply({x0, y1});
}
// Whether none of flags[i..i+8) has every bit of `need`, at a multiple of eight: the pass steps over them.
bool EightWithout(const std::vector<uint8_t>& flags, size_t i, uint8_t need) {
    if ((i & 7) != 0 || i + 8 > flags.size()) return false;
    uint64_t eight;
    std::memcpy(&eight, flags.data() + i, sizeof eight);
    constexpr uint64_t kLowBits = 0x0101010101010101ull;
    if (need & 2) eight &= eight >> 1;  // bit 1 of each byte onto its bit 0
    return (eight & kLowBits) == 0;
}
}  // namespace

bool Scene::Overlaps(const SpriteRenderer& r, const View& v, uint32_t gen) const {
    if (!r.ActiveAndEnabled()) return false;
    SpriteRenderer::Bounds& b = r.bounds_;
    const GameObject& o = r.gameObject();
    if (b.at == 0 || o.PlacedAt() > b.at || b.sprite != r.sprite || !(b.size == r.size) || b.spritesGen != gen) {
        const Affine& m = o.WorldMatrix();
        // The box about the object's origin holds while the turn, scale and picture do: a move only
        // shifts it. Rounding is monotonic, so shifting the extremes gives the extremes of the shifted
        // corners.
        if (b.at == 0 || o.ShapedAt() > b.at || b.sprite != r.sprite || !(b.size == r.size) || b.spritesGen != gen) {
            Vec2 pivot = r.sprite != kNoSprite ? Sprites::Info(r.sprite).def.pivot : Vec2{0.5f, 0.5f};
            Vec2 size = r.WorldSizeOf();
            float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
            float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
            Vec2 c[4] = {m.ApplyDir({x0, y0}), m.ApplyDir({x1, y0}), m.ApplyDir({x1, y1}), m.ApplyDir({x0, y1})};
            b.rx0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), b.rx1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
            b.ry0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), b.ry1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        }
        b.x0 = b.rx0 + m.tx, b.x1 = b.rx1 + m.tx;
        b.y0 = b.ry0 + m.ty, b.y1 = b.ry1 + m.ty;
        b.at = transformClock_;
        b.spritesGen = gen;
        b.sprite = r.sprite;
        b.size = r.size;
    }
    return b.x1 >= v.x0 && b.x0 <= v.x1 && b.y1 >= v.y0 && b.y0 <= v.y1;
}

bool Scene::VisibleNow(const SpriteRenderer& r) const {
    // As the last pass found it: it was in that pass, or it joined after it (and no pass has seen it yet).
    if (!lazyVisibility_ || (rendererLive_[r.index_] & kHeard) || r.joinedPass_ == visPasses_) return r.visible_;
    return Overlaps(r, lastView_, Sprites::Generation());
}

void Scene::NoteHeard(GameObject& obj) {
    for (auto& c : obj.components_)
        if (auto* r = c->kind_ == ComponentKind::SpriteRenderer ? static_cast<SpriteRenderer*>(c.get()) : nullptr;
            r && !(rendererLive_[r->index_] & kHeard)) {
            r->visible_ = VisibleNow(*r);  // what it hears of next is a change from this
            rendererLive_[r->index_] |= kHeard;
            CountHeard(r->index_);
            NoteLive(*r);
        }
}

void Scene::RunVisibility(int screenW, int screenH) {
    View v = CameraView(*this, screenW, screenH);
    lastView_ = v;
    // With nothing to draw, only what a behaviour hears of needs working out now.
    lazyVisibility_ = engine_->renderer == nullptr;
    const uint8_t need = lazyVisibility_ ? kLive | kHeard : kLive;
    ++visPasses_;
    inVisibility_ = true;
    uint32_t gen = Sprites::Generation();
    for (size_t i = 0; i < renderers_.size(); ++i) {
        if (lazyVisibility_ && i % 64 == 0 && (i / 64 >= heardPerGroup_.size() || heardPerGroup_[i / 64] == 0)) {
            i += 63;
            continue;
        }
        // Most renderers are pooled out of the hierarchy, side by side: eight at a time go by at once.
        if (EightWithout(rendererLive_, i, need)) {
            i += 7;
            continue;
        }
        if ((rendererLive_[i] & need) != need) continue;
        SpriteRenderer* r = renderers_[i];
        const bool vis = Overlaps(*r, v, gen);
        // Unchanged: its live mark too, which follows every change of its activation.
        if (vis == r->visible_) continue;
        r->visible_ = vis;
        NoteLive(*r);
        GameObject& o = r->gameObject();
        for (size_t j = 0; j < o.components_.size(); ++j)
            if (auto* b = o.components_[j]->behaviour_) {
                if (vis) b->OnBecameVisible();
                else b->OnBecameInvisible();
                gen = Sprites::Generation();
            }
    }
    inVisibility_ = false;
}

void Scene::WakeEffect(const ParticleEffect& pe) {
    const size_t i = pe.index_;
    if (i >= particles_.size() || particles_[i] != &pe || particlesAwake_[i]) return;
    particlesAwake_[i] = 1;
    const auto k = static_cast<uint32_t>(i);
    awakeEffects_.insert(std::lower_bound(awakeEffects_.begin(), awakeEffects_.end(), k), k);
}

void Scene::TickParticles(float dt, Random& rnd, bool drawn) {
    size_t w = 0;
    for (size_t r = 0; r < awakeEffects_.size(); ++r) {
        const uint32_t i = awakeEffects_[r];
        ParticleEffect* pe = particles_[i];
        if (pe->Idle()) {
            particlesAwake_[i] = 0;
            continue;
        }
        awakeEffects_[w++] = i;
        if (pe->gameObject().activeInHierarchy()) pe->Simulate(dt, rnd, drawn);
    }
    awakeEffects_.resize(w);
}

void Scene::NoteActiveChanged(const GameObject& obj) {
    for (auto& c : obj.components_)
        if (c->kind_ == ComponentKind::SpriteRenderer) NoteLive(*static_cast<SpriteRenderer*>(c.get()));
}

void Scene::DestroyNow(GameObject* obj) {
    if (obj->destroyPending_) return;  // and so is its whole subtree
    obj->destroyPending_ = true;
    NoteActivity();
    doomed_.push_back(obj);
    for (auto* c : obj->children_) DestroyNow(c);
}

void Scene::RunDeferred() {
    double now = engine_->time;
    bool any = false;
    // Timed destroys wait for seconds: most frames none falls due and the list is not walked.
    if (nextDestroy_ <= now) {
        double next = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < destroys_.size();) {
            if (destroys_[i].due <= now) {
                if (GameObject* o = destroys_[i].obj.get()) {
                    DestroyNow(o);
                    any = true;
                }
                destroys_[i] = std::move(destroys_.back());
                destroys_.pop_back();
            } else {
                next = std::min(next, destroys_[i].due);
                ++i;
            }
        }
        nextDestroy_ = next;
    }
    if (any && !doomed_.empty()) {
        // Only the marked objects and those after the first of them are touched: most of a scene stays.
        size_t first = objects_.size();
        for (GameObject* o : doomed_) {
            first = std::min(first, o->index_);
            if (o->parent_ && !o->parent_->destroyPending_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
                o->parent_ = nullptr;
            }
        }
        doomed_.clear();
        std::erase_if(uiTouched_, [](GameObject* o) { return o->destroyPending_; });
        ForgetFreedUI(*this, *engine_);
        // Free the marked objects; the rest keep their order. Children of a freed object are freed too,
        // and none of them points at a freed parent any more once all are gone.
        auto& dead = dead_;
        size_t w = first;
        for (size_t r = first; r < objects_.size(); ++r) {
            if (objects_[r]->destroyPending_) {
                dead.push_back(std::move(objects_[r]));
            } else {
                if (w != r) objects_[w] = std::move(objects_[r]);
                objects_[w]->index_ = w;
                ++w;
            }
        }
        objects_.resize(w);
        for (auto& d : dead) {
            if (d->name.capacity() > std::string().capacity() && spareNames_.size() < kSpareNames)
                spareNames_.push_back(std::move(d->name));
            for (auto& c : d->components_) physics_.Forget(c.get());
            d->children_.clear();
            d->parent_ = nullptr;
        }
        dead.clear();
    }
    if (!joining_.empty()) {
        startsPending_ = true;
        for (auto* b : joining_) {
            behaviours_.push_back(b);
            if (b->hooks_ & kHasUpdate) updaters_.push_back(b);
            if (b->hooks_ & kHasFixedUpdate) fixedUpdaters_.push_back(b);
        }
        joining_.clear();
    }
}

void Scene::BuildDrawList(DrawList& out, int screenW, int screenH) {
    out.Clear();
    out.screenW = screenW;
    out.screenH = screenH;
    Camera* cam = mainCamera();
    if (cam) {
        out.orthoSize = cam->orthographicSize;
        out.cameraPos = cam->gameObject().position().xy();
        out.clear = cam->background;
    }
    View v = CameraView(*this, screenW, screenH);
    struct Keyed {
        int order;
        uint32_t seq;
        DrawItem item;
    };
    static thread_local std::vector<Keyed> items;
    items.clear();
    uint32_t seq = 0;
    for (auto* r : renderers_) {
        if (!VisibleNow(*r) || !r->ActiveAndEnabled()) continue;
        DrawItem it;
        it.quad.sprite = r->sprite;
        it.quad.color = r->color;
        Vec2 pivot = r->sprite != kNoSprite ? Sprites::Info(r->sprite).def.pivot : Vec2{0.5f, 0.5f};
        Corners(r->gameObject(), r->WorldSizeOf(), pivot, r->flipX, r->flipY, it.quad.corner);
        int order = r->order;
        if (r->ySort) {
            const GameObject* root = &r->gameObject();
            while (root->parent()) root = root->parent();
            order += static_cast<int>(-root->localPosition().y * 20.0f) * 10;
        }
        items.push_back({order, seq++, std::move(it)});
    }
    for (ParticleEffect* pe : particles_) {
        if (pe->particles().empty() || !pe->gameObject().activeInHierarchy()) continue;
        Vec2 origin = pe->gameObject().position().xy();
        for (auto& p : pe->particles()) {
            float t = p.life > 0 ? p.age / p.life : 1;
            float s = pe->startSize + (pe->endSize - pe->startSize) * t;
            Vec2 pos = pe->localSpace ? origin + p.pos : p.pos;
            if (pos.x + s < v.x0 || pos.x - s > v.x1 || pos.y + s < v.y0 || pos.y - s > v.y1) continue;
            DrawItem it;
            it.quad.sprite = pe->sprite;
            Color a = pe->startColor, b = pe->endColor;
            it.quad.color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
            float h = s * 0.5f, cs = std::cos(p.spin * t), sn = std::sin(p.spin * t);
            Vec2 ax{cs * h, sn * h}, ay{-sn * h, cs * h};
            it.quad.corner[0] = pos - ax - ay;
            it.quad.corner[1] = pos + ax - ay;
            it.quad.corner[2] = pos + ax + ay;
            it.quad.corner[3] = pos - ax + ay;
            items.push_back({pe->order, seq++, std::move(it)});
        }
    }
    for (WorldText* wt : worldTexts_) {
        if (!wt->enabled || wt->text.empty() || !wt->gameObject().activeInHierarchy()) continue;
        Vec2 p = wt->gameObject().position().xy();
        if (p.x < v.x0 - 3 || p.x > v.x1 + 3) continue;
        DrawItem it;
        it.kind = DrawItem::Text;
        it.text.text = wt->text;
        it.text.size = wt->size;
        it.text.color = wt->color;
        it.text.outline = wt->outline;
        it.text.rectMin = {p.x - 4, p.y - wt->size};
        it.text.rectMax = {p.x + 4, p.y + wt->size};
        items.push_back({wt->order, seq++, std::move(it)});
    }
    std::sort(items.begin(), items.end(),
              [](const Keyed& a, const Keyed& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
    out.world.reserve(items.size());
    for (auto& k : items) out.world.push_back(std::move(k.item));
    DrawUI(*this, *engine_, out);
}

}  // namespace eng
