#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include <gtest/gtest.h>

namespace {
using K = EventSystem::TextKey;

// A canvas with one text field and a button beside it, on the current event system.
struct Form {
    Canvas canvas;
    EventSystem events{canvas};
    EventSystem* before = EventSystem::current;
    InputField* field = canvas.AddChild<InputField>("nickNameInput");
    Widget* elsewhere = canvas.AddChild<Widget>("elsewhere");
    std::vector<std::string> ended;
    Form() {
        EventSystem::current = &events;
        field->sizeDelta = {700.f, 100.f};
        field->anchoredPosition = {0.f, 200.f};
        elsewhere->sizeDelta = {300.f, 100.f};
        elsewhere->anchoredPosition = {0.f, -300.f};
        elsewhere->raycastTarget = true;
        field->onEndEdit = [this](const std::string& t) { ended.push_back(t); };
    }
    ~Form() { EventSystem::current = before; }
    Vector2 Centre(Widget& w) const {
        const Widget::Rect r = w.canvasRect();
        return canvas.CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
    }
    void Tap(Widget& w) {
        events.PointerDown(0, Centre(w));
        events.PointerUp(0, Centre(w));
    }
};
}  // namespace

TEST(InputField, APressTakesTheFocusSelectingAllAndTypingReplacesIt) {
    Form f;
    f.field->SetText("Old name");
    EXPECT_FALSE(f.events.TypeText("x"));
    f.Tap(*f.field);
    ASSERT_EQ(f.events.textFocus(), f.field);
    EXPECT_EQ(f.field->SelectedText(), "Old name");
    EXPECT_TRUE(f.events.TypeText("Zo\xC3\xAB \xE6\x88\x98\xE5\xA3\xAB"));  // "Zoë 战士"
    EXPECT_EQ(f.field->text(), "Zo\xC3\xAB \xE6\x88\x98\xE5\xA3\xAB");
    EXPECT_EQ(f.field->textComponent()->text, f.field->text());
    EXPECT_EQ(f.field->length(), 6);
    EXPECT_EQ(f.field->caretPosition(), 6);
    // A press elsewhere ends the edit with the text, before the press lands.
    f.Tap(*f.elsewhere);
    EXPECT_EQ(f.events.textFocus(), nullptr);
    ASSERT_EQ(f.ended.size(), 1u);
    EXPECT_EQ(f.ended[0], f.field->text());
    EXPECT_FALSE(f.events.TypeText("!"));
}

TEST(InputField, EditingCountsCodePointsAndKeepsToTheLimit) {
    struct Case {
        const char* start;
        std::vector<K> keys;  // pressed after the caret went to the end
        const char* typed;
        const char* result;
        int caret;
    };
    const Case cases[] = {
        // Backspace takes one code point: a two-byte, a three-byte and a four-byte one.
        {"Zo\xC3\xAB", {K::Backspace}, "", "Zo", 2},
        {"\xE6\x88\x98\xE5\xA3\xAB", {K::Backspace}, "", "\xE6\x88\x98", 1},
        {"a\xF0\x9F\x98\x80", {K::Backspace}, "", "a", 1},
        // Delete takes the code point after the caret.
        {"abc", {K::Home, K::Delete}, "", "bc", 0},
        // Typing stops at 16 code points, whatever their bytes.
        {"", {}, "0123456789abcdefXYZ", "0123456789abcdef", 16},
        {"", {}, "\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98"
                 "\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98",
         "\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98"
         "\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98\xE6\x88\x98", 16},
        // A full field takes nothing more, but typing over a selection replaces it.
        {"0123456789abcdef", {}, "g", "0123456789abcdef", 16},
        // Inside the text, the limit cuts what is typed there too.
        {"0123456789abcdef", {K::Left, K::Left, K::Backspace}, "XY", "0123456789abcXef", 14},
        // Typing replaces a selection.
        {"hello", {K::SelectAll}, "bye", "bye", 3},
        // Broken bytes arrive as one replacement character each; a tab or line break as a space.
        {"", {}, "a\xC3(b\tc\nd\x01", "a\xEF\xBF\xBD(b c d", 8},
    };
    for (const Case& c : cases) {
        Form f;
        f.field->SetText(c.start);
        f.Tap(*f.field);
        f.field->Key(K::End, false);
        for (K k : c.keys) f.events.PressTextKey(k, false);
        if (*c.typed) f.events.TypeText(c.typed);
        EXPECT_EQ(f.field->text(), c.result) << c.start << " + " << c.typed;
        EXPECT_EQ(f.field->caretPosition(), c.caret) << c.start << " + " << c.typed;
    }
}

