/*
 * Edits one line of text kept as code points in value_, and places the parts that show the caret,
 * selection and composition. ActivateInputField gives the event system callbacks through which
 * text and keys arrive; edits change value_, and ShowText joins it with the IME's composition for
 * the child Text. The selection lies between anchor_ and caret_, both indices into value_, and is
 * empty when they are equal. PrepareAll measures the text before drawing and leaves the caret
 * places in offsets_, which later presses turn back into an index.
 */
#include "platform/ui/InputField.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Every field alive, so the window can lay out the shown ones before drawing.
std::vector<InputField*>& Fields() {
    // Built on first use, so it exists whenever a field is constructed.
    static std::vector<InputField*> fields;
    return fields;
}

// Code points of UTF-8 text; a broken sequence (bad lead or continuation byte, overlong form,
// surrogate, past U+10FFFF, cut short) becomes one U+FFFD and reading goes on after it.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three. A continuation byte
        // in this place gives 0, which is broken.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // Checked before the loop, so a sequence cut short is not read past the end.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // The least code point each length may hold. C0 80 decodes to 0, below 0x80, and so is
        // overlong.
        static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Always moves on by a byte, then over the continuation bytes left: E2 82 followed by
            // A gives one U+FFFD and keeps the A.
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Expects valid code points, which Decode guarantees. U+00E9 becomes C3 A9: the top bits 3 in the
// lead byte, the low six, 0x29, in the next.
std::string Encode(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t c : cps) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A one-line field holds no control characters: line breaks and tabs (from a paste) become
// spaces, the rest is dropped.
std::u32string Clean(const std::string& utf8) {
    std::u32string out;
    for (char32_t c : Decode(utf8)) {
        // Each character is judged alone, so a \r\n pair becomes two spaces.
        if (c == U'\n' || c == U'\r' || c == U'\t') out.push_back(U' ');
        else if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)) out.push_back(c);
    }
    return out;
}

// Anchored at the middle of the left edge, so a part's x is a distance from that edge, like the
// values in offsets_. Not a raycast target, so presses reach the field beneath.
Image* Part(Widget& field, const char* name, Color color) {
    auto* img = field.AddChild<Image>(name);
    img->raycastTarget = false;
    img->anchorMin = img->anchorMax = {0.f, 0.5f};
    img->pivot = {0.f, 0.5f};
    img->color = color;
    img->SetActive(false);
    return img;
}

Text* Label(Widget& field, const char* name, float padding) {
    auto* t = field.AddChild<Text>(name);
    t->anchorMin = {0.f, 0.f};
    t->anchorMax = {1.f, 1.f};
    // Stretched to the field less the padding on both sides: 300 wide with a padding of 10 leaves
    // 280, the width Prepare fits the text into.
    t->sizeDelta = {-2.f * padding, 0.f};
    t->alignment = Text::Align::Left;
    // Up to the limit fits; a text of unusually wide glyphs shrinks rather than leaving the box.
    t->bestFit = true;
    return t;
}
}  // namespace

InputField::InputField(std::string name) : Image(std::move(name)) {
    raycastTarget = true;
    // The order of creation is the drawing order: the selection lies under the text, the caret
    // over it.
    selection_ = Part(*this, "Selection", selectionColor);
    placeholder_ = Label(*this, "Placeholder", padding);
    placeholder_->color = {0.45f, 0.5f, 0.6f, 0.8f};
    text_ = Label(*this, "Text", padding);
    text_->color = {0.1f, 0.12f, 0.2f, 1.f};
    underline_ = Part(*this, "Underline", caretColor);
    caretImage_ = Part(*this, "Caret", caretColor);
    Fields().push_back(this);
}

InputField::~InputField() {
    auto& f = Fields();
    // PrepareAll walks this list, so a dead field must not stay in it.
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
    // Give the focus back while the event system that holds it is still the current one.
    if (focused_ && EventSystem::current) EventSystem::current->ClearTextFocus(this);
}

std::string InputField::text() const { return Encode(value_); }

void InputField::SetText(const std::string& utf8) {
    value_ = Clean(utf8);
    // The limit counts code points, so a cut never splits a UTF-8 sequence. Zero or less means no
    // limit.
    if (characterLimit > 0 && value_.size() > static_cast<size_t>(characterLimit)) value_.resize(static_cast<size_t>(characterLimit));
    caret_ = anchor_ = length();
    // Prepare compares this counter with the last one it saw and restarts the blink when it
    // differs.
    ++edits_;
    ShowText();
}

