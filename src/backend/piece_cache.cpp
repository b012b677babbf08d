/*
 * Keeps painted pieces, baked glyph fields and packed clips on disk, so a later run can read them
 * instead of making them again. The PieceCache constructor chooses the mode: when the file's
 * header, index and checksum match, Get reads records from it; otherwise Put fills a temporary
 * file, and the last piece makes Finish rename it into place. LoadFont passes a font's glyphs
 * through the same class under a key of its own. ClipCache has a simpler file with one checksum,
 * loaded whole by its constructor and written in one go by Save.
 */
#include "backend/piece_cache.h"

#ifndef __EMSCRIPTEN__
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {

// File layout: header, records in the order in which Put claimed room for them, index with one
// entry per name, trailer. Index and trailer have sizes known from the number of names, so a
// reader finds them by counting back from the end.
constexpr char kMagic[8] = {'T', 'N', 'K', 'P', 'C', 'S', '0', '1'};
constexpr char kEnd[8] = {'T', 'N', 'K', 'P', 'E', 'N', 'D', '1'};
// 8 + 8 + 4 bytes. Finish writes the fields one by one, so padding inside Entry never reaches the
// file.
constexpr size_t kEntryBytes = 20;                  // offset, size, crc
constexpr size_t kTrailerBytes = 8 + 4 + sizeof kEnd;  // index offset, crc of header and index, end mark

// Passing an earlier result as crc continues it: Crc(b, n, Crc(a, m)) is the checksum of a
// followed by b. The header and the index, which lie apart in the file, are summed this way.
uint32_t Crc(const unsigned char* p, size_t n, uint32_t crc = 0) {
    while (n > 0) {  // zlib takes at most 4 GB a call
        const auto step = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
        crc = static_cast<uint32_t>(crc32(crc, p, step));
        p += step, n -= step;
    }
    return crc;
}

// Writes the value's bytes as they lie in memory, so the width in the file is that of T. Callers
// cast to fixed-width types to match what the readers Get.
template <class T>
void Append(std::vector<unsigned char>& out, T v) {
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

// Reads from [p, end) with every length checked against what is left.
struct Reader {
    // A failed read clears ok, leaves p where it was and returns zero or null. ok is not set
    // again, so a caller can make several reads and test once, but must test before using a
    // pointer from Bytes.
    const unsigned char* p;
    const unsigned char* end;
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        if (static_cast<size_t>(end - p) < sizeof v) {
            ok = false;
            return v;
        }
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return v;
    }
    const unsigned char* Bytes(size_t n) {
        if (static_cast<size_t>(end - p) < n) {
            ok = false;
            return nullptr;
        }
        const unsigned char* at = p;
        p += n;
        return at;
    }
};

// Serves both to write a new file and to compare with an old one byte for byte, so another key or
// another number of names makes the old file useless.
std::vector<unsigned char> Header(const std::string& key, size_t count) {
    std::vector<unsigned char> h(kMagic, kMagic + sizeof kMagic);
    Append(h, static_cast<uint32_t>(key.size()));
    h.insert(h.end(), key.begin(), key.end());
    Append(h, static_cast<uint32_t>(count));
    return h;
}

// The field order here is the one PieceCache::Get reads back; change both together.
std::vector<unsigned char> Record(const std::string& name, const AtlasPiece& pc) {
    std::vector<unsigned char> r;
    // The fixed fields take 4 + 24 + 4 + 2 + 4 = 38 bytes, so with 64 spare the vector does not
    // grow again.
    r.reserve(64 + name.size() + pc.strips.size() * 4 + pc.px.px.size() * 4);
    Append(r, static_cast<uint32_t>(name.size()));
    r.insert(r.end(), name.begin(), name.end());
    for (int v : {pc.px.w, pc.px.h, pc.fullW, pc.fullH, pc.keepX, pc.keepY}) Append(r, static_cast<int32_t>(v));
    Append(r, pc.scale);
    Append(r, static_cast<uint8_t>(pc.opaque));
    Append(r, static_cast<uint8_t>(pc.empty));
    Append(r, static_cast<uint32_t>(pc.strips.size()));
    for (int v : pc.strips) Append(r, static_cast<int32_t>(v));
    const size_t at = r.size();
    r.resize(at + pc.px.px.size() * sizeof(uint32_t));
    if (!pc.px.px.empty()) std::memcpy(r.data() + at, pc.px.px.data(), pc.px.px.size() * sizeof(uint32_t));
    return r;
}

}  // namespace

