#pragma once
#include <algorithm>
#include <vector>

// The Observer pattern's list, for a listener interface whose calls return nothing: each call is
// handed to every subscriber, in the order they subscribed.
template <class Interface>
class Subscribers {
public:
    void Add(Interface* s) {
        if (s && std::find(list_.begin(), list_.end(), s) == list_.end()) list_.push_back(s);
    }
    void Remove(Interface* s) { list_.erase(std::remove(list_.begin(), list_.end(), s), list_.end()); }

    template <class... Params, class... Args>
    void Each(void (Interface::*op)(Params...), Args&&... args) {
        for (Interface* s : list_) (s->*op)(args...);
    }

private:
    std::vector<Interface*> list_;
};
