#pragma once

class InGameUIManager;

// One of the panels over the match (exit, end of match, break), as the interface walks them: it
// keeps one list of them, top first, and the back and confirm keys and a change of language go
// down that list.
class HudPanel {
public:
    virtual ~HudPanel() = default;
    virtual bool shown() const = 0;
    // Every text written again in the current language.
    virtual void Relabel() = 0;
    // The back key, asked of the top open panel: true when it did something, false when the
    // panel holds the key with nothing done (it has no way out but its own button).
    virtual bool Back(InGameUIManager& ui) = 0;
    // Confirm with no button chosen: true when the panel took it, false to pass it on. Only a
    // panel with an answer that is safe to assume takes it.
    virtual bool Confirm(InGameUIManager&) { return false; }
};
