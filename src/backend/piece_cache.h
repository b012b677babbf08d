#pragma once
// The art's painted pieces kept between starts: every start paints the same pictures, so the first one of a
// build paints and records them and the later ones read them back. One file in the user's cache folder,
// made for one key (the build and the sprites); a file that is torn, damaged, of another build or another
// set of sprites is ignored, and replaced once a run has painted every piece anew.
#ifndef __EMSCRIPTEN__
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "backend/render_gl.h"
#include "platform/audio.h"

namespace eng {

class PieceCache {
public:
    // $XDG_CACHE_HOME/tanks/FILE, or ~/.cache/tanks/FILE; empty when neither is known.
    static std::string DefaultPath(const std::string& file = "atlas-pieces");
    // The running executable's build id in hex; empty when it has none.
    static std::string BuildId();
    // What a file must have been made for: the build, the page limit and the sprites' names and sizes.
    static std::string KeyFor(const std::vector<SpriteInfo>& sprites, int limit);

    // Reads path when it was made for key and these sprites (names, in order); otherwise records them, to
    // write the file once each has been put.
    PieceCache(std::string path, std::string key, std::vector<std::string> names);
    ~PieceCache();
    PieceCache(const PieceCache&) = delete;
    PieceCache& operator=(const PieceCache&) = delete;

    bool loaded() const { return fd_ >= 0; }
    bool recording() const;
    // Piece i from the file: false when the file was not loaded or its record is damaged.
    bool Get(size_t i, AtlasPiece& out) const;
    // Records piece i (from any thread); the last one writes the file. Ignored when loaded.
    void Put(size_t i, const AtlasPiece& piece);

private:
    struct Entry {
        uint64_t offset = 0, size = 0;
        uint32_t crc = 0;
    };
    void Finish();  // under m_, once every record is written

    std::string path_, key_;
    std::vector<std::string> names_;
    int fd_ = -1;  // the file, when it was good: each record is read as it is asked for
    std::vector<Entry> index_;
    // Recording: the records go to a temporary file as they come.
    mutable std::mutex m_;
    int out_ = -1;
    std::string tmpPath_;
    uint64_t written_ = 0;
    std::vector<char> have_;
    size_t left_ = 0;       // pieces not yet put
    bool failed_ = false;
};

// The font's glyph fields as SdfFont::Load bakes them, read from the cache at cachePath when it holds this
// build's fields of this file, baked and recorded there otherwise. *readBack tells which it was.
bool LoadFont(SdfFont& font, const std::string& ttfPath, const std::string& cachePath, bool* readBack = nullptr);

// The synthesised sounds kept between starts, as the pieces are: one file made for one key (the build), read
// whole or not at all, written once every clip is made.
class ClipCache {
public:
    ClipCache(std::string path, std::string key);  // reads path when it was made for key and is whole
    bool loaded() const { return !clips_.empty(); }
    // Fills c (by its name) from the file: false when the file lacks it.
    bool Get(AudioClip& c) const;
    // Records every clip, held as 16-bit samples; a clip still in floats records nothing.
    bool Save(const std::vector<ClipRef>& clips) const;

private:
    std::string path_, key_;
    std::vector<AudioClip> clips_;
};

}  // namespace eng
#endif
