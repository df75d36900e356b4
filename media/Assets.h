#pragma once
// The files that the build embeds into the program; nothing is read from disk at run time.

#include <cstdint>
#include <span>

namespace torvek {

std::span<const std::uint8_t> boardPictureFile();  // 120 x 160, 24-bit BMP
std::span<const std::uint8_t> clickSoundFile();    // RIFF/WAVE, 680 mono 16-bit samples
std::span<const std::uint8_t> programIconFile();   // 47 x 37, 24-bit BMP

}  // namespace torvek
