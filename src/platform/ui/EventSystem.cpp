/*
 * Turns pointer presses, moves and releases into widget events, and passes typed text to the field
 * that holds the text focus. PointerDown() fills a record per pointer with the widgets that
 * receive the press and the drag; PointerMove() and PointerUp() work from that record and raycast
 * again for hover and clicks. A shown modal widget narrows both the raycasts and the text focus to
 * its own subtree. Handlers run in the middle of these methods and may change the tree.
 */
#include "platform/ui/EventSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

EventSystem* EventSystem::current = nullptr;

PointerEventData* EventSystem::pointer(int id) {
    if (id < 0 || id >= static_cast<int>(pointers_.size())) return nullptr;
    return &pointers_[id];
}

namespace {
bool IsWithin(const Widget* w, const Widget* root) {
    for (; w; w = w->parent())
        if (w == root) return true;
    return false;
}

// The topmost active raycast target of a subtree under a canvas point, in drawing order.
void RaycastWithin(Widget* w, Vector2 p, Widget*& best) {
    if (!w->activeSelf()) return;
    if (w->raycastTarget && w->canvasRect().Contains(p)) best = w;
    for (auto& c : w->children()) RaycastWithin(c.get(), p, best);
}
}  // namespace

bool EventSystem::ModalShown() const { return modal_ && modal_->activeInHierarchy(); }

Widget* EventSystem::Raycast(Vector2 px) {
    if (!ModalShown()) return canvas_.Raycast(px);
    // A miss inside the modal subtree stays nullptr and does not fall through to the widgets
    // behind it.
    Widget* best = nullptr;
    RaycastWithin(modal_, canvas_.ScreenToCanvas(px), best);
    return best;
}

void EventSystem::SetTextFocus(Widget* field, std::function<void(const std::string&)> insert, TextEditing editing) {
    // Moving the focus to another field tells the old one through its lost callback; the same
    // field registering again just replaces its callbacks.
    if (textField_ && textField_ != field) TakeTextFocusAway();
    textField_ = field;
    insertText_ = field ? std::move(insert) : nullptr;
    editing_ = field ? std::move(editing) : TextEditing{};
}

void EventSystem::ClearTextFocus(Widget* field) {
    // A field that no longer holds the focus cannot clear the one that does. The lost callback is
    // not run here.
    if (field != textField_) return;
    textField_ = nullptr;
    insertText_ = nullptr;
    editing_ = {};
}

void EventSystem::TakeTextFocusAway() {
    // The field hears of it after the focus is gone, so whatever it does then starts clean.
    std::function<void()> lost = std::move(editing_.lost);
    ClearTextFocus(textField_);
    if (lost) lost();
}

bool EventSystem::ComposeText(const std::string& utf8, int cursor) {
    if (!textFocus()) return false;
    // A focused field without a compose callback still counts as taking the text, so the result is
    // true.
    if (editing_.compose) editing_.compose(utf8, cursor);
    return true;
}

bool EventSystem::PressTextKey(TextKey key, bool shift) {
    if (!textFocus()) return false;
    if (editing_.key) editing_.key(key, shift);
    return true;
}

std::string EventSystem::SelectedText() const {
    return textFocus() && editing_.selection ? editing_.selection() : std::string();
}

Widget* EventSystem::textFocus() const {
    // A field behind a modal widget takes no typing while it covers the field.
    if (ModalShown() && !IsWithin(textField_, modal_)) return nullptr;
    return textField_ && insertText_ && textField_->activeInHierarchy() ? textField_ : nullptr;
}

bool EventSystem::TypeText(const std::string& utf8) {
    if (!textFocus()) return false;
    insertText_(utf8);
    return true;
}

static void Send(Widget* target, Widget::Event ev, PointerEventData& e) {
    if (!target) return;
    Widget* h = target->HandlerFor(ev);
    // A handler that is inactive in the hierarchy gets nothing, and the event is not offered to
    // another widget.
    if (!h || !h->activeInHierarchy()) return;
    switch (ev) {
        case Widget::Event::Down: h->OnPointerDown(e); break;
        case Widget::Event::Up: h->OnPointerUp(e); break;
        case Widget::Event::Click: h->OnPointerClick(e); break;
        case Widget::Event::Enter: h->OnPointerEnter(e); break;
        case Widget::Event::Exit: h->OnPointerExit(e); break;
        case Widget::Event::BeginDrag: h->OnBeginDrag(e); break;
        case Widget::Event::Drag: h->OnDrag(e); break;
        case Widget::Event::EndDrag: h->OnEndDrag(e); break;
    }
}