bool InputField::isFocused() const { return focused_; }

void InputField::ActivateInputField() {
    EventSystem* es = EventSystem::current;
    if (focused_ || !es || !activeInHierarchy()) return;
    EventSystem::TextEditing editing;
    editing.compose = [this](const std::string& t, int cursor) { Compose(t, cursor); };
    editing.key = [this](EventSystem::TextKey k, bool shift) { Key(k, shift); };
    editing.selection = [this] { return SelectedText(); };
    editing.lost = [this] { EndEdit(false); };
    // Set before taking the focus: a field that loses it now may already be told.
    original_ = value_;
    focused_ = true;
    // Selects the whole text, so the first thing typed replaces it.
    anchor_ = 0;
    caret_ = length();
    composition_.clear();
    ++edits_;
    es->SetTextFocus(this, [this](const std::string& t) { Insert(t); }, std::move(editing));
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    if (EventSystem::current) EventSystem::current->ClearTextFocus(this);
    // Does nothing if giving the focus back has already ended the edit through `lost`.
    EndEdit(false);
}

void InputField::EndEdit(bool restore) {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a call back into the field finds the edit over and cannot
    // end it twice.
    focused_ = false;
    composition_.clear();
    compositionCursor_ = 0;
    // Restored before the caret is placed, because the length may change with it.
    if (restore) value_ = original_;
    caret_ = anchor_ = length();
    ++edits_;
    ShowText();
    for (Image* part : {selection_, underline_, caretImage_}) part->SetActive(false);
    if (onEndEdit) onEndEdit(text());
}

void InputField::DeleteSelection() {
    // The caret may stand on either side of the anchor. Callers refresh the shown text themselves.
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    if (a == b) return;
    value_.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    caret_ = anchor_ = a;
}

void InputField::Insert(const std::string& utf8) {
    if (!focused_) return;
    // Text committed by the IME ends its composition.
    composition_.clear();
    compositionCursor_ = 0;
    std::u32string add = Clean(utf8);
    // Done before the room is counted, so replaced text makes place: a full field of 10 with 4
    // selected takes 4 more. Anything beyond that is cut off, not refused.
    DeleteSelection();
    if (characterLimit > 0) {
        const size_t room = static_cast<size_t>(std::max(0, characterLimit - length()));
        if (add.size() > room) add.resize(room);
    }
    value_.insert(static_cast<size_t>(caret_), add);
    caret_ += static_cast<int>(add.size());
    anchor_ = caret_;
    ++edits_;
    ShowText();
}

void InputField::Compose(const std::string& utf8, int cursor) {
    if (!focused_) return;
    const std::u32string cps = Clean(utf8);
    // Composing over a selection replaces it, as typing would.
    if (!cps.empty() && composition_.empty()) DeleteSelection();
    // Held apart from value_ until the IME commits it through Insert, so the character limit does
    // not apply to it yet.
    composition_ = Encode(cps);
    // The cursor counts code points within the composition, not within the whole text.
    compositionCursor_ = std::clamp(cursor, 0, static_cast<int>(cps.size()));
    ++edits_;
    ShowText();
}

void InputField::MoveCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, length());
    // With `extend` the anchor stays, so the selection grows or shrinks from there.
    if (!extend) anchor_ = caret_;
    ++edits_;
}

void InputField::Key(EventSystem::TextKey key, bool shift) {
    using K = EventSystem::TextKey;
    if (!focused_) return;
    // While the IME composes, the keys are its own.
    if (!composition_.empty() && key != K::Cancel) return;
    const bool selected = anchor_ != caret_;
    switch (key) {
        case K::Backspace:
            if (selected) DeleteSelection();
            else if (caret_ > 0) {
                value_.erase(static_cast<size_t>(caret_ - 1), 1);
                anchor_ = --caret_;
            }
            break;
        case K::Delete:
            if (selected) DeleteSelection();
            else if (caret_ < length()) value_.erase(static_cast<size_t>(caret_), 1);
            break;
        // Only deletes; the text to copy has to be taken through SelectedText first.
        case K::Cut: DeleteSelection(); break;
        case K::Left:
            // An arrow without shift closes a selection at its edge and goes no further: with 2 to
            // 5 selected, Left gives 2 and Right gives 5.
            if (selected && !shift) MoveCaret(std::min(anchor_, caret_), false);
            else MoveCaret(caret_ - 1, shift);
            break;
        case K::Right:
            if (selected && !shift) MoveCaret(std::max(anchor_, caret_), false);
            else MoveCaret(caret_ + 1, shift);
            break;
        case K::Home: MoveCaret(0, shift); break;
        case K::End: MoveCaret(length(), shift); break;
        case K::SelectAll:
            anchor_ = 0;
            caret_ = length();
            break;
        // Returns at once because EndEdit has already updated the text and the counter.
        case K::Submit: DeactivateInputField(); return;
        case K::Cancel:
            if (EventSystem::current) EventSystem::current->ClearTextFocus(this);
            EndEdit(true);
            return;
    }
    ++edits_;
    ShowText();
}