TEST(InputField, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    Form f;
    f.field->SetText("Zo\xC3\xAB Z");
    f.Tap(*f.field);
    f.field->Key(K::End, false);
    f.events.PressTextKey(K::Left, true);
    f.events.PressTextKey(K::Left, true);
    EXPECT_EQ(f.events.SelectedText(), " Z");
    f.events.PressTextKey(K::Left, true);
    EXPECT_EQ(f.events.SelectedText(), "\xC3\xAB Z");
    // Left without shift puts the caret at the selection's start.
    f.events.PressTextKey(K::Left, false);
    EXPECT_EQ(f.field->caretPosition(), 2);
    EXPECT_EQ(f.events.SelectedText(), "");
    f.events.PressTextKey(K::Right, true);
    f.events.TypeText("e");
    EXPECT_EQ(f.field->text(), "Zoe Z");
    // Cut takes the selection away (the window copies it first).
    f.events.PressTextKey(K::Home, false);
    f.events.PressTextKey(K::End, true);
    EXPECT_EQ(f.events.SelectedText(), "Zoe Z");
    f.events.PressTextKey(K::Cut, false);
    EXPECT_EQ(f.field->text(), "");
}

TEST(InputField, APasteKeepsToOneLineAndTheLimit) {
    Form f;
    f.field->characterLimit = 8;
    f.Tap(*f.field);
    // The window hands the clipboard over as typed text.
    f.events.TypeText("Zo\xC3\xAB\r\nthe great\x7F");
    EXPECT_EQ(f.field->text(), "Zo\xC3\xAB  the");
    EXPECT_EQ(f.field->length(), 8);
}

