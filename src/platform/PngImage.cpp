/*
 * Turns PNG bytes into an SDL surface, a size or freshly encoded PNG bytes. The public methods
 * that take bytes all go through Load, which runs its checks in order and hands over a surface the
 * caller must free. Reencode may pass that surface through Fit, then encodes it into a string by
 * way of a small write-only SDL stream. Failures come back as null or false, with the reason in
 * `problem`.
 */
#include "platform/PngImage.h"
#include "platform/TextureCache.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstddef>
#include <limits>

namespace {
// A palette picture whose pixels all name one of its colours. The decoder lets a larger index
// through, but the encoder stops on it, and loses memory when it does.
bool PixelsWithinPalette(SDL_Surface* s) {
    const SDL_Palette* palette = s->format->palette;
    // The loop below reads one byte per pixel, which fits only 8-bit indexed surfaces.
    if (!palette || s->format->BitsPerPixel != 8) return true;
    if (SDL_LockSurface(s) != 0) return false;
    bool within = true;
    for (int y = 0; y < s->h && within; ++y) {
        // Rows start `pitch` bytes apart, which can be more than the width; widening before the
        // multiplication keeps the offset from overflowing an int.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        // With 16 colours, index 15 passes and 16 ends both loops.
        for (int x = 0; x < s->w && within; ++x) within = row[x] < palette->ncolors;
    }
    SDL_UnlockSurface(s);
    return within;
}

SDL_Surface* Load(const std::string& bytes, std::string& problem) {
    if (!TextureCache::CheckHeader(false, bytes, problem)) return nullptr;
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        problem = "is too large";
        return nullptr;
    }
    // The stream reads straight from `bytes` without a copy, so it must be closed before `bytes`
    // goes away.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        problem = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    // The decoder leaves the stream open; closing it before the null check covers both outcomes.
    SDL_RWclose(rw);
    if (!s) {
        problem = std::string("does not decode as PNG: ") + SDL_GetError();
        return nullptr;
    }
    if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        problem = "decodes to an empty picture";
        return nullptr;
    }
    if (!PixelsWithinPalette(s)) {
        SDL_FreeSurface(s);
        problem = "does not decode as PNG: its pixels name colours its palette lacks";
        return nullptr;
    }
    return s;
}

// An SDL stream that appends what is written to a string.
size_t AppendWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}
// Writes only append, so the current position and the end are both the string's length; the offset
// is ignored and an absolute seek gets -1.
Sint64 NoSeek(SDL_RWops* rw, Sint64, int whence) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(out->size()) : -1;
}
size_t NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
Sint64 UnknownSize(SDL_RWops*) { return -1; }
// Frees the stream alone; the string belongs to Reencode.
int CloseStream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The picture made smaller until no side passes maxSide: halved with a linear filter while it is
// more than twice too big (each pixel then averages its neighbours, so a big picture does not
// shimmer), then stretched to the size. Takes `s` and gives back the new surface, or null.
SDL_Surface* Fit(SDL_Surface* s, int maxSide, std::string& problem) {
    // The linear stretch works on 32-bit pixels only, so palette and 24-bit pictures are converted
    // first.
    SDL_Surface* cur = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!cur) {
        problem = SDL_GetError();
        return nullptr;
    }
    const float scale = static_cast<float>(maxSide) / static_cast<float>(std::max(cur->w, cur->h));
    // Rounds to the nearest pixel, and never to 0 for a very thin picture.
    const int w = std::max(1, static_cast<int>(static_cast<float>(cur->w) * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(cur->h) * scale + 0.5f));
    // For 1000x500 and maxSide 100 the target is 100x50: halving gives 500x250, 250x125 and
    // 125x62, then one last stretch lands exactly on the target and ends the loop.
    while (cur->w != w || cur->h != h) {
        const bool halve = cur->w >= 2 * w && cur->h >= 2 * h;
        const int nw = halve ? cur->w / 2 : w, nh = halve ? cur->h / 2 : h;
        SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
        const bool ok = next && SDL_SoftStretchLinear(cur, nullptr, next, nullptr) == 0;
        SDL_FreeSurface(cur);
        if (!ok) {
            problem = std::string("cannot be made smaller: ") + SDL_GetError();
            SDL_FreeSurface(next);
            return nullptr;
        }
        cur = next;
    }
    return cur;
}
}  // namespace

SDL_Surface* PngImage::LoadSurface(const std::string& bytes, std::string& problem) { return Load(bytes, problem); }

void PngImage::Prepare() {
    static const bool ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)ready;
}

bool PngImage::Decode(const std::string& bytes, int& width, int& height, std::string& problem) {
    SDL_Surface* s = Load(bytes, problem);
    if (!s) return false;
    width = s->w;
    height = s->h;
    SDL_FreeSurface(s);
    return true;
}

bool PngImage::Reencode(const std::string& bytes, std::string& png, std::string& problem, int maxSide) {
    SDL_Surface* s = Load(bytes, problem);
    if (!s) return false;
    if (maxSide > 0 && (s->w > maxSide || s->h > maxSide)) {
        // Fit frees the old surface even when it fails, so nothing is left to free on null.
        s = Fit(s, maxSide, problem);
        if (!s) return false;
    }
    std::string out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        problem = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = UnknownSize;
    rw->read = NoRead;
    rw->write = AppendWrite;
    rw->seek = NoSeek;
    rw->close = CloseStream;
    // The final 1 makes the encoder close the stream, which frees `rw` through CloseStream; it
    // must not be used afterwards.
    const int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0 || out.empty()) {
        problem = std::string("cannot be written as PNG: ") + SDL_GetError();
        return false;
    }
    // `png` is replaced only here, so a failed call leaves the caller's string as it was.
    png = std::move(out);
    return true;
}
