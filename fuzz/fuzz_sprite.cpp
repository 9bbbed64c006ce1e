// Sprite files: any bytes named .png or .svg are drawn, or refused and logged; nothing crashes,
// leaks, or decodes beyond the size cap.
#include "FuzzFile.h"
#include "platform/Log.h"
#include "platform/TextureCache.h"
#include <SDL.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    static SDL_Renderer* sdl = [] {
        Log::SetQuiet(true);
        return SDL_CreateSoftwareRenderer(surface);
    }();
    if (size < 1) return 0;
    // The first byte picks the name's kind and the drawn size (up to the largest size a sprite
    // is rasterised at); the rest is the file.
    const bool svg = data[0] & 1;
    const float pixels = static_cast<float>(1 + (data[0] >> 1) * 16);
    const std::string path = FuzzFile::Write(svg ? "sprite.svg" : "sprite.png", data + 1, size - 1);
    TextureCache cache(sdl, "/");
    for (int frame = 0; frame < 2; ++frame) {
        cache.BeginFrame();
        TextureCache::Sprite s = cache.Get(path, pixels);
        if (s.texture && (s.w > TextureCache::kMaxImageSide || s.h > TextureCache::kMaxImageSide)) __builtin_trap();
        (void)cache.AlphaAt(path, 0.5f, 0.5f);
    }
    Log::Clear();
    return 0;
}
