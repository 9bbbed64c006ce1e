#pragma once
#include "platform/Component.h"
#include <cstdint>

class Text;
class Widget;

// A line at the foot of the window while the player's progress cannot be saved (a full disk,
// a read-only medium, another program holding the store): what they earn is kept in memory and
// saved when the store takes writes again, and the line goes away by itself then.
class StoreNotice : public Component {
public:
    explicit StoreNotice(GameObject* owner);
    // Builds the notice on the canvas, over the menu and the match, under the ads.
    void Build(Widget& canvas);
    bool shown() const;
    void Update() override;

private:
    Widget* storeNotice_ = nullptr;
    Text* text_ = nullptr;
    uint32_t textRevision_ = 0;
};
