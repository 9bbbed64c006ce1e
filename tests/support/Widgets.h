#pragma once
#include "platform/ui/Widget.h"
#include <string>

// The widget whose name, or the end of whose path from `root`, is `name` (first in tree order),
// as a script names it; null when none is.
template <class T = Widget>
T* FindWidget(Widget& root, const std::string& name, const std::string& path = "") {
    const std::string here = path.empty() ? root.name : path + "/" + root.name;
    if (here == name || (here.size() > name.size() && here.compare(here.size() - name.size(), name.size(), name) == 0 &&
                         here[here.size() - name.size() - 1] == '/'))
        return static_cast<T*>(&root);
    for (const auto& c : root.children())
        if (T* w = FindWidget<T>(*c, name, here)) return w;
    return nullptr;
}
