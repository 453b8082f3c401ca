#pragma once
#include <array>
#include <atomic>
#include <cstdint>

namespace engine::audio_detail {
constexpr int kChannels = 32;
constexpr int kMusicChannel = 0;
// Which play owns each mixer channel (0: free); cleared by the mixer when a channel ends.
extern std::array<std::atomic<uint64_t>, kChannels> gOwner;
extern std::atomic<uint64_t> gNextPlayId;
bool DeviceOpen();
// Whether the opened output takes 32-bit floats (else signed 16-bit samples).
bool DeviceFloat();
} // namespace engine::audio_detail
