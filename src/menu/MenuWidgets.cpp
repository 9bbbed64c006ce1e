/*
 * Adds labels, pictures, buttons and text fields as children of a given widget and styles them in
 * one call, keeping no state of its own. The builders go through Place with the anchor at the
 * parent's middle, so their positions are offsets from that middle. The pointer handed back lets
 * the caller change text, colour or activity later.
 */
#include "menu/MenuWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include <algorithm>

void MenuWidgets::Place(Widget& w, Vector2 anchor, Vector2 size, Vector2 position) {
    // With both anchors on one point, sizeDelta is the widget's whole size and not a margin.
    w.anchorMin = w.anchorMax = anchor;
    w.pivot = {0.5f, 0.5f};
    w.sizeDelta = size;
    w.anchoredPosition = position;
}

Text* MenuWidgets::Label(Widget& parent, const std::string& name, Vector2 size, Vector2 position, int fontSize, Color color) {
    auto* t = parent.AddChild<Text>(name);
    Place(*t, {0.5f, 0.5f}, size, position);
    t->fontSize = fontSize;
    t->color = color;
    t->bestFit = true;
    // Three quarters of fontSize, rounded up in whole numbers: 34 gives 105 / 4 = 26.
    t->minFontSize = (fontSize * 3 + 3) / 4;
    return t;
}

Image* MenuWidgets::Picture(Widget& parent, const std::string& name, const std::string& sprite, Vector2 size,
                            Vector2 position, Color color) {
    auto* img = parent.AddChild<Image>(name);
    Place(*img, {0.5f, 0.5f}, size, position);
    img->sprite = sprite;
    img->color = color;
    // A picture lets presses through, so an icon on a button doesn't swallow them; a caller that
    // wants them caught turns this back on.
    img->raycastTarget = false;
    return img;
}

Button* MenuWidgets::MakeButton(Widget& parent, const std::string& name, const std::string& sprite, Color color,
                                Vector2 size, Vector2 position, int fontSize, Color textColor,
                                std::function<void()> onClick) {
    auto* b = parent.AddChild<Button>(name);
    Place(*b, {0.5f, 0.5f}, size, position);
    b->sprite = sprite;
    b->color = color;
    b->onClick = std::move(onClick);
    if (fontSize > 0) {
        auto* t = b->AddChild<Text>("Text");
        // The label stretches with the face, so sizeDelta is a margin here: a 210 by 84 button
        // leaves it 176.4 by 75.6, raised by 3.36.
        t->anchorMin = {0.f, 0.f};
        t->anchorMax = {1.f, 1.f};
        // The art's lower lip: the label sits on the face above it.
        t->sizeDelta = {-size.y * 0.4f, -size.y * 0.1f};
        t->anchoredPosition = {0.f, size.y * 0.04f};
        t->fontSize = fontSize;
        t->color = textColor;
        // A light label keeps a firm dark rim, so it reads on every tint and sheen of the face.
        if (textColor.RelativeLuminance() > 0.5f) FirmRim(*t);
        t->bestFit = true;
        t->minFontSize = (fontSize * 3 + 3) / 4;
    }
    return b;
}

// The name must match the one MakeButton gives; a "Text" child of another type yields null.
Text* MenuWidgets::LabelOf(Button& b) { return dynamic_cast<Text*>(b.Find("Text")); }

InputField* MenuWidgets::Field(Widget& parent, const std::string& name, Vector2 size, Vector2 position, int fontSize,
                               int characterLimit, Color fieldColor, Color textColor) {
    auto* field = parent.AddChild<InputField>(name);
    Place(*field, {0.5f, 0.5f}, size, position);
    field->sprite = "menu/field.svg";
    field->color = fieldColor;
    field->characterLimit = characterLimit;
    field->caretColor = textColor;
    for (Text* t : {field->textComponent(), field->placeholder()}) {
        t->fontSize = fontSize;
        t->alignment = Text::Align::Center;
    }
    field->textComponent()->color = textColor;
    // The hint's alpha is fixed at 0.7, whatever the alpha of textColor.
    field->placeholder()->color = {textColor.r, textColor.g, textColor.b, 0.7f};
    return field;
}

Button* MenuWidgets::CloseButton(Widget& panel, Color color, Vector2 position, std::function<void()> onClick) {
    static constexpr Vector2 kSize{96.f, 96.f}, kIconSize{50.f, 50.f}, kIconOffset{0.f, 3.f};
    // Font size 0 means no label is made, so the empty text colour goes unread.
    Button* close = MakeButton(panel, "ExitButton", "menu_round", color, kSize, position, 0, {}, std::move(onClick));
    Picture(*close, "icon", "icon_close", kIconSize, kIconOffset);
    return close;
}

void MenuWidgets::FirmRim(Text& t) {
    t.outlineColor = {0.f, 0.f, 0.f, 0.5f};
    t.outlineWidth = 3.f;
}

Color MenuWidgets::TowardText(Color accent, Color text) {
    constexpr float k = 0.4f;
    // Each colour channel goes 0.4 of the way: 0.93 towards 0.1 gives 0.598. Alpha stays the
    // accent's.
    return {accent.r + (text.r - accent.r) * k, accent.g + (text.g - accent.g) * k, accent.b + (text.b - accent.b) * k,
            accent.a};
}
