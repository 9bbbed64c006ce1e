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

void PanelSlider::BuildBlocker(Widget& parent) {
    ignoreRaycastPanel_ = FullScreen(parent, "ignoreRaycastPanel", {0, 0, 0, 0});
    // Over the whole way a panel travels, above the screen too: a panel's button is never pressed
    // past it, wherever the panel is on its way.
    ignoreRaycastPanel_->sizeDelta = {1600.f, 4.f * 1080.f};
    sliding_.reserve(4);
}

void PanelSlider::Park(Widget& panel) { panel.anchoredPosition = {0.f, 1080.f}; }

bool PanelSlider::blocking() const { return ignoreRaycastPanel_ && ignoreRaycastPanel_->activeSelf(); }

bool PanelSlider::UnderWay(uint32_t id) const {
    for (const Sliding& s : sliding_)
        if (s.id == id) return true;
    return false;
}

void PanelSlider::Forget(uint32_t id) {
    for (auto it = sliding_.begin(); it != sliding_.end(); ++it)
        if (it->id == id) {
            sliding_.erase(it);
            break;
        }
    ShowBlocker();
}

void PanelSlider::ShowBlocker() {
    if (ignoreRaycastPanel_) ignoreRaycastPanel_->SetActive(!sliding_.empty());
}

void PanelSlider::Stop(Widget& panel) {
    for (auto it = sliding_.begin(); it != sliding_.end();) {
        if (it->panel == &panel) it = sliding_.erase(it);
        else ++it;
    }
    ShowBlocker();
}

Sequence PanelSlider::In(Widget& panel, const Time& time) {
    InterfaceEvents::Get().OnPanelSlide(true);
    // One slide a panel: a new one takes over from where the last one is.
    Stop(panel);
    const uint32_t id = nextId_++;
    sliding_.push_back({&panel, id});
    Ending ending{*this, id};
    panel.SetActive(true);
    ShowBlocker();
    if (blackPanel_) blackPanel_->SetActive(true);
    float t = 0.f;
    for (;;) {
        panel.anchoredPosition = panel.anchoredPosition + (Vector2{} - panel.anchoredPosition) * t;
        if (panel.anchoredPosition == Vector2{}) break;
        co_await NextFrame{};
        // Closed or hidden on its way: whoever did it put the panel where it belongs.
        if (!UnderWay(id) || !panel.activeSelf()) co_return;
        t += 2.5f * time.deltaTime();
        if (t >= 1.f) break;
    }
}

void PanelSlider::Out(Widget& panel) {
    Stop(panel);
    if (blackPanel_) blackPanel_->SetActive(false);
    Park(panel);
    panel.SetActive(false);
}
