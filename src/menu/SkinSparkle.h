#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <string>
#include <vector>

class Image;
class Widget;

// The particle effects of premium and special skins, as interface pictures: a burst of sparks
// flying out of the body each time it is played (premium), or sparks rising and fading inside
// the body while it plays (special, which the arena clips to the body's shape). Made once from a
// small pool of images; Step moves them. Its own random source keeps the game's draws untouched.
class SkinSparkle {
public:
    enum class Kind { Premium, Special };
    // Centred on the body at `centre` of `parent`, sized by the body's radius.
    void Build(Widget& parent, const std::string& name, Kind kind, Vector2 centre, float radius);
    Widget* holder() const { return holder_; }
    void Show(bool show);
    bool shown() const;
    // The start colour. A premium skin's is a faint glow (a few per cent of alpha) that adds light
    // in the arena; here it is drawn brighter by the same factor the arena's glow uses.
    void SetColor(Color c);
    Color color() const { return color_; }
    // Premium: one burst. Special: starts emitting afresh.
    void Play();
    // Special: stops emitting and clears the sparks.
    void Stop();
    bool playing() const { return playing_; }
    void Step(float dt);
    int bursts() const { return bursts_; }

    static constexpr float kGlow = 24.f;

private:
    struct Spark {
        Image* image;
        float age, life;
        Vector2 from, velocity;
        float size;
    };
    float Next();  // 0 to 1
    void Spawn(Spark& s);
    void Draw(Spark& s);
    Widget* holder_ = nullptr;
    Kind kind_ = Kind::Premium;
    float radius_ = 1.f;
    Color color_{1, 1, 1, 1};
    bool playing_ = false;
    float emitDebt_ = 0.f;
    int bursts_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
    std::vector<Spark> sparks_;
};
