#pragma once
#include "platform/ui/Widget.h"

// The root of the UI tree, scaled to the window the way phone interfaces scale with the screen: a
// landscape window keeps the reference height (1080 units), a portrait one the reference width
// (1920 units), and the canvas grows in the other direction to the window's shape. Anchors then
// stick to the real window edges and nothing is letterboxed.
class Canvas : public Widget {
public:
    Canvas();
    Vector2 referenceSize{1920.f, 1080.f};
    // The smallest size a text may be drawn at on screen, in pixels, and the smallest font size
    // (canvas units, after shrinking to fit) the interface uses: a window so small that this text
    // would drop under the legible size keeps a larger scale and lays out in the room it has.
    float minTextPixels = 0.f;
    float smallestFontSize = 0.f;
    // Window size in pixels; set by the window or the headless runner. The canvas takes the
    // window's shape at once.
    void SetScreenSize(int w, int h);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    float scale() const;          // pixels per canvas unit
    // Scales the panels marked `fitToParent` to the window's room; SetScreenSize does it, and the
    // owner calls it again after building new panels.
    void FitPanels();
    Vector2 size() const;         // the canvas in canvas units: the window's shape
    Vector2 offset() const;       // pixel position of the canvas origin (lower-left), y down
    Vector2 ScreenToCanvas(Vector2 screenPx) const;  // window pixels (y down) to canvas units (y up)
    Vector2 CanvasToScreen(Vector2 canvasPt) const;
    // Converts a screen point into the widget's local frame, relative to its pivot. False when the
    // point cannot be mapped (no canvas, zero-size widget).
    static bool ScreenPointToLocalPointInRectangle(const Widget& w, Vector2 screenPx, Vector2& local);
    // Topmost active raycast target under a screen point, or nullptr.
    Widget* Raycast(Vector2 screenPx);

private:
    int screenW_ = 1920, screenH_ = 1080;
};
