// Downloaded icons: any bytes are refused with a reason, or decode as a PNG within the size cap
// and are written again as a PNG of the same size (or refused by the encoder, with its reason),
// which the card's loader then takes from the cache file.
#include "FuzzFile.h"
#include "menu/FreeCoinPanel.h"
#include "platform/Log.h"
#include "platform/PngImage.h"
#include "platform/TextureCache.h"
#include <array>
#include <string>

namespace {
// The PNG checksum (CRC-32 over a chunk's type and data).
uint32_t Crc(const char* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ static_cast<uint8_t>(p[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Each whole chunk gets its right checksum, so a changed byte reaches the decoder instead of
// stopping at the checksum test (which refuses it the same way whatever the byte).
void MendChecksums(std::string& d) {
    auto be32 = [&d](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3]));
    };
    for (size_t at = 8; at + 12 <= d.size();) {
        const uint32_t length = be32(at);
        if (length > d.size() - at - 12) return;
        const uint32_t crc = Crc(d.data() + at + 4, 4 + length);
        for (int i = 0; i < 4; ++i) d[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    MendChecksums(bytes);
    int w = 0, h = 0;
    std::string problem;
    const bool decodes = PngImage::Decode(bytes, w, h, problem);
    if (decodes != problem.empty()) __builtin_trap();
    if (decodes && (w <= 0 || h <= 0 || w > TextureCache::kMaxImageSide || h > TextureCache::kMaxImageSide))
        __builtin_trap();
    std::string png, why;
    const bool reencoded = PngImage::Reencode(bytes, png, why);
    // A picture the encoder refuses (a palette index past the palette) is refused with it.
    if ((reencoded && !decodes) || reencoded != why.empty()) __builtin_trap();
    if (reencoded) {
        int w2 = 0, h2 = 0;
        std::string again;
        if (!PngImage::Decode(png, w2, h2, again) || w2 != w || h2 != h) __builtin_trap();
        const std::string path = FuzzFile::Write("icon.dat", reinterpret_cast<const uint8_t*>(png.data()), png.size());
        if (FreeCoinPanel::LoadNewSprite(path) != path) __builtin_trap();
    }
    Log::Clear();
    return 0;
}