std::string PieceCache::DefaultPath(const std::string& file) {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {  // relative: invalid, ignored
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        // An empty path turns the caches off: their constructors return at once on it.
        return {};
    }
    return base + "/tanks/" + file;
}

// The executable's build id from its ELF notes, as hex digits: a 20-byte id gives 40. Empty when
// the program carries none, and then KeyFor and LoadFont do without a cache.
std::string PieceCache::BuildId() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& out = *static_cast<std::string*>(data);
            // The first object is the executable itself.
            for (int i = 0; i < info->dlpi_phnum && out.empty(); ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // p_vaddr is relative to where the object was loaded, hence the added base
                // address.
                auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) n;
                    std::memcpy(&n, p, sizeof n);
                    const unsigned char* name = p + sizeof n;
                    // Name and descriptor are each padded to 4 bytes: a length of 5 takes (5 + 3)
                    // & ~3 = 8.
                    const unsigned char* desc = name + ((n.n_namesz + 3) & ~3u);
                    if (desc + n.n_descsz > end) break;
                    if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        static const char* hex = "0123456789abcdef";
                        for (uint32_t k = 0; k < n.n_descsz; ++k) out += hex[desc[k] >> 4], out += hex[desc[k] & 15];
                        break;
                    }
                    p = desc + ((n.n_descsz + 3) & ~3u);
                }
            }
            // Nonzero ends the walk, so libraries loaded after the executable are not looked at.
            return 1;
        },
        &id);
    return id;
}

std::string PieceCache::KeyFor(const std::vector<SpriteInfo>& sprites, int limit) {
    const std::string build = BuildId();
    if (build.empty()) return {};  // nothing tells one build's pictures from another's
    return build + "/" + std::to_string(limit) + "/" + std::to_string(sprites.size()) + "/" +
           std::to_string(AtlasKey(sprites, nullptr, limit));
}

PieceCache::PieceCache(std::string path, std::string key, std::vector<std::string> names)
    : path_(std::move(path)), key_(std::move(key)), names_(std::move(names)) {
    if (path_.empty() || key_.empty()) return;
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    const std::vector<unsigned char> want = Header(key_, names_.size());
    const size_t indexBytes = names_.size() * kEntryBytes;
    // A file that is missing or not a regular one counts as size 0, which fails the length test
    // below.
    const size_t size = fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
    // The header, then the index and the trailer from the end: all a start reads before the pieces.
    auto read = [this](size_t at, size_t n) {
        // A short read gives an empty vector, which the comparisons below reject.
        std::vector<unsigned char> b(n);
        return pread(fd_, b.data(), n, static_cast<off_t>(at)) == static_cast<ssize_t>(n) ? b : std::vector<unsigned char>{};
    };
    // Tested before the tail is read, since the offset subtraction there would wrap on a shorter
    // file.
    bool ok = size >= want.size() + indexBytes + kTrailerBytes;
    std::vector<unsigned char> head, tail;
    if (ok) head = read(0, want.size()), tail = read(size - indexBytes - kTrailerBytes, indexBytes + kTrailerBytes);
    ok = ok && head == want && tail.size() == indexBytes + kTrailerBytes &&
         std::memcmp(tail.data() + tail.size() - sizeof kEnd, kEnd, sizeof kEnd) == 0;
    if (ok) {
        Reader t{tail.data() + indexBytes, tail.data() + tail.size()};
        const auto indexAt = t.Get<uint64_t>();
        const auto crc = t.Get<uint32_t>();
        // The stored index offset must agree with the one counted from the end. This checksum
        // covers header and index only; the records have their own, tested in Get, so opening need
        // not read them.
        ok = indexAt == size - kTrailerBytes - indexBytes && Crc(tail.data(), indexBytes, Crc(head.data(), head.size())) == crc;
        Reader r{tail.data(), tail.data() + indexBytes};
        for (size_t i = 0; ok && i < names_.size(); ++i) {
            Entry e;
            e.offset = r.Get<uint64_t>(), e.size = r.Get<uint64_t>(), e.crc = r.Get<uint32_t>();
            // The size is compared with the room left rather than added to the offset, because
            // that sum could overflow; the offset is tested first so the subtraction cannot wrap.
            ok = r.ok && e.offset >= want.size() && e.offset <= indexAt && e.size <= indexAt - e.offset;
            index_.push_back(e);
        }
    }
    if (!ok) {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        index_.clear();
    }
    if (fd_ >= 0) return;
    // Not there or not good: this run's pieces make it anew.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // Beside the final file, so the rename stays within one file system and replaces the old file
    // in one step. mkostemp writes the name it chose over the X's.
    tmpPath_ = path_ + ".XXXXXX";
    out_ = mkostemp(tmpPath_.data(), O_CLOEXEC);
    if (out_ < 0) {
        tmpPath_.clear();
        return;
    }
    const std::vector<unsigned char> h = Header(key_, names_.size());
    failed_ = pwrite(out_, h.data(), h.size(), 0) != static_cast<ssize_t>(h.size());
    // The next free offset: each Put takes its room from here.
    written_ = h.size();
    index_.assign(names_.size(), Entry{});
    have_.assign(names_.size(), 0);
    left_ = names_.size();
    // Without names no Put would ever count down to zero, so the empty file is finished here.
    if (left_ == 0) Finish();
}

