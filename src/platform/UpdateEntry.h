#pragma once
#include <cstdint>

// A component's entry in one of the scene's update lists (Scene::AddUpdate and friends), kept by
// a component whose callback has nothing to do for a while (an effect that has played out, a
// trail that records and shows nothing): it puts its entry to sleep with Scene::SetAwake, and a
// sleeping entry is skipped without reaching the component. Entries start awake.
struct UpdateEntry {
    uint32_t index = 0;
    uint8_t list = 0;  // Scene::ListId
    bool awake = true;
};
