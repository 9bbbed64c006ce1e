#pragma once
#include <string>

// Pictures that come from outside the game (downloaded icons): PNG only, checked the way the
// sprite loader checks its files (signature, header, at most TextureCache::kMaxImageSide pixels a
// side) before the decoder sees a byte, then decoded whole.
class PngImage {
public:
    // Whether the bytes are a PNG that decodes; its size in pixels. False with the reason.
    static bool Decode(const std::string& bytes, int& width, int& height, std::string& problem);
    // The decoded picture written again as PNG bytes by our own encoder, so a cached icon holds
    // nothing but the picture. False with the reason when the bytes are not a decodable PNG.
    static bool Reencode(const std::string& bytes, std::string& png, std::string& problem);
};
