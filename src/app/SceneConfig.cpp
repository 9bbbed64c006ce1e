/*
 * Loads the scene's values from JSON into a SceneConfig and can rescale them for a larger
 * simulation. Load goes through the sections with a JsonReader, gives the numbers their limits and
 * stops at the first problem, so a config it returns has passed the checks made here. Checks that
 * span several values, such as the layer pairs or the level list, follow right after the values
 * they need. SizeFor works on a config that is already filled, because it measures growth against
 * the range and counts found in it.
 */
#include "app/SceneConfig.h"
#include "app/DataError.h"
#include "app/JsonReader.h"
#include <algorithm>
#include <cmath>

// An unknown name gives layer 0 instead of an error, and Mask then gives bit 0. Load insists on
// the ten layer names it lists, so those resolve to their own entries.
int SceneConfig::Layer(const std::string& name) const {
    auto it = layers.find(name);
    return it == layers.end() ? 0 : it->second;
}

// Example: with a range of -100 to 100, 20 cells and 500 pellets, SizeFor(80, 500) gets a base
// side of 200, a cell side of 200 * sqrt(4) = 400 and a food side of 200. Half of the largest is
// 200, so both ranges become -200 to 200.
void SceneConfig::SizeFor(int bots, int food) {
    const float baseSide = static_cast<float>(areaRangeX[1] - areaRangeX[0]);
    // The area grows with the square of the side, hence the square root of the ratio. The max with
    // 1 avoids a division by zero when the config has no cells or no food.
    const float cellsSide = baseSide * std::sqrt(static_cast<float>(bots) / std::max(1, playerCount));
    const float foodSide = baseSide * std::sqrt(static_cast<float>(food) / std::max(1, farm.foodCount));
    // The largest side wins, so the cells or the food may end up sparser than before, and fewer
    // bots do not shrink the arena. The cast drops a fraction, so an odd side loses one unit.
    const int half = static_cast<int>(std::max({baseSide, cellsSide, foodSide}) * 0.5f);
    areaRangeX = {-half, half};
    areaRangeY = {-half, half};
    // Item counts follow the area: a side grown by 2 turns 10 mega foods into 40. The portal count
    // stays as it is.
    const float grow = static_cast<float>(half * 2) / baseSide;
    farm.megaFoodCount = static_cast<int32_t>(farm.megaFoodCount * grow * grow);
    farm.ghostBonusCount = static_cast<int32_t>(farm.ghostBonusCount * grow * grow);
    // The two counts are replaced last because the ratios above need the old ones.
    playerCount = bots;
    farm.foodCount = food;
}

