/*
 * Builds a widget block whose map picture is painted on demand rather than each time something
 * moves. Build() stores the look, the arena and a pointer to the zone, and hooks Draw() to the
 * texture, so a redraw reads the zone's bounds as they are at that moment. The marker is a
 * separate widget over the texture, so moving it needs no redraw. The zone must outlive this
 * object, and the object must keep its address, since the redraw callback holds `this`.
 */
#include "hud/HudText.h"
#include "hud/BattleRoyaleMap.h"
#include "match/SafeZone.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include <algorithm>

void BattleRoyaleMap::Build(Widget& parent, const Look& look, std::array<float, 4> arena, const SafeZone& zone) {
    look_ = look;
    arena_ = arena;
    zone_ = &zone;
    const float pad = 10.f;
    block_ = parent.AddChild<Widget>("battleRoyaleMapGameObject");
    block_->anchorMin = block_->anchorMax = {1.f, 1.f};
    block_->pivot = {1.f, 1.f};
    block_->anchoredPosition = {-24.f, -24.f};
    // With the default look the height is 300 + 20 + 70 = 390: the 320 map background hangs from
    // the top and the 60 alive panel stands at the bottom, which leaves a gap of 10.
    block_->sizeDelta = {look.mapSize + 2.f * pad, look.mapSize + 2.f * pad + 70.f};

    battleRoyaleMapBackground_ = block_->AddChild<Image>("battleRoyaleMapBackground");
    battleRoyaleMapBackground_->anchorMin = battleRoyaleMapBackground_->anchorMax = {0.5f, 1.f};
    battleRoyaleMapBackground_->pivot = {0.5f, 1.f};
    battleRoyaleMapBackground_->sizeDelta = {look.mapSize + 2.f * pad, look.mapSize + 2.f * pad};
    battleRoyaleMapBackground_->raycastTarget = false;

    // The map is as many canvas units across as the arena's width over 3.5, so the marker's
    // position can be written in the arena's own terms, and scaled to the size it is drawn at.
    const float mapUnits = std::max(arena[1] - arena[0], arena[3] - arena[2]) / 3.5f;
    map_ = battleRoyaleMapBackground_->AddChild<RawImage>("battleRoyaleMiniMapRenderTexture");
    map_->sizeDelta = {(arena[1] - arena[0]) / 3.5f, (arena[3] - arena[2]) / 3.5f};
    // The longer side fills mapSize. A 700 by 350 arena gives 200 by 100 units and, for mapSize
    // 300, k = 1.5, so it is drawn 300 by 150. The marker's size is divided by k to cancel this
    // scale.
    const float k = mapUnits > 0.f ? look.mapSize / mapUnits : 1.f;
    map_->localScale = {k, k};
    texture_ = std::make_unique<RenderTexture>(look.textureSize, look.textureSize);
    texture_->onRedraw = [this](RenderTexture& rt) { Draw(rt); };
    map_->texture = texture_.get();

    playerLocationImage_ = map_->AddChild<Image>("playerLocationImage");
    playerLocationImage_->sizeDelta = {14.f / k, 14.f / k};
    playerLocationImage_->circle = true;
    playerLocationImage_->color = look.markerColor;
    playerLocationImage_->raycastTarget = false;

    playersAlivePanel_ = block_->AddChild<Image>("playersAlivePanel");
    playersAlivePanel_->anchorMin = playersAlivePanel_->anchorMax = {0.5f, 0.f};
    playersAlivePanel_->pivot = {0.5f, 0.f};
    playersAlivePanel_->sizeDelta = {look.mapSize + 2.f * pad, 60.f};
    playersAlivePanel_->raycastTarget = false;
    battleRoyaleAlivePlayersText_ =
        HudText::Filling(*playersAlivePanel_, "battleRoyaleAlivePlayersText", look.fontSize, look.textColor, 10.f);
    battleRoyaleAlivePlayersText_->bestFit = true;
    block_->SetActive(false);
}

void BattleRoyaleMap::Show(bool shown) {
    if (block_) block_->SetActive(shown);
}

void BattleRoyaleMap::Discard() {
    if (texture_) texture_->Discard();
}

void BattleRoyaleMap::SetAliveText(const std::string& text) {
    if (battleRoyaleAlivePlayersText_) battleRoyaleAlivePlayersText_->text = text;
}

const std::string& BattleRoyaleMap::aliveText() const { return battleRoyaleAlivePlayersText_->text; }

void BattleRoyaleMap::PlaceMarker(Vector2 p, float s) {
    if (!playerLocationImage_) return;
    // At size 0 the divisor is 3.5, the map's own scale; at size 35 it is 2.5, so x = 250 is
    // placed at 100 units.
    const float d = 3.5f - s / 35.f;
    playerLocationImage_->anchoredPosition = {p.x / d, p.y / d};
}

void BattleRoyaleMap::SetColors(Color panel, const std::string& background) {
    if (!block_) return;
    playersAlivePanel_->color = panel;
    battleRoyaleMapBackground_->color = panel;
    // The panel colour is not part of the texture; only a changed background needs a repaint.
    if (background != mapBackground_) {
        mapBackground_ = background;
        texture_->Discard();
    }
}

void BattleRoyaleMap::Draw(RenderTexture& rt) {
    const auto [ax0, ax1, ay0, ay1] = arena_;
    const float W = ax1 - ax0, H = ay1 - ay0;
    // An arena without width or height would make the divisions below divide by zero.
    if (W <= 0.f || H <= 0.f) return;
    // Copies of the bindings: clang 14 (the fuzz build) cannot capture a structured binding.
    auto fx = [x0 = ax0, W](float x) { return std::clamp((x - x0) / W, 0.f, 1.f); };
    auto fy = [y0 = ay0, H](float y) { return std::clamp((y - y0) / H, 0.f, 1.f); };
    rt.Add(0.f, 0.f, 1.f, 1.f, {1, 1, 1, 1}, mapBackground_);
    // The unsafe ground around the zone as it is now.
    const auto z = zone_->ZoneBounds();
    const float x0 = fx(z[0]), x1 = fx(z[1]), y0 = fy(z[2]), y1 = fy(z[3]);
    const Color u = look_.unSafeAreaColor;
    // The side strips take the full height and the other two only the span between them, so no
    // spot is tinted twice when the colour is translucent.
    rt.Add(0.f, 0.f, x0, 1.f, u);
    rt.Add(x1, 0.f, 1.f - x1, 1.f, u);
    rt.Add(x0, 0.f, x1 - x0, y0, u);
    rt.Add(x0, y1, x1 - x0, 1.f - y1, u);
    // The next zone as a thin outline.
    const auto n = zone_->NextZoneBounds();
    const float nx0 = fx(n[0]), nx1 = fx(n[1]), ny0 = fy(n[2]), ny1 = fy(n[3]);
    const float w = look_.nextSafeAreaLineWidth, h = w * 0.5f;
    const Color c = look_.nextSafeAreaColor;
    // Each bar is centred on its edge. These two are longer by w to cover the corners, and the
    // other two are shorter by w to fit between them without overlap.
    rt.Add(nx0 - h, ny0 - h, w, ny1 - ny0 + w, c);
    rt.Add(nx1 - h, ny0 - h, w, ny1 - ny0 + w, c);
    rt.Add(nx0 + h, ny0 - h, nx1 - nx0 - w, w, c);
    rt.Add(nx0 + h, ny1 - h, nx1 - nx0 - w, w, c);
}
