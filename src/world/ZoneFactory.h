#pragma once

class Scene;
class SafeZone;
class Transform;
struct SceneConfig;

// Builds the battle royale zone's objects under `parent` (shown only in battle royale): the frame
// of the two pivots, the zone box and the next-zone marker on their pivots, the four unsafe
// boxes and the marker's outline, and hands them to the zone.
class ZoneFactory {
public:
    static void Build(Scene& s, const SceneConfig& cfg, Transform* parent, SafeZone& zone);
};