PieceCache::~PieceCache() {
    if (fd_ >= 0) close(fd_);
    if (out_ >= 0) {  // not every piece came: the file is not made
        close(out_);
        unlink(tmpPath_.c_str());
    }
}

// Locked because Finish clears out_ on whichever thread brings the last piece.
bool PieceCache::recording() const {
    std::lock_guard<std::mutex> lock(m_);
    return out_ >= 0;
}

// Needs no lock: pread keeps no shared position, and index_ stays as it is while a file is being
// read. On any failure out is left untouched and the caller has to make the piece itself.
bool PieceCache::Get(size_t i, AtlasPiece& out) const {
    if (fd_ < 0 || i >= index_.size()) return false;
    const Entry& e = index_[i];
    std::vector<unsigned char> rec(e.size);
    if (pread(fd_, rec.data(), rec.size(), static_cast<off_t>(e.offset)) != static_cast<ssize_t>(rec.size()) ||
        Crc(rec.data(), rec.size()) != e.crc)
        return false;
    Reader r{rec.data(), rec.data() + rec.size()};
    const auto nameLen = r.Get<uint32_t>();
    const unsigned char* name = r.Bytes(nameLen);
    // A record stored under the same index but for another name is refused.
    if (!r.ok || nameLen != names_[i].size() || std::memcmp(name, names_[i].data(), nameLen) != 0) return false;
    AtlasPiece pc;
    int32_t v[6];
    for (int32_t& x : v) x = r.Get<int32_t>();
    pc.scale = r.Get<float>();
    pc.opaque = r.Get<uint8_t>() != 0;
    pc.empty = r.Get<uint8_t>() != 0;
    const auto strips = r.Get<uint32_t>();
    // Bounds the count before the resize, so a bad number cannot ask for a huge vector: a record
    // of 100 bytes allows at most 25 strips.
    if (!r.ok || v[0] < 0 || v[1] < 0 || strips > e.size / 4) return false;
    pc.strips.resize(strips);
    for (int& s : pc.strips) s = r.Get<int32_t>();
    const uint64_t texels = static_cast<uint64_t>(v[0]) * static_cast<uint64_t>(v[1]);
    // For too many texels it asks for one byte more than the record has, so Bytes fails and the
    // multiplication by 4 cannot wrap. With a 1000-byte record, 250 texels ask for 1000 bytes, and
    // 300 ask for 1001.
    const unsigned char* px = r.Bytes(texels <= e.size / 4 ? static_cast<size_t>(texels) * 4 : e.size + 1);
    // Bytes left over mean the record does not have the layout expected, so it is refused too.
    if (!r.ok || r.p != r.end) return false;
    pc.px.w = v[0], pc.px.h = v[1];
    pc.px.px.resize(static_cast<size_t>(texels));
    if (texels) std::memcpy(pc.px.px.data(), px, static_cast<size_t>(texels) * 4);
    pc.fullW = v[2], pc.fullH = v[3], pc.keepX = v[4], pc.keepY = v[5];
    out = std::move(pc);
    return true;
}

