/*
 * Hands each interface event to the listeners in the order they were added, through one shared
 * object that callers reach as an ordinary InterfaceEvents.
 */
#include "platform/ui/InterfaceEvents.h"
#include <algorithm>
#include <vector>

namespace {
class Fanout : public InterfaceEvents {
public:
    // The pointers are not owned: a listener must be removed before it is destroyed.
    std::vector<InterfaceEvents*> listeners;
    void OnButtonClicked(const Button& button) override {
        for (InterfaceEvents* l : listeners) l->OnButtonClicked(button);
    }
    void OnPanelSlide(bool in) override {
        for (InterfaceEvents* l : listeners) l->OnPanelSlide(in);
    }
    void OnAdOverlay(bool rewarded, bool shown) override {
        for (InterfaceEvents* l : listeners) l->OnAdOverlay(rewarded, shown);
    }
};

Fanout& All() {
    static Fanout all;
    return all;
}
}  // namespace

InterfaceEvents& InterfaceEvents::Get() { return All(); }

void InterfaceEvents::Add(InterfaceEvents* listener) {
    auto& v = All().listeners;
    // Null and duplicates are dropped, so no listener hears an event twice.
    if (listener && std::find(v.begin(), v.end(), listener) == v.end()) v.push_back(listener);
}

void InterfaceEvents::Remove(InterfaceEvents* listener) {
    auto& v = All().listeners;
    v.erase(std::remove(v.begin(), v.end(), listener), v.end());
}
