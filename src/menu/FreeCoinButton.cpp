/*
 * Makes the free-coins button for a shop panel and keeps no state of its own. A tap goes to the
 * menu, and the label is registered in the caller's phrases, so it is retranslated together with
 * that panel's other texts.
 */
#include "menu/FreeCoinButton.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PhraseLabels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

Button* FreeCoinButton::Build(MenuUIManager& menu, Widget& parent, Vector2 position, Color color, Color textColor,
                              PhraseLabels& phrases) {
    Button* b = MenuWidgets::MakeButton(parent, "FreeCoinButton", "menu/button.svg", color, {300.f, 96.f}, position, 30,
                                        textColor, [&menu] { menu.ClickFreeCoinButton(); });
    // The label leaves the coin room on its left.
    Text* label = MenuWidgets::LabelOf(*b);
    label->sizeDelta = {-110.f, -20.f};
    label->anchoredPosition = {32.f, 4.f};
    phrases.Add(label, "FREE COINS");
    // Spans x = -133 to -75, just inside the pill's left edge at -150.
    MenuWidgets::Picture(*b, "coinIcon", "icon_coin", {58.f, 58.f}, {-104.f, 4.f});
    return b;
}
