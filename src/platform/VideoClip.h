#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

// A short looping clip (an animated GIF decoded by SDL_image) with a play head: Play starts it
// from its first frame, Advance moves it on while it plays, Stop rewinds and freezes it. The
// picture of the moment is frame(currentFrame()); the painter uploads it when it changes.
class VideoClip {
public:
    VideoClip();
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Reads and decodes the clip. A file that is not a regular file under the data-file cap, not
    // a GIF, declares more than kMaxSide pixels a side, or does not decode leaves the clip empty
    // and returns false with the reason in `problem`.
    bool Load(const std::string& path, std::string& problem);
    bool loaded() const { return !frames_.empty(); }
    const std::string& path() const { return path_; }
    int width() const;
    int height() const;
    int frameCount() const;
    // One loop, in seconds.
    double duration() const;
    // The frame shown `seconds` into the clip, looping; 0 for an empty clip.
    int FrameAt(double seconds) const;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    void Advance(double seconds);
    double position() const { return position_; }
    int currentFrame() const { return FrameAt(position_); }
    SDL_Surface* frame(int index) const;
    // Tells the painter's copies of different clips apart.
    uint64_t id() const { return id_; }

    static constexpr int kMaxSide = 2048;
    // A frame without a delay of its own shows this long (what browsers do).
    static constexpr int kDefaultDelayMs = 100;
    // Whether the bytes start as a GIF whose declared picture is within kMaxSide a side.
    static bool CheckHeader(const std::string& bytes, std::string& problem);

private:
    void Clear();
    std::vector<SDL_Surface*> frames_;  // owned
    int width_ = 0, height_ = 0;
    std::vector<int> delaysMs_;
    int totalMs_ = 0;
    std::string path_;
    bool playing_ = false;
    double position_ = 0.0;
    uint64_t id_;
};
