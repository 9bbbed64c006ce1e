#include "hud/PanelSlider.h"
#include "platform/ui/InterfaceEvents.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"

namespace {
Image* FullScreen(Widget& parent, const char* name, Color c) {
    auto* w = parent.AddChild<Image>(name);
    w->anchorMin = {0.f, 0.f};
    w->anchorMax = {1.f, 1.f};
    w->sizeDelta = {0.f, 0.f};
    w->color = c;
    w->SetActive(false);
    return w;
}
}

void PanelSlider::Build(Widget& parent, Color dim) { blackPanel_ = FullScreen(parent, "blackPanel", dim); }

void PanelSlider::BuildBlocker(Widget& parent) { ignoreRaycastPanel_ = FullScreen(parent, "ignoreRaycastPanel", {0, 0, 0, 0}); }

void PanelSlider::Park(Widget& panel) { panel.anchoredPosition = {0.f, 1080.f}; }

Sequence PanelSlider::In(Widget& panel, const Time& time) {
    InterfaceEvents::Get().OnPanelSlide(true);
    panel.SetActive(true);
    if (ignoreRaycastPanel_) ignoreRaycastPanel_->SetActive(true);
    if (blackPanel_) blackPanel_->SetActive(true);
    float t = 0.f;
    for (;;) {
        panel.anchoredPosition = panel.anchoredPosition + (Vector2{} - panel.anchoredPosition) * t;
        if (panel.anchoredPosition == Vector2{}) break;
        co_await NextFrame{};
        t += 2.5f * time.deltaTime();
        if (t >= 1.f) break;
    }
    if (ignoreRaycastPanel_) ignoreRaycastPanel_->SetActive(false);
}

void PanelSlider::Out(Widget& panel) {
    if (blackPanel_) blackPanel_->SetActive(false);
    Park(panel);
    panel.SetActive(false);
}