TEST(InputField, TheCompositionShowsAtTheCaretUntilTheImeCommitsIt) {
    Form f;
    f.field->SetText("ab");
    f.Tap(*f.field);
    f.field->Key(K::Home, false);
    f.field->Key(K::Right, false);
    // The IME composes "にほ" between a and b: shown, not yet the field's text.
    ASSERT_TRUE(f.events.ComposeText("\xE3\x81\xAB\xE3\x81\xBB", 2));
    EXPECT_EQ(f.field->text(), "ab");
    EXPECT_EQ(f.field->textComponent()->text, "a\xE3\x81\xAB\xE3\x81\xBB" "b");
    // Keys belong to the IME while it composes.
    f.events.PressTextKey(K::Backspace, false);
    EXPECT_EQ(f.field->text(), "ab");
    // It commits "日本", and the composition ends.
    f.events.TypeText("\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(f.field->composition(), "");
    EXPECT_EQ(f.field->text(), "a\xE6\x97\xA5\xE6\x9C\xAC" "b");
    EXPECT_EQ(f.field->caretPosition(), 3);
    // An uncommitted composition is dropped when editing ends.
    f.events.ComposeText("x", 1);
    f.field->DeactivateInputField();
    EXPECT_EQ(f.field->textComponent()->text, "a\xE6\x97\xA5\xE6\x9C\xAC" "b");
    ASSERT_EQ(f.ended.size(), 1u);
    EXPECT_EQ(f.ended[0], "a\xE6\x97\xA5\xE6\x9C\xAC" "b");
}

TEST(InputField, EnterEndsTheEditAndEscapeBringsBackTheText) {
    Form f;
    f.field->SetText("Keep");
    f.Tap(*f.field);
    f.events.TypeText("Lost");
    f.events.PressTextKey(K::Cancel, false);
    EXPECT_EQ(f.field->text(), "Keep");
    EXPECT_EQ(f.events.textFocus(), nullptr);
    f.Tap(*f.field);
    f.events.TypeText("New");
    f.events.PressTextKey(K::Submit, false);
    EXPECT_EQ(f.field->text(), "New");
    EXPECT_EQ(f.events.textFocus(), nullptr);
    EXPECT_EQ(f.ended, (std::vector<std::string>{"Keep", "New"}));
    // A second field taking the focus ends the first one's edit.
    InputField* other = f.canvas.AddChild<InputField>("other");
    other->anchoredPosition = {0.f, -100.f};
    other->sizeDelta = {400.f, 100.f};
    f.Tap(*f.field);
    f.Tap(*other);
    EXPECT_EQ(f.events.textFocus(), other);
    EXPECT_EQ(f.ended.size(), 3u);
    EXPECT_FALSE(f.field->isFocused());
}

TEST(InputField, TheLayoutPlacesTheCaretAndSelectionByTheDrawnWidths) {
    Form f;
    f.field->SetText("abcd");
    f.Tap(*f.field);
    // Every character 20 pixels wide at the field's size; the canvas at its reference size.
    const InputField::Measure measure = [](const std::string& t, const std::string&, int) {
        return static_cast<int>(t.size()) * 20;
    };
    InputField::PixelRect caret;
    ASSERT_TRUE(InputField::PrepareAll(f.canvas, measure, 0.0, &caret));
    Widget* selection = f.field->Find("Selection");
    ASSERT_TRUE(selection->activeSelf());
    EXPECT_FLOAT_EQ(selection->rectSize().x, 80.f);
    // After End the caret sits after the fourth character, and blinks.
    f.field->Key(K::End, false);
    ASSERT_TRUE(InputField::PrepareAll(f.canvas, measure, 10.0, &caret));
    const Widget::Rect fr = f.field->canvasRect();
    EXPECT_NEAR(caret.x + caret.w / 2, f.canvas.CanvasToScreen({fr.x + f.field->padding + 80.f, 0.f}).x, 1.f);
    EXPECT_TRUE(f.field->Find("Caret")->activeSelf());
    InputField::PrepareAll(f.canvas, measure, 10.8, &caret);
    EXPECT_FALSE(f.field->Find("Caret")->activeSelf());
    // A centred text has its caret places centred with it.
    f.field->textComponent()->alignment = Text::Align::Center;
    ASSERT_TRUE(InputField::PrepareAll(f.canvas, measure, 12.0, &caret));
    const float inner = fr.w - 2.f * f.field->padding;
    EXPECT_NEAR(caret.x + caret.w / 2,
                f.canvas.CanvasToScreen({fr.x + f.field->padding + (inner - 80.f) / 2.f + 80.f, 0.f}).x, 1.f);
    f.field->textComponent()->alignment = Text::Align::Left;
    InputField::PrepareAll(f.canvas, measure, 12.0, &caret);
    // A press in the field puts the caret at the nearest place.
    const Vector2 at = f.canvas.CanvasToScreen({fr.x + f.field->padding + 41.f, fr.y + fr.h / 2});
    f.events.PointerDown(0, at);
    f.events.PointerUp(0, at);
    EXPECT_EQ(f.field->caretPosition(), 2);
    // Unfocused, nothing of the editing shows.
    f.field->DeactivateInputField();
    EXPECT_FALSE(InputField::PrepareAll(f.canvas, measure, 11.0, &caret));
    EXPECT_FALSE(f.field->Find("Caret")->activeSelf());
    EXPECT_FALSE(f.field->Find("Selection")->activeSelf());
}
