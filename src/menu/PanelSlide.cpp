#include "menu/PanelSlide.h"
#include "platform/ui/InterfaceEvents.h"
#include "platform/Mathf.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"

namespace {
Image* FullScreen(Widget& parent, const char* name, Color color) {
    auto* img = parent.AddChild<Image>(name);
    img->anchorMin = {0.f, 0.f};
    img->anchorMax = {1.f, 1.f};
    // Past the canvas's edges too, so a wider window is covered as well.
    img->sizeDelta = {1600.f, 400.f};
    img->color = color;
    img->raycastTarget = true;
    img->SetActive(false);
    return img;
}
}  // namespace

void PanelSlide::BuildBackdrop(Widget& parent, Color color) { blackPanel_ = FullScreen(parent, "blackPanel", color); }

void PanelSlide::BuildBlocker(Widget& parent) {
    ignoreRaycastPanel_ = FullScreen(parent, "ignoreRaycastPanel", {0, 0, 0, 0});
    // Over the whole way a panel travels, below the screen too: a panel's button is never
    // pressed past it, wherever the panel is on its way.
    ignoreRaycastPanel_->sizeDelta = {1600.f, 2.f * (-kHidden.y + kScreenHeight)};
}

void PanelSlide::ShowBackdrop(bool show) {
    if (blackPanel_) blackPanel_->SetActive(show);
}

bool PanelSlide::backdropShown() const { return blackPanel_ && blackPanel_->activeSelf(); }

bool PanelSlide::blocking() const { return ignoreRaycastPanel_ && ignoreRaycastPanel_->activeSelf(); }

void PanelSlide::SetBackdropColor(Color c) {
    if (blackPanel_) blackPanel_->color = c;
}

Sequence PanelSlide::In(Widget* panel, const Time* time) { return Move(panel, time, kShown, false); }

Sequence PanelSlide::Out(Widget* panel, const Time* time) { return Move(panel, time, kHidden, true); }

PanelSlide::Ending::~Ending() {
    // A panel put away by whoever stopped its slide stays where they put it.
    if (!arrived && panel->activeSelf()) {
        panel->anchoredPosition = target;
        if (out) panel->SetActive(false);
    }
    if (--slide.moving_ == 0) slide.ignoreRaycastPanel_->SetActive(false);
}

Sequence PanelSlide::Move(Widget* panel, const Time* time, Vector2 target, bool out) {
    InterfaceEvents::Get().OnPanelSlide(!out);
    ++moving_;
    Ending ending{*this, panel, target, out};
    ignoreRaycastPanel_->SetActive(true);
    blackPanel_->SetActive(!out);
    float t = 0.f;
    for (bool first = true;; first = false) {
        if (!first) {
            t += time->deltaTime();
            if (t >= 1.f) break;
        }
        // Each frame closes the share t of what is left, so the panel eases out.
        const Vector2 from = panel->anchoredPosition;
        panel->anchoredPosition = {Mathf::Lerp(from.x, target.x, t), Mathf::Lerp(from.y, target.y, t)};
        // Within half a canvas unit the panel is in place to the eye: it takes presses from then on.
        if (Vector2::Distance(panel->anchoredPosition, target) < 0.5f) {
            panel->anchoredPosition = target;
            break;
        }
        co_await NextFrame{};
        if (!panel->activeSelf()) co_return;  // hidden on its way: nothing left to move
    }
    ending.arrived = true;
    if (out) panel->SetActive(false);
}