SceneConfig SceneConfig::Load(const std::string& path) {
    nlohmann::json doc = JsonReader::Load(path);
    JsonReader root(path, doc);
    SceneConfig c;

    JsonReader ph = root.Child("physics");
    c.physics.metresPerUnit = ph.Float("metresPerUnit", 0.001f, 10.f);
    c.physics.velocityIterations = ph.Int("velocityIterations", 1, 50);
    c.physics.positionIterations = ph.Int("positionIterations", 1, 50);
    JsonReader layers = ph.Child("layers");
    // A layer number is used as a bit position in a 32-bit mask, which is why it must lie between
    // 0 and 31.
    for (auto& [name, v] : layers.node().items()) c.layers[name] = layers.Int(name, 0, 31);
    for (const char* needed : {"Player", "Food", "MegaFood", "GhostBonus", "Bomb", "Wall", "Portal", "UnSafeArea", "SafeArea", "Probe"})
        if (!c.layers.count(needed)) layers.Fail(needed, "missing layer");
    // Starting from zero means that only the pairs listed under "collide" get their bits set.
    c.physics.collisionMatrix.fill(0u);
    JsonReader pairs = ph.Child("collide");
    for (size_t i = 0; i < pairs.Size(); ++i) {
        // The shape is checked before the names are read as strings, and the names before they are
        // used as keys. The steps below rely on Fail not returning.
        const auto& p = pairs.node()[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
            pairs.Fail(std::to_string(i), "expected a pair of layer names");
        for (int k = 0; k < 2; ++k)
            if (!c.layers.count(p[k].get<std::string>()))
                pairs.Fail(std::to_string(i), "unknown layer '" + p[k].get<std::string>() + "'");
        // Both names are known by now, so operator[] finds them and adds no new layer.
        int a = c.layers[p[0].get<std::string>()], b = c.layers[p[1].get<std::string>()];
        // Each pair is stored in both rows to keep the matrix symmetric: layers 3 and 5 set bit 5
        // in row 3 and bit 3 in row 5.
        c.physics.collisionMatrix[a] |= 1u << b;
        c.physics.collisionMatrix[b] |= 1u << a;
    }

    JsonReader ar = root.Child("arena");
    c.areaRangeX = ar.IntPair("areaRangeX");
    c.areaRangeY = ar.IntPair("areaRangeY");
    // The spot searches need room: spawns keep 4 units and items 12 units from the walls.
    if (c.areaRangeX[1] - c.areaRangeX[0] <= 26) ar.Fail("areaRangeX", "arena too narrow for item margins");
    // A width of exactly 26 is refused; 27 passes and leaves 3 units between two item margins of
    // 12.
    if (c.areaRangeY[1] - c.areaRangeY[0] <= 26) ar.Fail("areaRangeY", "arena too narrow for item margins");
    c.wallThickness = ar.Float("wallThickness", 1.f, 1000.f);
    c.wallColor = ar.ColorValue("wallColor");
    c.gridSpacing = ar.Float("gridSpacing", 0.f, 1000.f);
    c.gridColorLight = ar.ColorValue("gridColorLight");
    c.gridColorDark = ar.ColorValue("gridColorDark");

    JsonReader cam = root.Child("camera");
    c.followSpeed = cam.Float("followSpeed", 0.f, 1000.f);
    c.lightModeCameraColor = cam.ColorValue("lightModeCameraColor");
    c.darkModeCameraColor = cam.ColorValue("darkModeCameraColor");

    JsonReader m = root.Child("match");
    c.playerCount = m.Int("playerCount", 1, 5000);
    c.joinSameServerMaxCount = m.Int("joinSameServerMaxCount", 0, 1000);
    c.startBiggerMass = m.Int("startBiggerMass", 0, 1000000);
    c.eatingTolerance = m.Float("eatingTolerance", 0.0001f, 10.f);
    c.showSpinWheelMaxCount = m.Int("showSpinWheelMaxCount", 0, 1000);
    // The upper limit matches the four tag colours read from "colors" below.
    c.tagModeColorCount = m.Int("tagModeColorCount", 1, 4);
    c.maxBreakTime = m.Float("maxBreakTime", 0.f, 100000.f);
    c.levelXPValues = m.IntArray("levelXPValues");
    if (c.levelXPValues.empty()) m.Fail("levelXPValues", "needs at least one level");
    // The list must rise strictly, so equal neighbours fail too: 100, 250, 250 is refused at
    // "levelXPValues/2".
    for (size_t i = 1; i < c.levelXPValues.size(); ++i)
        if (c.levelXPValues[i] <= c.levelXPValues[i - 1])
            m.Fail("levelXPValues/" + std::to_string(i), "levels must need more XP one after another");
    c.ffaLeaderboard = m.String("ffaModeLeaderboardIDAndroid");
    c.teamsLeaderboard = m.String("teamModeLeaderboardIDAndroid");

    JsonReader col = root.Child("colors");
    c.palette = col.ColorArray("inGameObjectColors");
    c.teamRed = col.ColorValue("teamModeRedColor");
    c.teamBlue = col.ColorValue("teamModeBlueColor");
    c.tagBlue = col.ColorValue("tagModeBlueColor");
    c.tagRed = col.ColorValue("tagModeRedColor");
    c.tagGreen = col.ColorValue("tagModeGreenColor");
    c.tagPurple = col.ColorValue("tagModePurpleColor");

    JsonReader ce = root.Child("cell");
    // A reference, so the values land directly in the config that is returned.
    auto& k = c.cell;
    k.minMass = ce.Int("minMass", 0, 1000000);
    k.maxMass = ce.Int("maxMass", 1, 100000000);
    k.sizeMultiplier = ce.Float("sizeMultiplier", 0.001f, 1e7f);
    k.startMovementSpeed = ce.Float("startMovementSpeed", 0.f, 1e5f);
    k.minMovementSpeed = ce.Float("minMovementSpeed", 0.f, 1e5f);
    k.rotationSpeed = ce.Float("rotationSpeed", 0.f, 1000.f);
    k.ghostTime = ce.Float("ghostTime", 0.f, 1000.f);
    k.minGhostTime = ce.Float("minGhostTime", 0.f, 1000.f);
    k.ghostMovementSpeedMultiplier = ce.Float("ghostMovementSpeedMultiplier", 0.f, 100.f);
    k.ghostSlowMovementSpeedMultiplier = ce.Float("ghostSlowMovementSpeedMultiplier", 0.f, 100.f);
    k.maxUnSafeAreaCount = ce.Int("maxUnSafeAreaCount", 0, 1000);
    k.shieldColor = ce.ColorValue("shieldColor");
    k.startEyeYScale = ce.Float("startEyeYScale", 0.f, 100.f);
    k.defaultPlayerSize = ce.Vec2("defaultPlayerSize");
    k.bodyMass = ce.Float("bodyMass", 0.001f, 1e6f);
    k.linearDrag = ce.Float("linearDrag", 0.f, 1000.f);
    k.bodyRadius = ce.Float("bodyRadius", 0.01f, 1000.f);
    k.faceSize = ce.Float("faceSize", 0.01f, 1000.f);
    k.trailTime = ce.Float("trailTime", 0.01f, 100.f);
    k.labelFontSize = ce.Float("labelFontSize", 1.f, 100000.f);
    k.bombSpeed = ce.Float("bombSpeed", 0.01f, 100.f);
    k.deathBurstCount = ce.Int("deathBurstCount", 0, 64);
    // Each mass has its own limits above, but only this test relates the two. Equal values are
    // allowed.
    if (k.minMass > k.maxMass) ce.Fail("minMass", "must not exceed maxMass");

    JsonReader fa = root.Child("farm");
    auto& f = c.farm;
    f.foodCount = fa.Int("foodCount", 0, 1000000);
    f.megaFoodCount = fa.Int("megaFoodCount", 0, 100000);
    f.ghostBonusCount = fa.Int("ghostBonusCount", 0, 100000);
    f.portalCount = fa.Int("portalCount", 0, 10000);
    f.ghostBonusRange = fa.Int("ghostBonusRange", 0, 100000);
    f.foodSize = fa.Float("foodSize", 0.01f, 1000.f);
    f.megaFoodSize = fa.Float("megaFoodSize", 0.01f, 1000.f);
    f.ghostBonusSize = fa.Float("ghostBonusSize", 0.01f, 1000.f);
    f.portalSize = fa.Float("portalSize", 0.01f, 1000.f);

    JsonReader co = root.Child("controls");
    c.controls.stickSize = co.Float("stickSize", 10.f, 2000.f);
    c.controls.knobSize = co.Float("knobSize", 5.f, 2000.f);
    c.controls.buttonSize = co.Float("buttonSize", 10.f, 1000.f);
    c.controls.invisible = co.ColorValue("invisible");
    c.controls.lightBg = co.ColorValue("lightModeButtonsBackgroundColor");
    c.controls.darkBg = co.ColorValue("darkModeButtonsBackgroundColor");
    c.controls.lightImg = co.ColorValue("lightModeButtonsImageColor");
    c.controls.darkImg = co.ColorValue("darkModeButtonsImageColor");

    // The one section that may be absent; links then stays empty. Its names are free, and each
    // value is read as a string.
    if (root.Has("links")) {
        JsonReader li = root.Child("links");
        for (auto& [name, v] : li.node().items()) c.links[name] = li.String(name);
    }
    return c;
}
