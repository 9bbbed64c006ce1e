#pragma once
#include <string>

struct SDL_Surface;

// Pictures that come from outside the game (downloaded icons): PNG only, checked the way the
// sprite loader checks its files (signature, header, at most TextureCache::kMaxImageSide pixels a
// side) before the decoder sees a byte, then decoded whole.
class PngImage {
public:
    // The decoded picture, for the caller to free with SDL_FreeSurface; null with the reason.
    static SDL_Surface* LoadSurface(const std::string& bytes, std::string& problem);
    // Sets up the decoder on the main thread, before workers decode (once; later calls do nothing).
    static void Prepare();
    // Whether the bytes are a PNG that decodes; its size in pixels. False with the reason.
    static bool Decode(const std::string& bytes, int& width, int& height, std::string& problem);
    // The decoded picture written again as PNG bytes by our own encoder, so a cached icon holds
    // nothing but the picture; with maxSide > 0, first made smaller (keeping its shape) until no
    // side is longer. False with the reason when the bytes are not a decodable PNG. Safe on any
    // thread (a download's worker does it, so a big picture costs no frame).
    static bool Reencode(const std::string& bytes, std::string& png, std::string& problem, int maxSide = 0);
};