std::string InputField::SelectedText() const {
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    return Encode(std::u32string_view(value_).substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

void InputField::ShowText() {
    // The composition is shown at the caret: "abcd" with the caret at 2 and "x" being composed
    // reads "abxcd".
    std::string shown = Encode(std::u32string_view(value_).substr(0, static_cast<size_t>(caret_)));
    shown += composition_;
    shown += Encode(std::u32string_view(value_).substr(static_cast<size_t>(caret_)));
    placeholder_->SetActive(shown.empty());
    text_->text = std::move(shown);
}

bool InputField::Handles(Event e) const {
    return e == Event::Down || e == Event::Click || e == Event::BeginDrag || e == Event::Drag || Widget::Handles(e);
}

void InputField::OnPointerDown(PointerEventData& e) {
    if (!focused_) {
        // The first press only starts the edit, with everything selected; a later one places the
        // caret.
        ActivateInputField();
    } else if (composition_.empty()) {
        // A press inside a field being edited puts the caret there.
        MoveCaret(IndexAt(e.position), false);
    }
    Widget::OnPointerDown(e);
}

void InputField::OnBeginDrag(PointerEventData& e) {
    // Starts from where the press began, since the pointer has already moved by the time a drag is
    // recognised. This also drops the selection made on activation.
    if (focused_ && composition_.empty()) MoveCaret(IndexAt(e.pressPosition), false);
    Widget::OnBeginDrag(e);
}

void InputField::OnDrag(PointerEventData& e) {
    if (focused_ && composition_.empty()) MoveCaret(IndexAt(e.position), true);
    Widget::OnDrag(e);
}

int InputField::IndexAt(Vector2 screenPx) const {
    Vector2 local;
    if (!Canvas::ScreenPointToLocalPointInRectangle(*this, screenPx, local)) return caret_;
    // The local point is relative to the pivot. For a width of 200 and a pivot of 0.5, -40 becomes
    // 60 from the left edge.
    return LocalXToIndex(local.x + rectSize().x * pivot.x);
}

int InputField::LocalXToIndex(float x) const {
    // Without a drawn layout (no window yet) the caret goes to the end.
    if (offsets_.size() != value_.size() + 1) return length();
    // Takes the nearest caret place; a tie goes to the left one. With places 10, 20 and 30, an x
    // of 24 gives index 1.
    int best = 0;
    for (size_t i = 1; i < offsets_.size(); ++i)
        if (std::fabs(offsets_[i] - x) < std::fabs(offsets_[static_cast<size_t>(best)] - x)) best = static_cast<int>(i);
    return best;
}

void InputField::Prepare(const Measure& measure, double seconds) {
    Canvas* c = canvas();
    if (!focused_ || !c) {
        for (Image* part : {selection_, underline_, caretImage_}) part->SetActive(false);
        // Without a layout LocalXToIndex answers with the end, so old places are not used after
        // the field is shown again.
        offsets_.clear();
        return;
    }
    if (edits_ != shownEdits_) {
        shownEdits_ = edits_;
        blinkStart_ = seconds;  // the caret shows at once after each change
    }
    // The text's pixel size as the painter draws it, shrunk as it shrinks a text too wide.
    const float scale = c->scale();
    const float inner = text_->rectSize().x;
    int px = static_cast<int>(std::lround(static_cast<float>(text_->fontSize) * scale));
    if (px < 2) return;
    const std::u32string before = value_.substr(0, static_cast<size_t>(caret_));
    const std::u32string comp = Decode(composition_);
    // Must be the same string as ShowText builds, or the measured places would not match the drawn
    // text.
    const std::u32string shown = before + comp + value_.substr(static_cast<size_t>(caret_));
    const int full = measure(Encode(shown), text_->font, px);
    if (text_->bestFit && full > inner * scale && inner > 0.f) {
        const int minPx = std::max(2, static_cast<int>(std::lround(static_cast<float>(text_->smallestSize()) * scale)));
        // Shrinks in proportion, but not below minPx: 40 pixels with 200 of room and a text of 250
        // gives 32.
        px = std::min(px, std::max(minPx, static_cast<int>(static_cast<float>(px) * inner * scale / static_cast<float>(full))));
    }
    // Where the drawn line starts, as the painter aligns it in its rectangle (whole pixels).
    const int drawn = px == static_cast<int>(std::lround(static_cast<float>(text_->fontSize) * scale)) ? full
                                                                                                       : measure(Encode(shown), text_->font, px);
    const float spare = inner * scale - static_cast<float>(drawn);
    float startPx = 0.f;
    if (text_->alignment == Text::Align::Center) startPx = std::round(spare * 0.5f);
    else if (text_->alignment == Text::Align::Right) startPx = std::round(spare);
    const float start = padding + startPx / scale;
    // Measures the whole text before the index in pixels and turns it into canvas units. The index
    // counts in `shown`, composition included.
    auto x = [&](size_t shownIndex) {
        if (shownIndex == 0) return start;
        return start + static_cast<float>(measure(Encode(std::u32string_view(shown).substr(0, shownIndex)), text_->font, px)) / scale;
    };
    // Caret places of the committed text, for presses (the composition sits at the caret).
    offsets_.assign(value_.size() + 1, padding);
    // Places after the caret skip the composition: with the caret at 2 and 3 code points composed,
    // index 3 is measured at 6.
    for (size_t i = 0; i <= value_.size(); ++i)
        offsets_[i] = x(i <= static_cast<size_t>(caret_) ? i : i + comp.size());
    const float lineH = static_cast<float>(text_->fontSize) * 1.15f;

    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    selection_->SetActive(comp.empty() && a != b);
    if (a != b) {
        selection_->anchoredPosition = {offsets_[static_cast<size_t>(a)], 0.f};
        selection_->sizeDelta = {offsets_[static_cast<size_t>(b)] - offsets_[static_cast<size_t>(a)], lineH};
        selection_->color = selectionColor;
    }
    underline_->SetActive(!comp.empty());
    if (!comp.empty()) {
        const float u0 = x(before.size()), u1 = x(before.size() + comp.size());
        // The part is anchored at mid-height and y points up, so minus half the font size puts the
        // line under the text.
        underline_->anchoredPosition = {u0, -static_cast<float>(text_->fontSize) * 0.5f};
        underline_->sizeDelta = {u1 - u0, std::max(2.f, static_cast<float>(text_->fontSize) * 0.07f)};
        underline_->color = caretColor;
    }
    // compositionCursor_ is 0 when nothing is composed, which leaves the caret at its place in
    // value_.
    const float caretX = x(before.size() + static_cast<size_t>(compositionCursor_));
    // Half the width of 3 to the left, so the caret is centred on its place.
    caretImage_->anchoredPosition = {caretX - 1.5f, 0.f};
    caretImage_->sizeDelta = {3.f, lineH};
    caretImage_->color = caretColor;
    // Shown for the first 0.53 seconds of each 1.06, counted from the last change.
    caretImage_->SetActive(std::fmod(seconds - blinkStart_, 1.06) < 0.53);
}

bool InputField::PrepareAll(Canvas& canvas, const Measure& measure, double seconds, PixelRect* caret) {
    bool found = false;
    for (InputField* f : Fields()) {
        if (f->canvas() != &canvas || !f->activeInHierarchy()) continue;
        f->Prepare(measure, seconds);
        // Each shown field is laid out, but only the first focused one reports its caret.
        if (!f->focused_ || found) continue;
        found = true;
        if (caret) {
            // Where the IME puts its candidate window: at the caret, whether it blinks on or off.
            const Widget::Rect r = f->caretImage_->canvasRect();
            // Canvas y points up and window y down, so the top edge is y + h here.
            const Vector2 tl = canvas.CanvasToScreen({r.x, r.y + r.h});
            const Vector2 br = canvas.CanvasToScreen({r.x + r.w, r.y});
            *caret = {tl.x, tl.y, std::max(1.f, br.x - tl.x), std::max(1.f, br.y - tl.y)};
        }
    }
    return found;
}
