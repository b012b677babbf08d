/*
 * Runs a pool of threads that paint sprites into pieces, and hands each piece to the caller that
 * asks for it. A slot goes from Waiting through Painting to Ready and Taken; once the workers run,
 * those states, the byte count held_ and the queues change only under m_, while the painting
 * itself runs unlocked. Workers loop through Work, Next and PaintSlot, and Take joins in with the
 * same two calls while its own piece is still being painted.
 */
#include "backend/atlas_painters.h"

#include <algorithm>
#include <utility>

#ifndef __EMSCRIPTEN__
namespace eng {

namespace {
size_t Bytes(const AtlasPiece& p) { return p.px.px.size() * sizeof(uint32_t); }
}  // namespace

AtlasPainters::AtlasPainters(const std::vector<SpriteInfo>& sprites, int limit, int threads, size_t maxHeldBytes,
                             std::shared_ptr<PieceCache> cache)
    : limit_(limit), maxHeld_(maxHeldBytes), slots_(sprites.size()), cache_(std::move(cache)) {
    // The definitions are in place before the first thread starts, because Paint reads them
    // without the lock.
    for (size_t i = 0; i < sprites.size(); ++i) slots_[i].def = sprites[i].def;
    for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
}

AtlasPainters::~AtlasPainters() {
    {
        // Set under the lock, so a worker between its test and its sleep cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void AtlasPainters::Work() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        // Far ahead of the renderer: wait for it to take some, so the pieces never pile up.
        cv_.wait(lock, [this] { return stop_ || held_ < maxHeld_; });
        if (stop_) return;
        const size_t i = Next(false);
        // No slot goes back to Waiting, so a worker that finds none can end for good.
        if (i >= slots_.size()) return;
        PaintSlot(lock, i);
    }
}

// The slot is returned still Waiting: the caller must mark it before letting go of the lock, as
// PaintSlot does, or two threads paint it.
size_t AtlasPainters::Next(bool onlyPreferred) {
    while (preferredAt_ < preferred_.size()) {
        const size_t i = preferred_[preferredAt_++];
        if (i < slots_.size() && slots_[i].state == State::Waiting) return i;
    }
    if (onlyPreferred) return slots_.size();
    while (next_ < slots_.size() && slots_[next_].state != State::Waiting) ++next_;
    return next_ < slots_.size() ? next_++ : slots_.size();
}

void AtlasPainters::PaintSlot(std::unique_lock<std::mutex>& lock, size_t i) {
    Slot& s = slots_[i];
    s.state = State::Painting;
    lock.unlock();
    AtlasPiece piece = Paint(i);
    lock.lock();
    if (s.drop) {  // no longer wanted while it was painted: the cache has it, nothing is held
        s.state = State::Taken;
        cv_.notify_all();
        return;
    }
    held_ += Bytes(piece);
    s.piece = std::move(piece);
    s.state = State::Ready;
    cv_.notify_all();
}

void AtlasPainters::Prefer(const std::vector<size_t>& ids) {
    std::lock_guard<std::mutex> lock(m_);
    preferred_ = ids;
    preferredAt_ = 0;
}

AtlasPiece AtlasPainters::Paint(size_t i) {
    AtlasPiece piece;
    if (cache_ && cache_->Get(i, piece)) return piece;
    piece = PaintAtlasPiece(slots_[i].def, limit_);
    if (cache_) cache_->Put(i, piece);
    return piece;
}

void AtlasPainters::Drop(size_t i) {
    std::lock_guard<std::mutex> lock(m_);
    Slot& s = slots_[i];
    if (s.state != State::Ready) {
        // Still Waiting or Painting: PaintSlot sees the flag when it is done and discards the
        // piece.
        s.drop = s.state != State::Taken;
        return;
    }
    held_ -= Bytes(s.piece);
    s.piece = AtlasPiece{};
    s.state = State::Taken;
    cv_.notify_all();
}

void AtlasPainters::WaitForAll() {
    std::unique_lock<std::mutex> lock(m_);
    // With no workers, nothing moves a Waiting slot on and the wait would not end.
    if (workers_.empty()) return;
    cv_.wait(lock, [this] {
        return std::none_of(slots_.begin(), slots_.end(),
                            [](const Slot& s) { return s.state == State::Waiting || s.state == State::Painting; });
    });
}

AtlasPiece AtlasPainters::Take(size_t i) {
    std::unique_lock<std::mutex> lock(m_);
    Slot& s = slots_[i];
    s.drop = false;
    if (s.state == State::Waiting || s.state == State::Taken) {  // taken: asked again after a repack
        // Marked before unlocking, so no worker starts the same sprite.
        s.state = State::Taken;
        lock.unlock();
        return Paint(i);
    }
    while (s.state == State::Painting) {
        const size_t j = Next(true);  // rather than wait idle, paint one the frame takes later
        // PaintSlot gives up the lock meanwhile, so the awaited piece may be ready when the loop
        // tests again.
        if (j < slots_.size()) PaintSlot(lock, j);
        else cv_.wait(lock, [&s] { return s.state == State::Ready; });
    }
    AtlasPiece piece = std::move(s.piece);
    s.piece = AtlasPiece{};
    s.state = State::Taken;
    held_ -= Bytes(piece);
    cv_.notify_all();
    return piece;
}

}  // namespace eng
#endif
