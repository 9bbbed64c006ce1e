#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <vector>

struct SDL_Renderer;
class Camera;
class FontCache;
class GeometryBatch;
class ParticleSystem;
class Scene;
class SpriteRenderer;
class TextMesh;
class TextureCache;
class TrailRenderer;

// Draws a scene's world through one orthographic camera: the floor grid, then sprites, trails,
// particles and world texts in sorting order (ties keep creation order, sprites first).
// Sprites outside the view are culled and their isVisible flag says so.
class WorldPainter {
public:
    WorldPainter(TextureCache& textures, FontCache& fonts, GeometryBatch& batch);
    // A grid of lines over the background; spacing <= 0 turns it off.
    void SetGrid(float spacing, Color color) { gridSpacing_ = spacing; gridColor_ = color; }
    // The software renderer samples turned triangles without filtering; turned sprites then go
    // through its smoothed rotate-copy instead of the batch.
    void SetSmoothRotateCopy(SDL_Renderer* r) { rotateCopy_ = r; }
    // With `paint` false nothing is drawn (the interface covers the world) but every sprite's
    // isVisible still says whether the camera sees it.
    void Draw(Scene& scene, Camera& cam, int screenW, int screenH, bool paint = true);
    // Marks every sprite as not drawn (a frame without a camera).
    static void HideAll(Scene& scene);
    int drawnSprites() const { return drawnSprites_; }

private:
    struct Item {
        int order;
        int kind;   // 0 sprite, 1 trail, 2 particles, 3 text: the tie order of one sorting order
        int index;  // creation order within its kind
    };
    Vector2 ToScreen(Vector2 world) const {
        return {halfW_ + (world.x - cam_.x) * ppu_, halfH_ - (world.y - cam_.y) * ppu_};
    }
    void DrawGrid(int screenW, int screenH);
    void DrawSprite(SpriteRenderer& s);
    void DrawTrail(TrailRenderer& t, double now);
    void DrawParticles(ParticleSystem& p);
    void DrawText(TextMesh& t);

    TextureCache& textures_;
    FontCache& fonts_;
    GeometryBatch& batch_;
    std::vector<Item> items_;
    struct TrailPoint { Vector2 pos; float t; float along; };  // screen place, age 0..1, pixels from the tail
    std::vector<TrailPoint> trailScratch_, trailRound_;
    float gridSpacing_ = 0.f;
    Color gridColor_{0, 0, 0, 0};
    Vector2 cam_{};
    float ppu_ = 1.f, halfW_ = 0.f, halfH_ = 0.f;
    float viewHalfW_ = 0.f, viewHalfH_ = 0.f;
    int drawnSprites_ = 0;
    SDL_Renderer* rotateCopy_ = nullptr;
};
