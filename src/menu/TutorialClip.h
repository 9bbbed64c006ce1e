#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class Scene;
class SpriteRenderer;
class TextMesh;
class TrailRenderer;
class Transform;

// One page of the tutorial as a short scene of the game played live: a few cells, food and a
// bomb on a patch of the arena's floor, drawn with the arena's own art and steered by a scripted
// timeline of key presses that loops. It has a scene of its own (objects, clock, physics) and
// its own random draws, so it never touches the match or the game's random sequence; it is built
// the first time it plays and steps only while it plays.
class TutorialClip {
public:
    enum class Kind { Steer, Boost, Bomb, Pause };
    // The keys a clip presses, as its key caps show them.
    enum class Key { Up, Left, Down, Right, Space, B, Esc };
    static constexpr int kKeyCount = 7;
    // "steer", "boost", "bomb", "pause".
    static bool KindFromName(const std::string& name, Kind& kind);
    // The key's name on its cap ("Space", "B", "Esc"); "" for the arrows, which show an arrow.
    static const char* KeyLabel(Key key);

    struct Look {
        Color lightFloor{0.95f, 0.96f, 0.985f, 1.f};
        Color darkFloor{0.09f, 0.1f, 0.14f, 1.f};
        std::vector<Color> palette;  // food and cells
        float viewHalfHeight = 14.f;  // world units the picture shows above and below its centre
        uint64_t seed = 1;            // the food's places; the same seed plays the same clip
        float foodSize = 1.6f;
        std::string cellSprite = "cell_circle", ghostSprite = "cell_ghost";
    };
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kLoopFrames = 300;  // every clip loops after 5 seconds

    TutorialClip(Kind kind, const Look& look);
    ~TutorialClip();
    TutorialClip(const TutorialClip&) = delete;
    TutorialClip& operator=(const TutorialClip&) = delete;

    Kind kind() const { return kind_; }
    // From the first frame of the loop.
    void Play();
    // Rewinds to the first frame and freezes.
    void Stop();
    bool isPlaying() const { return playing_; }
    // Moves the clip on by real seconds in whole frames of 1/60 s; the rest waits for the next call.
    void Advance(double seconds);
    // Frames into the loop, and frames stepped since it was built.
    int frame() const { return frame_; }
    uint64_t framesStepped() const { return stepped_; }

    // Whether the script ever presses the key, and whether it holds it at this frame.
    bool UsesKey(Key key) const;
    bool KeyDown(Key key) const;
    // The game in the clip is paused (the Esc page, between its two presses).
    bool paused() const;
    void SetDarkMode(bool dark);
    // The local cell's label; "" shows none.
    void SetNickname(const std::string& name);
    // What has happened in this loop: pellets eaten by the player's cell, the other cell eaten
    // (boost page), the ghost slowed by the bomb (bomb page); and where the player's cell is.
    int foodEaten() const;
    bool otherEaten() const { return hasOther_ && kind_ == Kind::Boost && !other_.alive; }
    bool otherSlowed() const { return hasOther_ && kind_ == Kind::Bomb && other_.speedFactor < 1.f; }
    Vector2 localPosition() const { return local_.pos; }
    // A digest of what the scene shows: every cell's place, size and form, the food, the bomb.
    uint64_t StateHash() const;
    // Null until the clip first plays.
    Scene* scene() const { return scene_.get(); }
    Camera* camera() const { return camera_; }

private:
    struct Press {
        Key key;
        int from, to;  // held over frames [from, to)
    };
    struct Cell {
        Transform* root = nullptr;
        Transform* character = nullptr;
        Transform* teeth = nullptr;
        SpriteRenderer* body = nullptr;
        SpriteRenderer* face = nullptr;
        SpriteRenderer* thorn = nullptr;
        TextMesh* label = nullptr;
        TrailRenderer* trail = nullptr;
        Vector2 pos{}, vel{};
        float size = 0.6f, shownSize = 0.6f;  // scale of the 8-unit body
        float heading = 0.f;                  // degrees
        float speedFactor = 1.f;
        bool alive = true;
        int fade = 0;  // frames left of being eaten
    };
    struct Food {
        SpriteRenderer* sprite = nullptr;
        Vector2 pos{};
        bool eaten = false;
    };
    void Build();
    void Reset();
    void Step();
    void Simulate(float dt);
    Cell MakeCell(Color color, const std::string& face, bool ghost);
    void Steer(Cell& c, Vector2 target, float dt);
    void Place(Cell& c);
    bool PressedNow(Key key) const;
    Vector2 ArrowDirection() const;
    float Radius(const Cell& c) const { return 4.f * c.shownSize; }
    uint64_t NextRandom();
    float RandomRange(float a, float b);

    Kind kind_;
    Look look_;
    std::vector<Press> script_;
    std::unique_ptr<Scene> scene_;
    Camera* camera_ = nullptr;
    Cell local_, other_;
    bool hasOther_ = false;
    std::vector<Food> food_;
    SpriteRenderer* bomb_ = nullptr;
    Vector2 bombPos_{};
    int bombAge_ = -1;  // frames since thrown; -1 none
    int boostFrames_ = 0;
    std::string nickname_;
    bool dark_ = false;
    bool playing_ = false;
    int frame_ = 0;
    uint64_t stepped_ = 0;
    double pending_ = 0.0;
    uint64_t rng_ = 0;
};
