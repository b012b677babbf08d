#pragma once
// Screenshots as PNG files.
#include <string>
#include <vector>

namespace eng {

// rgba: w * h RGBA8 pixels, top row first. False when the file cannot be written or the size is wrong.
bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba);

}  // namespace eng