void EventSystem::PointerDown(int id, Vector2 px) {
    PointerEventData* pd = pointer(id);
    if (!pd) return;
    // A press where the pointer already hovers is no new entry: enter and exit stay in pairs.
    Widget* hovered = pd->pointerEnter;
    *pd = PointerEventData{};
    pd->pointerId = id;
    pd->pointerEnter = hovered;
    pd->pressed = true;
    pd->position = pd->pressPosition = px;
    Widget* hit = Raycast(px);
    if (textField_) {
        // A press outside the field with the focus ends its editing, before the press lands.
        bool inside = false;
        for (Widget* w = hit; w && !inside; w = w->parent()) inside = w == textField_;
        if (!inside) TakeTextFocusAway();
    }
    if (hit != pd->pointerEnter) {
        Send(pd->pointerEnter, Widget::Event::Exit, *pd);
        pd->pointerEnter = hit;
        Send(hit, Widget::Event::Enter, *pd);
    }
    // A handler for Down is preferred over one for Click; PointerUp() later compares the click
    // handler with this choice.
    pd->pointerPress = hit ? hit->HandlerFor(Widget::Event::Down) : nullptr;
    if (!pd->pointerPress && hit) pd->pointerPress = hit->HandlerFor(Widget::Event::Click);
    // An enter handler above may have claimed the drag already, and that claim is kept.
    if (!pd->pointerDrag && hit) pd->pointerDrag = hit->HandlerFor(Widget::Event::Drag);
    Send(pd->pointerPress, Widget::Event::Down, *pd);
    // The press may have moved widgets under the pointer (the floating stick comes to the finger):
    // what is under it now is entered at once, without waiting for a move.
    Widget* now = Raycast(px);
    if (now != pd->pointerEnter) {
        Send(pd->pointerEnter, Widget::Event::Exit, *pd);
        pd->pointerEnter = now;
        Send(now, Widget::Event::Enter, *pd);
    }
}

void EventSystem::PointerMove(int id, Vector2 px) {
    PointerEventData* pd = pointer(id);
    if (!pd) return;
    pd->delta = px - pd->position;
    pd->position = px;
    Widget* hit = Raycast(px);
    if (hit != pd->pointerEnter) {
        Send(pd->pointerEnter, Widget::Event::Exit, *pd);
        pd->pointerEnter = hit;
        // An enter handler may take over the running drag (the floating stick does).
        Send(hit, Widget::Event::Enter, *pd);
    }
    if (!pd->pressed || !pd->pointerDrag) return;
    // The distance runs from the press point, not the last position, so slow moves add up. The
    // move that crosses the threshold sends BeginDrag and then its first Drag.
    if (!pd->dragging && (px - pd->pressPosition).magnitude() >= dragThreshold) {
        pd->dragging = true;
        Send(pd->pointerDrag, Widget::Event::BeginDrag, *pd);
    }
    if (pd->dragging) Send(pd->pointerDrag, Widget::Event::Drag, *pd);
}

void EventSystem::PointerUp(int id, Vector2 px) {
    PointerEventData* pd = pointer(id);
    if (!pd || !pd->pressed) return;
    pd->position = px;
    Send(pd->pointerPress, Widget::Event::Up, *pd);
    // Cast after Up has been handled, so widgets hidden or moved by that handler are judged as
    // they are now. A click needs the same handler that took the press and no drag: sliding off a
    // button before the release sends it Up alone.
    Widget* hit = Raycast(px);
    Widget* clickTarget = hit ? hit->HandlerFor(Widget::Event::Click) : nullptr;
    if (clickTarget && clickTarget == pd->pointerPress && !pd->dragging) Send(clickTarget, Widget::Event::Click, *pd);
    if (pd->dragging && pd->pointerDrag) Send(pd->pointerDrag, Widget::Event::EndDrag, *pd);
    Widget* enter = pd->pointerEnter;
    *pd = PointerEventData{};
    pd->pointerId = id;
    pd->pointerEnter = enter;  // the mouse stays over what it hovers
    pd->position = px;
}

void EventSystem::SetModal(Widget* root) {
    modal_ = root;
    // With a null or hidden root the pointers keep their presses.
    if (!ModalShown()) return;
    for (PointerEventData& pd : pointers_) {
        const bool held = pd.pressed && ((pd.pointerPress && !IsWithin(pd.pointerPress, root)) ||
                                         (pd.pointerDrag && !IsWithin(pd.pointerDrag, root)));
        if (held) {
            // A press or drag that began behind the modal widget is ended with Up and EndDrag but
            // no Click, so its widget does not stay held.
            Send(pd.pointerPress, Widget::Event::Up, pd);
            if (pd.dragging) Send(pd.pointerDrag, Widget::Event::EndDrag, pd);
        }
        if (pd.pointerEnter && !IsWithin(pd.pointerEnter, root)) Send(pd.pointerEnter, Widget::Event::Exit, pd);
        if (held || (pd.pointerEnter && !IsWithin(pd.pointerEnter, root))) {
            const int id = pd.pointerId;
            const Vector2 at = pd.position;
            // With pressed cleared, the later PointerUp() of this pointer returns early and cannot
            // click; with pointerEnter cleared, the next move enters what is then under it.
            pd = PointerEventData{};
            pd.pointerId = id;
            pd.position = at;
        }
    }
}
