#include "menu/SpinWheelFace.h"
#include "menu/MenuWidgets.h"
#include "menu/SpinWheelRules.h"
#include "platform/Localization.h"
#include "platform/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <cmath>

void SpinWheelFace::Build(Widget& parent, float diameter, Vector2 position, const Look& look) {
    const float r = diameter * 0.5f;
    // The rim and its shadow stay put; the lights on it and the sectors turn.
    MenuWidgets::Picture(parent, "spinWheelShadow", "", {diameter + 56.f, diameter + 56.f}, {position.x, position.y - 12.f},
                         {0.f, 0.f, 0.f, 0.25f})
        ->circle = true;
    Image* rim = MenuWidgets::Picture(parent, "spinWheelRim", "", {diameter + 56.f, diameter + 56.f}, position, look.rimColor);
    rim->circle = true;
    wheel_ = parent.AddChild<Widget>("spinWheelTransform");
    MenuWidgets::Place(*wheel_, {0.5f, 0.5f}, {diameter, diameter}, position);

    // A sector is a disc filled clockwise from the top over its share of the turn, then turned so
    // that its fill starts at the sector's first angle.
    const auto& table = SpinWheelRules::Sectors();
    for (size_t i = 0; i < table.size(); ++i) {
        const SpinWheelRules::Sector& s = table[i];
        const Color c = look.sectorColors.empty() ? Color{1, 1, 1, 1} : look.sectorColors[i % look.sectorColors.size()];
        Image* sector = MenuWidgets::Picture(*wheel_, "sector" + std::to_string(i), "", {diameter, diameter}, {}, c);
        sector->circle = true;
        sector->fillMethod = Image::FillMethod::Radial360;
        sector->fillClockwise = true;
        sector->fillAmount = (s.to - s.from) / 360.f;
        sectors_.push_back(sector);
        sectorStarts_.push_back(s.from);
    }
    // A lighter inner ring gives the sectors depth.
    Image* inner = MenuWidgets::Picture(*wheel_, "innerRing", "", {diameter * 0.36f, diameter * 0.36f}, {},
                                        {1.f, 1.f, 1.f, 0.18f});
    inner->circle = true;
    for (const SpinWheelRules::Sector& s : table) {
        Image* line = MenuWidgets::Picture(*wheel_, "line", "", {6.f, r}, {}, look.lineColor);
        placed_.push_back({line, s.from, r * 0.5f, true});
    }
    // Each sector's prize stands upright in it: the icon over the amount.
    for (size_t i = 0; i < table.size(); ++i) {
        const SpinWheelRules::Sector& s = table[i];
        const float mid = (s.from + s.to) * 0.5f;
        const bool jackpot = s.kind == SpinWheelRules::Kind::Jackpot;
        Widget* prize = wheel_->AddChild<Widget>("prize" + std::to_string(i));
        MenuWidgets::Place(*prize, {0.5f, 0.5f}, {r * 0.6f, r * 0.5f}, {});
        const char* icon = SpinWheelRules::SectorIcon(s);
        MenuWidgets::Picture(*prize, "icon", icon, {r * 0.26f, r * 0.26f}, {0.f, r * 0.1f},
                             jackpot ? Color{1.f, 0.9f, 0.35f, 1.f} : Color{1, 1, 1, 1});
        Text* label = MenuWidgets::Label(*prize, "amount", {r * 0.6f, r * 0.15f}, {0.f, -r * 0.1f},
                                         static_cast<int>(r * (jackpot ? 0.1f : 0.13f)), look.textColor);
        MenuWidgets::FirmRim(*label);
        if (jackpot) {
            label->text = Localization::Get("JACKPOT");
            jackpotTexts_.push_back(label);
        } else {
            label->text = SpinWheelRules::SectorLabel(s);
        }
        // The narrow jackpot sector holds its prize further out, where it is wider.
        placed_.push_back({prize, mid, r * (jackpot ? 0.66f : 0.6f), false});
    }
    constexpr int kLights = 20;
    for (int i = 0; i < kLights; ++i) {
        Image* light = MenuWidgets::Picture(*wheel_, "light", "", {18.f, 18.f}, {}, look.lightColor);
        light->circle = true;
        placed_.push_back({light, 360.f * static_cast<float>(i) / kLights + 9.f, r + 14.f, false});
    }
    Image* hub = MenuWidgets::Picture(parent, "spinWheelHub", "", {diameter * 0.2f, diameter * 0.2f}, position, look.rimColor);
    hub->circle = true;
    Image* hubFace = MenuWidgets::Picture(*hub, "star", "icon_star", {diameter * 0.12f, diameter * 0.12f}, {},
                                          look.lightColor);
    (void)hubFace;
    // The pointer over the top of the rim, pointing down at the prize.
    MenuWidgets::Picture(parent, "spinWheelPointer", "menu/wheel_pointer.svg", {96.f, 116.f}, {position.x, position.y + r + 10.f},
                         look.pointerColor);
    SetAngle(0.f);
}

void SpinWheelFace::SetAngle(float z) {
    z_ = z;
    for (size_t i = 0; i < sectors_.size(); ++i) sectors_[i]->rotation = z - sectorStarts_[i];
    for (const Placed& p : placed_) {
        // On screen, clockwise from the top: the wheel's angle less its turn.
        const float a = (p.angle - z) * Mathf::Deg2Rad;
        p.widget->anchoredPosition = {p.radius * std::sin(a), p.radius * std::cos(a)};
        if (p.turns)
            if (auto* img = dynamic_cast<Image*>(p.widget)) img->rotation = z - p.angle;
    }
}

void SpinWheelFace::RefreshTexts() {
    for (Text* t : jackpotTexts_) t->text = Localization::Get("JACKPOT");
}
