#pragma once
// Screenshots as PNG files.
#include <string>
#include <vector>

namespace eng {

// rgba: w * h RGBA8 pixels, top row first. False when the file cannot be written or the size is wrong.
// opaque: the alpha is 255 everywhere and is left out of the file, which is then a quarter smaller.
bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, bool opaque = false);

}  // namespace eng
