#pragma once
#include <cstdint>
#include <string>

namespace demo {

// A Windows bitmap file (24 bits per pixel, bottom-up rows) of a simple
// company mark: a disc with horns on a light band, in the given colour.
std::string companyLogoBitmap(int width, int height, std::uint32_t rgb);

// The same bytes behind the 8-byte graphic header some host screens store
// pictures with: count 1, type 0x0100, then the length of what follows, all
// little-endian.
std::string withGraphicHeader(const std::string& bitmap);

}  // namespace demo
