#pragma once
#include <memory>

#include "platform/audio.h"

namespace eng {
// OpenAL device; null when no device can be opened (then the null device is used).
std::unique_ptr<IAudioDevice> MakeOpenALAudio();
}  // namespace eng
