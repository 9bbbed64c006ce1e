#pragma once
#include "platform/Color.h"
#include "platform/RenderTexture.h"
#include "platform/Vector2.h"
#include <array>
#include <memory>
#include <string>

class Image;
class RawImage;
class SafeZone;
class Text;
class Widget;

// The battle royale block at the top-right corner: the mini-map (the arena with the unsafe
// ground, the zone and the next zone, drawn into a render texture afresh whenever it is
// discarded), the player's marker over it, and the count of cells alive below.
class BattleRoyaleMap {
public:
    struct Look {
        float mapSize = 300.f;        // drawn size on the canvas
        int32_t textureSize = 256;    // pixels of the render texture
        Color unSafeAreaColor{}, nextSafeAreaColor{}, markerColor{};
        Color textColor{1, 1, 1, 1};
        float nextSafeAreaLineWidth = 0.012f;  // fraction of the map
        int32_t fontSize = 34;
    };
    // `arena` is the world bounds x0, x1, y0, y1 the map shows.
    void Build(Widget& parent, const Look& look, std::array<float, 4> arena, const SafeZone& zone);
    void Show(bool shown);
    void Discard();
    void SetAliveText(const std::string& text);
    // The local cell's marker: its world position divided by d = 3.5 - size / 35, in map units.
    void PlaceMarker(Vector2 worldPosition, float cellSize);
    void SetColors(Color panel, const std::string& background);
    const RenderTexture& texture() const { return *texture_; }
    const std::string& aliveText() const;

private:
    void Draw(RenderTexture& rt);
    Look look_;
    std::array<float, 4> arena_{};
    const SafeZone* zone_ = nullptr;
    Widget* block_ = nullptr;
    Image* battleRoyaleMapBackground_ = nullptr;
    RawImage* map_ = nullptr;
    Image* playerLocationImage_ = nullptr;
    Image* playersAlivePanel_ = nullptr;
    Text* battleRoyaleAlivePlayersText_ = nullptr;
    std::string mapBackground_;
    std::unique_ptr<RenderTexture> texture_;
};
