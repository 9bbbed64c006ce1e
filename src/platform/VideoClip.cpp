/*
 * Loads an animated GIF into a list of surfaces with a delay for each, and keeps a play head in
 * seconds. Load checks the header before decoding, then takes the frames over from the library.
 * Advance moves the play head, and FrameAt turns a time into a frame index by walking the delays.
 * The frame and delay lists must stay the same length, which is why Clear empties both.
 */
#include "platform/VideoClip.h"
#include "platform/Files.h"
#include <SDL.h>
#include <SDL_image.h>
#include <atomic>
#include <cmath>

namespace {
// Atomic, so clips constructed on different threads still get different ids.
std::atomic<uint64_t> nextId{1};
}

VideoClip::VideoClip() : id_(nextId++) {}

VideoClip::~VideoClip() { Clear(); }

void VideoClip::Clear() {
    for (SDL_Surface* f : frames_) SDL_FreeSurface(f);
    frames_.clear();
    width_ = height_ = 0;
    delaysMs_.clear();
    totalMs_ = 0;
}

bool VideoClip::CheckHeader(const std::string& bytes, std::string& problem) {
    // "GIF87a" or "GIF89a", then the logical screen's width and height, little-endian.
    if (bytes.size() < 10 || bytes.compare(0, 3, "GIF") != 0 || (bytes.compare(3, 3, "87a") != 0 && bytes.compare(3, 3, "89a") != 0)) {
        problem = "is not a GIF";
        return false;
    }
    const auto u8 = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(bytes[i])); };
    // The low byte comes first: bytes 0x40 and 0x01 give 64 + 256 = 320.
    const int w = u8(6) | (u8(7) << 8), h = u8(8) | (u8(9) << 8);
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        problem = "declares a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
                  std::to_string(kMaxSide) + " a side)";
        return false;
    }
    return true;
}

bool VideoClip::Load(const std::string& path, std::string& problem) {
    // Emptying the clip first means a failure further down leaves no old frames behind. The path
    // is kept even when loading fails.
    Clear();
    path_ = path;
    Stop();
    std::string bytes;
    if (!Files::ReadRegular(path, Files::kDataFileBytes, bytes, problem)) return false;
    if (!CheckHeader(bytes, problem)) return false;
    // SDL reads from the string's memory without copying it, so bytes must outlive rw.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        problem = SDL_GetError();
        return false;
    }
    // Decoded only as a GIF, whatever else the library could read.
    IMG_Animation* anim = IMG_LoadAnimationTyped_RW(rw, 0, "GIF");
    SDL_RWclose(rw);
    if (!anim || anim->count <= 0 || anim->w <= 0 || anim->h <= 0) {
        problem = std::string("cannot be decoded: ") + SDL_GetError();
        if (anim) IMG_FreeAnimation(anim);
        return false;
    }
    // The clip keeps the frames; the library's record goes.
    width_ = anim->w;
    height_ = anim->h;
    for (int i = 0; i < anim->count; ++i) {
        frames_.push_back(anim->frames[i]);
        // Ownership passes to frames_. The null entry keeps IMG_FreeAnimation from freeing a
        // surface the clip still holds.
        anim->frames[i] = nullptr;
        const int d = anim->delays && anim->delays[i] > 0 ? anim->delays[i] : kDefaultDelayMs;
        delaysMs_.push_back(d);
        totalMs_ += d;
    }
    IMG_FreeAnimation(anim);
    return true;
}

int VideoClip::width() const { return width_; }

int VideoClip::height() const { return height_; }

int VideoClip::frameCount() const { return static_cast<int>(frames_.size()); }

double VideoClip::duration() const { return totalMs_ / 1000.0; }

int VideoClip::FrameAt(double seconds) const {
    // Written as a negated comparison so that NaN also gives frame 0.
    if (delaysMs_.empty() || totalMs_ <= 0 || !(seconds > 0.0)) return 0;
    // With delays of 100, 50 and 100 ms, 0.36 s becomes 360 mod 250 = 110; taking off the first
    // 100 leaves 10, which is under 50, so the result is frame 1.
    double ms = std::fmod(seconds * 1000.0, static_cast<double>(totalMs_));
    for (size_t i = 0; i < delaysMs_.size(); ++i) {
        if (ms < delaysMs_[i]) return static_cast<int>(i);
        ms -= delaysMs_[i];
    }
    return static_cast<int>(delaysMs_.size()) - 1;
}

// Starts over from the first frame even if the clip is already playing.
void VideoClip::Play() {
    playing_ = true;
    position_ = 0.0;
}

void VideoClip::Stop() {
    playing_ = false;
    position_ = 0.0;
}

void VideoClip::Advance(double seconds) {
    if (!playing_ || !(seconds > 0.0)) return;
    position_ += seconds;
    // Kept within one loop, so a clip left playing for hours keeps its precision.
    if (totalMs_ > 0) position_ = std::fmod(position_, totalMs_ / 1000.0);
}

SDL_Surface* VideoClip::frame(int index) const {
    if (index < 0 || index >= frameCount()) return nullptr;
    return frames_[static_cast<size_t>(index)];
}
