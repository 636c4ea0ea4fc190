/*
 * Draws a small company mark into a top-down pixel buffer, then serialises it as an uncompressed
 * 24-bit BMP. The file is a 14-byte file header, a 40-byte info header, and the rows bottom-up,
 * each padded to a multiple of 4 bytes. Every multi-byte field is written little-endian by put16
 * and put32. withGraphicHeader puts an 8-byte prefix in front of such a file.
 */
#include "demo/Bitmap.h"

#include <vector>

namespace demo {

namespace {

// Low byte first; only the low 16 bits of value are written.
void put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

// Written as two put16 calls, low half first, giving four little-endian bytes.
void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

struct Pixel {
    std::uint8_t r, g, b;
};

}  // namespace

std::string companyLogoBitmap(int width, int height, std::uint32_t rgb)
{
    // rgb is read as 0xRRGGBB; bits above 24 are ignored.
    const Pixel ink{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)};
    const Pixel paper{255, 255, 255};
    // Moves each channel a quarter of the way from white towards the ink. For example, red 0x8b
    // (139) gives 255 - 116/4 = 226.
    const Pixel band{static_cast<std::uint8_t>(255 - (255 - ink.r) / 4),
                     static_cast<std::uint8_t>(255 - (255 - ink.g) / 4),
                     static_cast<std::uint8_t>(255 - (255 - ink.b) / 4)};
    std::vector<Pixel> pixels(static_cast<std::size_t>(width) * height, paper);
    auto at = [&](int x, int y) -> Pixel& { return pixels[static_cast<std::size_t>(y) * width + x]; };

    // Integer geometry only, so the file is the same on every machine.
    const int cx = height / 2 + 4;
    const int cy = height / 2;
    const int radius = height * 3 / 10;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - cx;
            const int dy = y - cy;
            // The band covers rows strictly between 2/5 and 3/5 of the height, right of the
            // centre; for height 64 that is rows 26 to 37. The disc is tested after the band, so
            // it covers the band.
            if (y > height * 2 / 5 && y < height * 3 / 5 && x > cx)
                at(x, y) = band;
            if (dx * dx + dy * dy <= radius * radius)
                at(x, y) = ink;
            // Horns: two wedges rising from the disc's upper sides.
            const int top = cy - radius;
            // With height 64, top = 13 and the horns span rows 4 to 21. rise goes from 1 at row 21
            // to 18 at row 4. The left wedge runs x 17..26 at rise 1 and x 8..9 at rise 18,
            // narrowing and moving outwards as it climbs.
            if (y < top + radius / 2 && y >= top - radius / 2) {
                const int rise = top + radius / 2 - y;
                if (x >= cx - radius - rise / 2 && x <= cx - radius / 2 - rise)
                    at(x, y) = ink;
                if (x <= cx + radius + rise / 2 && x >= cx + radius / 2 + rise)
                    at(x, y) = ink;
            }
        }
    }

    // Pads each row to 4 bytes: width 5 gives 15 bytes, rounded up to 16; width 160 gives 480,
    // unchanged.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes) * height;
    std::string out;
    // 54 is the 14-byte file header plus the 40-byte info header.
    out.reserve(54 + imageSize);
    out += "BM";
    // File size, then the reserved field, then the offset of the pixel data.
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    // A positive height declares bottom-up rows, which the loop below writes.
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, imageSize);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    // Zero for colours used and important colours: no palette.
    put32(out, 0);
    put32(out, 0);
    // The last buffer row is written first. Each pixel is written in B, G, R order, and each row
    // is followed by its padding bytes.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Pixel& p = at(x, y);
            out += static_cast<char>(p.b);
            out += static_cast<char>(p.g);
            out += static_cast<char>(p.r);
        }
        out.append(static_cast<std::size_t>(rowBytes - width * 3), '\0');
    }
    return out;
}

std::string withGraphicHeader(const std::string& bitmap)
{
    std::string out;
    put16(out, 1);
    // Writes bytes 00 01, which is the type 0x0100 in little-endian order.
    put16(out, 0x0100);
    put32(out, static_cast<std::uint32_t>(bitmap.size()));
    return out + bitmap;
}

}  // namespace demo
