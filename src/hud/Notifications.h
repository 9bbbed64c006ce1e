#pragma once
#include "hud/NotificationType.h"
#include "game/GameEnums.h"
#include "platform/Color.h"
#include "platform/Vector2.h"
#include "platform/Sequence.h"
#include <string>

class Image;
class Text;
class Widget;

// The notice banner at the top of the screen: kills by the local cell, the end of a tag match,
// and in battle royale the safe-zone notice every second. A new notice overwrites the banner;
// each notice hides it when its own wait ends.
class Notifications {
public:
    struct Look {
        Vector2 size{760.f, 84.f};  // canvas units
        int32_t fontSize = 40;
        Color textColor{1, 1, 1, 1};
    };
    void Build(Widget& parent, const Look& look);
    void Hide();
    bool shown() const;
    bool isKillNotification() const { return isKillNotification_; }
    // The timed notice. `bannerColor` is the neutral colour or the winner's; `text` is written as is.
    Sequence Show(NotificationType type, std::string text, Color bannerColor);
    // Battle royale: the zone's countdown or that it is shrinking, unless a kill notice is up.
    void ShowSafeAreaNotice(const std::string& text, Color bannerColor);
    // A change of language: the banner on screen says the same in the new one.
    void Rewrite(std::string text);
    const std::string& text() const;
    Color color() const;

private:
    Image* customNotification_ = nullptr;
    Text* customNotificationText_ = nullptr;
    bool isKillNotification_ = false;
};
