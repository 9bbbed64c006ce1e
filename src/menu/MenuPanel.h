#pragma once
#include "platform/Color.h"

class MenuUIManager;
class Widget;

// One of the menu's panels, as the menu walks them: the menu keeps one list of them (top first),
// and its dark mode, its change of language and its back key go down that list.
class MenuPanel {
public:
    virtual ~MenuPanel() = default;
    // What slides in and out (the menu fits it to a small window's room); nullptr for a card that
    // is shown in place.
    virtual Widget* panel() const = 0;
    // Open: from its slide-in (or showing) to the end of its slide-out.
    virtual bool shown() const = 0;
    // Its card and text colours, by day or by night.
    virtual void SetColors(Color panel, Color text) = 0;
    // Every text written again in the current language.
    virtual void RefreshTexts(const MenuUIManager& menu) = 0;
    // The back key, asked of an open panel, top first. True when the panel takes the key: it
    // closes as its close button would, or it holds the key while it may not be left (a spin
    // under way, a card that closes only by its answer). False leaves the key to the panels under it.
    virtual bool Back(MenuUIManager& menu) = 0;
};
