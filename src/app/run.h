#pragma once
#include <string>

#include "app/options.h"

namespace game {
// Runs the game from scene `first`, headless or in a window; returns the exit status.
int Run(const Options& opt, const std::string& profilePath, const std::string& first);
}
