#pragma once
#include "server/RoomsFile.h"
#include <vector>

// The scene's own declarations as the rooms file checks its scene values: a room's value passes
// exactly when scene.json could hold it.
const std::vector<RoomSceneValue>& RoomSceneValues();