void PieceCache::Put(size_t i, const AtlasPiece& piece) {
    if (fd_ >= 0 || i >= names_.size()) return;
    // Made before the lock: the slow part.
    const std::vector<unsigned char> rec = Record(names_[i], piece);
    const uint32_t crc = Crc(rec.data(), rec.size());
    uint64_t at;
    {
        std::lock_guard<std::mutex> lock(m_);
        // The first Put for an index wins; a repeat would take room twice and count left_ down
        // twice.
        if (out_ < 0 || have_[i]) return;
        have_[i] = 1;
        at = written_;
        written_ += rec.size();
        index_[i] = Entry{at, rec.size(), crc};
    }
    // Each record has its own place in the file: the writers need not wait for one another.
    const bool ok = pwrite(out_, rec.data(), rec.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(rec.size());
    // Counted only after the write: left_ cannot reach zero while another Put is still writing, so
    // out_ stays open for all of them, and the last one to get here finishes the file. One failed
    // write spoils the whole file.
    std::lock_guard<std::mutex> lock(m_);
    failed_ = failed_ || !ok;
    if (--left_ == 0) Finish();
}

// Runs with m_ held, or from the constructor before anyone shares the object. The header is
// already in the file and is rebuilt only for the checksum. fd_ stays closed, so this object's Get
// still finds nothing afterwards; the file serves the next cache opened on it.
void PieceCache::Finish() {
    const std::vector<unsigned char> h = Header(key_, names_.size());
    std::vector<unsigned char> tail;
    for (const Entry& e : index_) Append(tail, e.offset), Append(tail, e.size), Append(tail, e.crc);
    const uint32_t crc = Crc(tail.data(), tail.size(), Crc(h.data(), h.size()));
    Append(tail, written_);
    Append(tail, crc);
    tail.insert(tail.end(), kEnd, kEnd + sizeof kEnd);
    bool ok = !failed_ && pwrite(out_, tail.data(), tail.size(), static_cast<off_t>(written_)) ==
                              static_cast<ssize_t>(tail.size());
    // close comes first in the condition so that it runs even after a failed write; it can also
    // report a write error itself.
    ok = close(out_) == 0 && ok;
    out_ = -1;
    // Whole or not at all: a reader sees the old file or the new one.
    if (!ok || std::rename(tmpPath_.c_str(), path_.c_str()) != 0) unlink(tmpPath_.c_str());
}

// Loads a font with its glyph fields read from the cache, or bakes them and records them for the
// next run. Whenever the cache cannot be used or does not fit, it falls back to font.Load, so the
// result does not depend on it.
bool LoadFont(SdfFont& font, const std::string& ttfPath, const std::string& cachePath, bool* readBack) {
    if (readBack) *readBack = false;
    struct stat st{};
    const std::string build = PieceCache::BuildId();
    if (cachePath.empty() || build.empty() || stat(ttfPath.c_str(), &st) != 0 || !font.Open(ttfPath))
        return font.Load(ttfPath);
    // Each glyph's size and place come from the file's outlines, cheaply; only the fields cost.
    font.Measure();
    std::vector<SdfFont::Glyph>& glyphs = font.glyphs();
    std::vector<std::string> names;
    for (const SdfFont::Glyph& g : glyphs) names.push_back(std::to_string(g.codepoint));
    // The font file's size and modification time are in the key, so a replaced font makes the old
    // fields miss.
    const std::string key = build + "/glyphs/" + ttfPath + "/" + std::to_string(st.st_size) + "/" +
                            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    PieceCache cache(cachePath, key, std::move(names));
    // Decided once for the whole font: either every glyph is read or every glyph is baked. One
    // that fails to read or has another size than Measure gave sends the whole font to Load.
    bool read = cache.loaded();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        SdfFont::Glyph& g = glyphs[i];
        AtlasPiece pc;
        if (read && cache.Get(i, pc) && pc.px.w == g.bitmap.w && pc.px.h == g.bitmap.h) {
            g.bitmap.px = std::move(pc.px.px);
            continue;
        }
        // A glyph whose field is not the size measured: the whole font baked as it always was.
        if (read || !font.BakeGlyph(i)) return font.Load(ttfPath);
        pc.px = g.bitmap;
        pc.empty = g.bitmap.w == 0;
        // The Put for the last glyph completes the file. If baking stops before that, the cache's
        // destructor removes the temporary file.
        cache.Put(i, pc);
    }
    font.CloseFile();
    // True here means that no glyph was baked, since a failed read has already returned above.
    if (readBack) *readBack = read;
    return font.loaded();
}

namespace {
// File layout: this mark, key length, key and clip count; then for each clip its name, sample
// rate, peak, frame count and 16-bit samples; last a checksum of it all. There is no index, so it
// is read from front to back.
constexpr char kClipMagic[8] = {'T', 'N', 'K', 'S', 'N', 'D', '0', '1'};
}  // namespace

