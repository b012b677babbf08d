#pragma once
// Sprites painted on worker threads ahead of the renderer: started before the window opens, they have most
// of the art ready by the first frame. The renderer takes each piece as it places it; what no worker has
// reached yet it paints itself. Every painter must be safe to run on another thread: no shared mutable
// state, no shared random generator (the art's painters keep their scratch per thread and their own Rng).
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/piece_cache.h"
#include "backend/render_gl.h"

namespace eng {

#ifdef __EMSCRIPTEN__
// The page has no threads: its renderer paints every sprite itself, in steps.
class AtlasPainters {
public:
    int limit() const { return 0; }
    size_t count() const { return 0; }
    AtlasPiece Take(size_t) { return {}; }
    void Drop(size_t) {}
    void WaitForAll() {}
    void Prefer(const std::vector<size_t>&) {}
};
#else
class AtlasPainters {
public:
    // Copies the sprites' definitions; workers paint in their order for pages of `limit`, holding at most
    // about maxHeldBytes of finished pieces that the renderer has not taken yet.
    // With a cache, a piece it holds is read rather than painted, and each one painted is put in it.
    AtlasPainters(const std::vector<SpriteInfo>& sprites, int limit, int threads, size_t maxHeldBytes = 24u << 20,
                  std::shared_ptr<PieceCache> cache = nullptr);
    ~AtlasPainters();  // each worker finishes the sprite in hand and stops
    AtlasPainters(const AtlasPainters&) = delete;
    AtlasPainters& operator=(const AtlasPainters&) = delete;

    int limit() const { return limit_; }
    size_t count() const { return slots_.size(); }
    const std::shared_ptr<PieceCache>& cache() const { return cache_; }
    // Sprite i's piece: a worker's, once it is done, or painted here and now. Each piece is taken once.
    AtlasPiece Take(size_t i);
    // Sprite i is not wanted yet: its piece is painted all the same (for the cache) but not kept. A Take
    // later paints it again.
    void Drop(size_t i);
    // Until the workers have painted every piece no one took: what a cache being recorded needs.
    void WaitForAll();
    // The sprites a frame is about to take, in the order it takes them: the workers paint these next, and
    // a Take that would wait for a worker paints one of them meanwhile.
    void Prefer(const std::vector<size_t>& ids);

private:
    enum class State { Waiting, Painting, Ready, Taken };
    struct Slot {
        SpriteDef def;
        State state = State::Waiting;
        bool drop = false;
        AtlasPiece piece;
    };
    void Work();
    AtlasPiece Paint(size_t i);
    // Under the lock: the next sprite to paint (the preferred first; with onlyPreferred, no other), or
    // count() when there is none.
    size_t Next(bool onlyPreferred);
    // Paints sprite i, unlocking meanwhile, and leaves it ready.
    void PaintSlot(std::unique_lock<std::mutex>& lock, size_t i);

    int limit_;
    size_t maxHeld_;
    std::vector<Slot> slots_;
    std::mutex m_;
    std::condition_variable cv_;
    size_t next_ = 0, held_ = 0;
    std::vector<size_t> preferred_;
    size_t preferredAt_ = 0;
    bool stop_ = false;
    std::shared_ptr<PieceCache> cache_;
    std::vector<std::thread> workers_;
};
#endif

}  // namespace eng
