#pragma once
#include "platform/ui/PointerEventData.h"
#include <array>
#include <functional>
#include <string>

class Canvas;
class Widget;

// Routes pointer input to the widgets of one canvas: down, up, click, enter, exit, begin-drag,
// drag and end-drag, to the topmost raycast target. A mouse is pointer 0; each finger its own id.
// Typed text goes to the text field that has the focus.
class EventSystem {
public:
    explicit EventSystem(Canvas& canvas) : canvas_(canvas) {}
    void PointerDown(int id, Vector2 screenPx);
    void PointerMove(int id, Vector2 screenPx);
    void PointerUp(int id, Vector2 screenPx);
    PointerEventData* pointer(int id);
    // The widget a pointer at this window pixel would reach: the topmost active raycast target.
    Widget* Raycast(Vector2 screenPx);
    Canvas& canvas() const { return canvas_; }
    // While this widget is shown, pointers reach only it and its children (a full-screen ad over
    // the game): what they hold elsewhere is let go at once, as if the fingers lifted, so a held
    // stick does not stay held behind it. Null gives the whole canvas back.
    void SetModal(Widget* root);
    Widget* modal() const { return modal_; }
    float dragThreshold = 10.f;  // pixels before a drag begins
    static EventSystem* current;

    // Text input. A text field takes the focus when the player starts editing it and gives it back
    // when editing ends (at the latest before it is destroyed); while it is shown, typed UTF-8 text
    // goes to `insert`. A press anywhere outside the field, or another field taking the focus,
    // takes it away and tells the field through `editing.lost`.
    enum class TextKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel, SelectAll, Cut };
    struct TextEditing {
        std::function<void(const std::string& text, int cursor)> compose;  // the IME's unfinished text
        std::function<void(TextKey key, bool shift)> key;                  // an editing key
        std::function<std::string()> selection;                           // the selected text, to copy
        std::function<void()> lost;                                        // the focus was taken away
    };
    void SetTextFocus(Widget* field, std::function<void(const std::string&)> insert, TextEditing editing = {});
    // Ends the focus of this field (no effect when another field has it).
    void ClearTextFocus(Widget* field);
    // The field with the focus, or nullptr when none has it or it is hidden.
    Widget* textFocus() const;
    // Hands text to the focused field; false when no field takes it.
    bool TypeText(const std::string& utf8);
    // The IME's composition, an editing key, the selection: false (or "") without a focused field.
    bool ComposeText(const std::string& utf8, int cursor);
    bool PressTextKey(TextKey key, bool shift);
    std::string SelectedText() const;

private:
    void TakeTextFocusAway();
    Canvas& canvas_;
    Widget* modal_ = nullptr;
    bool ModalShown() const;
    std::array<PointerEventData, 10> pointers_{};
    Widget* textField_ = nullptr;
    std::function<void(const std::string&)> insertText_;
    TextEditing editing_;
};
