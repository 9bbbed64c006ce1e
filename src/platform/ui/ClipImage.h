#pragma once
#include "platform/Color.h"
#include "platform/ui/Widget.h"

class VideoClip;

// Shows the current frame of a clip over the widget's rectangle (letterboxed to the clip's
// shape when preserveAspect), tinted by `color`. Nothing is drawn without a loaded clip.
class ClipImage : public Widget {
public:
    explicit ClipImage(std::string name = {}) : Widget(std::move(name)) {}
    const VideoClip* clip = nullptr;
    Color color{1, 1, 1, 1};
    bool preserveAspect = true;
};