// Whatever fails on the way leaves clips_ empty, and every Get then misses.
ClipCache::ClipCache(std::string path, std::string key) : path_(std::move(path)), key_(std::move(key)) {
    if (path_.empty() || key_.empty()) return;
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st{};
    const size_t size = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
    // Mapped, not read: the file's pages leave with the mapping once the clips hold their samples.
    void* map = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (map == MAP_FAILED) return;
    const auto* p = static_cast<const unsigned char*>(map);
    Reader r{p, p + size};
    // Header and records, then the crc of all of them.
    const unsigned char* magic = r.Bytes(sizeof kClipMagic);
    const auto keyLen = r.Get<uint32_t>();
    const unsigned char* k = r.Bytes(keyLen);
    // r.ok comes first because magic and k are null after a failed read. The key is compared
    // before the checksum, so a file for another key is turned down without reading all of it.
    bool ok = r.ok && size >= 4 && std::memcmp(magic, kClipMagic, sizeof kClipMagic) == 0 && keyLen == key_.size() &&
              std::memcmp(k, key_.data(), keyLen) == 0;
    uint32_t stored = 0;
    if (ok) std::memcpy(&stored, p + size - 4, 4);
    ok = ok && Crc(p, size - 4) == stored;
    // Keeps the checksum's own four bytes from being read as clip data.
    if (ok) r.end = p + size - 4;
    const auto count = ok ? r.Get<uint32_t>() : 0;
    std::vector<AudioClip> clips;
    for (uint32_t i = 0; ok && i < count; ++i) {
        AudioClip c;
        const auto nameLen = r.Get<uint32_t>();
        const unsigned char* name = r.Bytes(nameLen);
        c.sampleRate = r.Get<int32_t>();
        c.peak = r.Get<float>();
        const auto frames = r.Get<uint64_t>();
        // As in PieceCache::Get, an impossible count asks for more bytes than the file has, so
        // doubling it cannot wrap.
        const unsigned char* pcm = r.Bytes(frames <= size / 2 ? static_cast<size_t>(frames) * 2 : size + 1);
        ok = r.ok;
        if (!ok) break;
        c.name.assign(reinterpret_cast<const char*>(name), nameLen);
        c.pcm.resize(static_cast<size_t>(frames));
        if (frames) std::memcpy(c.pcm.data(), pcm, static_cast<size_t>(frames) * 2);
        clips.push_back(std::move(c));
    }
    munmap(map, size);
    // The clips are kept only if every record was read and nothing is left over.
    if (ok && r.p == r.end) clips_ = std::move(clips);
}

// Looks the clip up by the name already in c and fills in the rest. The float samples are cleared
// because the packed ones replace them; on a miss c is unchanged.
bool ClipCache::Get(AudioClip& c) const {
    for (const AudioClip& have : clips_) {
        if (have.name != c.name) continue;
        c.sampleRate = have.sampleRate;
        c.peak = have.peak;
        c.samples.clear();
        c.pcm = have.pcm;
        return true;
    }
    return false;
}

// Writes the clips given, not clips_, so what is saved shows up only in a ClipCache constructed
// later.
bool ClipCache::Save(const std::vector<ClipRef>& clips) const {
    if (path_.empty() || key_.empty()) return false;
    std::vector<unsigned char> b(kClipMagic, kClipMagic + sizeof kClipMagic);
    Append(b, static_cast<uint32_t>(key_.size()));
    b.insert(b.end(), key_.begin(), key_.end());
    Append(b, static_cast<uint32_t>(clips.size()));
    for (const ClipRef& c : clips) {
        // Only packed samples have a place in the file, so one null clip or one still holding
        // floats calls off the whole save before anything is written.
        if (!c || !c->samples.empty()) return false;
        Append(b, static_cast<uint32_t>(c->name.size()));
        b.insert(b.end(), c->name.begin(), c->name.end());
        Append(b, static_cast<int32_t>(c->sampleRate));
        Append(b, c->peak);
        Append(b, static_cast<uint64_t>(c->pcm.size()));
        const size_t at = b.size();
        b.resize(at + c->pcm.size() * 2);
        if (!c->pcm.empty()) std::memcpy(b.data() + at, c->pcm.data(), c->pcm.size() * 2);
    }
    Append(b, Crc(b.data(), b.size()));
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::string tmp = path_ + ".XXXXXX";
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // A short write counts as a failure and is not continued.
    bool ok = write(fd, b.data(), b.size()) == static_cast<ssize_t>(b.size());
    ok = close(fd) == 0 && ok;
    // Whole or not at all, as the pieces' file.
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
#endif
