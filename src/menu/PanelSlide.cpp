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

void PanelSlide::BuildBlocker(Widget& parent) { ignoreRaycastPanel_ = FullScreen(parent, "ignoreRaycastPanel", {0, 0, 0, 0}); }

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

Sequence PanelSlide::Move(Widget* panel, const Time* time, Vector2 target, bool out) {
    InterfaceEvents::Get().OnPanelSlide(!out);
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
        if (panel->anchoredPosition == target) break;
        co_await NextFrame{};
    }
    ignoreRaycastPanel_->SetActive(false);
    if (out) panel->SetActive(false);
}
