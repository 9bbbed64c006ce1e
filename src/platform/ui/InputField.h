#pragma once
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Canvas;
class Text;

// A one-line text field. A press gives it the text focus (the whole text selected, so typing
// replaces it); then it takes typed and pasted text, the IME's composition (shown underlined at
// the caret until the IME commits it), editing keys and a caret and selection moved by the
// arrows (with shift to select). Text is counted and edited by code point, and never holds more
// than `characterLimit` of them. Editing ends with Enter, with a press elsewhere, when another
// field takes the focus, or with Escape (which brings back the text it started with); each end
// calls `onEndEdit` with the text.
// The field draws its background (this image), the text or the placeholder, the selection, the
// composition's underline and a blinking caret; the window lays them out before drawing, from
// the widths of the text as the fonts draw it (PrepareAll).
class InputField : public Image {
public:
    explicit InputField(std::string name = {});
    ~InputField() override;

    int characterLimit = 16;  // code points; 0 = no limit
    std::function<void(const std::string&)> onEndEdit;
    Color selectionColor{0.35f, 0.6f, 1.f, 0.45f};
    Color caretColor{0.1f, 0.12f, 0.2f, 1.f};
    float padding = 24.f;  // canvas units between the border and the text

    Text* textComponent() const { return text_; }
    Text* placeholder() const { return placeholder_; }
    // The committed text, UTF-8.
    std::string text() const;
    // Replaces the text, without calling onEndEdit. Broken UTF-8 shows U+FFFD, line breaks and
    // tabs become spaces, other control characters are dropped, and the limit cuts the rest.
    void SetText(const std::string& utf8);

    bool isFocused() const;
    // Takes the text focus of the current event system, selecting the whole text.
    void ActivateInputField();
    // Ends editing as a press elsewhere does (onEndEdit with the text).
    void DeactivateInputField();

    // --- Editing, as the event system hands it over while the field has the focus ---
    // Typed or pasted text replaces the selection, up to the limit.
    void Insert(const std::string& utf8);
    // The IME's text being composed and its cursor (code points into it); "" when it ends.
    void Compose(const std::string& utf8, int cursor);
    void Key(EventSystem::TextKey key, bool shift);
    std::string SelectedText() const;

    // Caret and selection in code points: the selection runs between the anchor and the caret.
    int caretPosition() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    int length() const { return static_cast<int>(value_.size()); }
    const std::string& composition() const { return composition_; }
    // Moves the caret; with extend the anchor stays (a selection), else it follows.
    void MoveCaret(int position, bool extend);

    // Text widths in pixels of a UTF-8 text at a font and pixel size, as the fonts draw it.
    using Measure = std::function<int(const std::string& utf8, const std::string& font, int px)>;
    // Lays out the shown fields of a canvas before it is drawn: the text with the composition
    // spliced in, the caret (blinking by `seconds`), the selection and the underline. Returns the
    // focused field's caret as a rectangle in window pixels (x, y down, w, h), or false when no
    // shown field of this canvas has the focus.
    struct PixelRect { float x = 0, y = 0, w = 0, h = 0; };
    static bool PrepareAll(Canvas& canvas, const Measure& measure, double seconds, PixelRect* caret);

    void OnPointerDown(PointerEventData& e) override;
    // A drag across the field being edited selects from where it began.
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool Handles(Event e) const override;

private:
    void Prepare(const Measure& measure, double seconds);
    void DeleteSelection();
    void ShowText();
    void EndEdit(bool restore);
    int LocalXToIndex(float x) const;
    int IndexAt(Vector2 screenPx) const;

    std::u32string value_;
    std::u32string original_;  // the text when editing began, for Escape
    std::string composition_;
    int compositionCursor_ = 0;
    int caret_ = 0, anchor_ = 0;
    bool focused_ = false;
    uint32_t edits_ = 0, shownEdits_ = ~0u;  // to restart the blink after each edit
    double blinkStart_ = 0.0;
    std::vector<float> offsets_;  // x of each caret position in the drawn text, canvas units
    Text* text_ = nullptr;
    Text* placeholder_ = nullptr;
    Image* selection_ = nullptr;
    Image* underline_ = nullptr;
    Image* caretImage_ = nullptr;
};
