#pragma once
#include "platform/Vector2.h"
#include "platform/ui/PointerEventData.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;

// A node of the retained UI tree, laid out like a rect transform: anchors (fractions of the parent
// rectangle), pivot, anchored position and size delta, in canvas units (1920 x 1080 reference).
class Widget {
public:
    explicit Widget(std::string name = {});
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    std::string name;
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.f, 100.f};
    Vector2 localScale{1.f, 1.f};
    bool raycastTarget = false;
    // A panel larger than a small or portrait window shrinks to fit it: the canvas sets its
    // scale to fit its parent, with `fitMargin` canvas units free on each side, never above 1 and
    // never so far that its smallest text drops under the canvas's legible size.
    bool fitToParent = false;
    float fitMargin = 24.f;
    // A veil under a panel, larger than any window, that takes the presses around the panel: it is
    // not part of what the panel fits into the window.
    bool fitsAnyWindow = false;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool v) { active_ = v; }

    template <class T, class... Args>
    T* AddChild(Args&&... args) {
        auto w = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = w.get();
        raw->parent_ = this;
        children_.push_back(std::move(w));
        return raw;
    }
    Widget* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }
    Widget* Find(const std::string& childName);
    void SetAsLastSibling();
    // Whether this widget is drawn after `other` (over it, where they overlap): a later sibling
    // draws over an earlier one and its whole subtree, a child over its parent.
    bool DrawnAbove(const Widget& other) const;

    // Scale multiplies the widget and its whole subtree about its pivot, as phone UIs do.
    // The widget's rectangle in canvas units: x, y of the lower-left corner (y up), width, height.
    struct Rect { float x, y, w, h; bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; } };
    Rect canvasRect() const;
    // The widget's own size, before any scale (what its anchors and size delta give).
    Vector2 rectSize() const;
    // The product of the scales of the widget and its ancestors.
    Vector2 lossyScale() const;
    // Position of the pivot in canvas units.
    Vector2 canvasPivot() const;
    // Sets anchoredPosition so that the pivot lands on a canvas point.
    void SetCanvasPivot(Vector2 canvasPoint);
    Canvas* canvas() const;

    // Event hooks; the event system calls them on the topmost raycast target.
    std::function<void(PointerEventData&)> onPointerDown, onPointerUp, onPointerClick, onPointerEnter,
        onPointerExit, onBeginDrag, onDrag, onEndDrag;
    virtual void OnPointerDown(PointerEventData& e) { if (onPointerDown) onPointerDown(e); }
    virtual void OnPointerUp(PointerEventData& e) { if (onPointerUp) onPointerUp(e); }
    virtual void OnPointerClick(PointerEventData& e) { if (onPointerClick) onPointerClick(e); }
    virtual void OnPointerEnter(PointerEventData& e) { if (onPointerEnter) onPointerEnter(e); }
    virtual void OnPointerExit(PointerEventData& e) { if (onPointerExit) onPointerExit(e); }
    virtual void OnBeginDrag(PointerEventData& e) { if (onBeginDrag) onBeginDrag(e); }
    virtual void OnDrag(PointerEventData& e) { if (onDrag) onDrag(e); }
    virtual void OnEndDrag(PointerEventData& e) { if (onEndDrag) onEndDrag(e); }
    enum class Event { Down, Up, Click, Enter, Exit, BeginDrag, Drag, EndDrag };
    // Whether this widget answers an event; unanswered events go up to the parent.
    virtual bool Handles(Event e) const;
    // The widget itself or its nearest ancestor that answers the event.
    Widget* HandlerFor(Event e);

protected:
    Widget* parent_ = nullptr;
    std::vector<std::unique_ptr<Widget>> children_;
    bool active_ = true;
};
