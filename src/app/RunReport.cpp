/*
 * Turns the current state of a GameWorld into one JSON object that sums up a run. Build walks the
 * world once, from the match and its cells through the farm, the recorder, the sounds and the ads
 * to the interface and the safe zone, and copies what it finds under fixed keys. The small helpers
 * before it make player text fit for JSON, look up font names and count item objects. The world
 * comes in as a const reference, so the figures are those of the moment of the call.
 */
#include "app/RunReport.h"
#include "app/GameWorld.h"
#include "arena/FarmManager.h"
#include "bots/AiController.h"
#include "bots/NickNameList.h"
#include "cells/PlayerController.h"
#include "hud/InGameUIManager.h"
#include "match/GameManager.h"
#include "match/SafeZone.h"
#include "platform/ui/Text.h"
#include "menu/MenuUIManager.h"
#include "platform/AdNetwork.h"
#include "platform/AdOverlay.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"

using nlohmann::json;

// A saved nickname is typed by the player: keep the report writable even if its bytes are broken.
static std::string ReportText(const std::string& s) {
    // Text that decodes passes through unchanged, accents included. By default nlohmann's dump
    // throws on invalid UTF-8, so a single broken name could cost the whole report.
    if (NickNameList::DecodeUtf8(s)) return s;
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return out;
}

// The catalogue name of a cell's label font, or the font itself when the catalogue lacks it.
static std::string FontName(const MenuUIManager* menu, const PlayerController* p) {
    // A cell without a label gives an empty font string, which then goes through the same lookup
    // as a real one.
    const std::string font = p->nickNameText ? p->nickNameText->font : std::string();
    // The first entry with an equal value wins. Without a menu there is no catalogue to search,
    // and the raw font value is reported.
    if (menu)
        for (const FontItemData& f : menu->fontItemDatas)
            if (f.fontValue == font) return f.fontName;
    return ReportText(font);
}

static json ItemCounts(const std::vector<GameObject*>& items) {
    int active = 0;
    // Entries are dereferenced untested, so the list must hold no null. Three objects of which one
    // is switched off give count 3 and active 2.
    for (auto* go : items) active += go->activeSelf() ? 1 : 0;
    return {{"count", items.size()}, {"active", active}};
}

json RunReport::Build(const GameWorld& w, uint64_t seed, int64_t frames, double wallSeconds) {
    // The game manager, scene, farm, recorder, audio, ad network and in-game UI are used without a
    // null test, so the world must be fully set up before Build is called. The local player, the
    // menu, the ad overlay and the safe zone's pivot may be missing and are tested where they are
    // used.
    const GameManager& gm = *w.gameManager;
    json r;
    // nlohmann::json sorts object keys by default, so the order of these assignments does not
    // decide the order in the output.
    r["seed"] = seed;
    r["mode"] = std::string(ToString(gm.currentGameMode));
    r["frames"] = frames;
    r["simulatedSeconds"] = w.scene->time.time();
    r["wallSeconds"] = wallSeconds;
    // With no local player the "local" key is left out altogether, so a reader of the report must
    // test for it.
    if (const PlayerController* p = gm.playerInGame) {
        r["local"] = {{"mass", p->currentMass},
                      {"maxScore", p->maxScore},
                      {"totalKill", p->totalKill},
                      {"timeAlive", p->timeAlive},
                      {"alive", p->gameObject->activeSelf() && !p->isDeath}};
    }
    json cells = json::array();
    // Inactive cells are listed too; their "active" flag tells them apart.
    for (const PlayerController* p : gm.playerList) {
        Vector3 pos = p->transform()->position();
        // These two defaults are also what a cell without an AI controller reports, so "Patrol"
        // with the Last skill level does not prove that a bot is patrolling.
        std::string state = "Patrol";
        SkillLevel skill = SkillLevel::Last;
        if (p->aiController) {
            skill = p->aiController->skillLevel;
            // Attacking is tested first, so it wins if both tests would hold.
            if (p->aiController->IsAttacking()) state = "Attack";
            else if (p->aiController->IsAvoiding()) state = "Avoiding";
        }
        cells.push_back({{"index", p->playerIndex},
                         {"state", state},
                         {"skillLevel", std::string(ToString(skill))},
                         {"team", std::string(ToString(p->currentTeamModeColor))},
                         {"tagColor", std::string(ToString(p->currentTagModeColor))},
                         {"type", std::string(ToString(p->playerType))},
                         {"mass", p->currentMass},
                         {"active", p->gameObject->activeSelf()},
                         {"characterType", std::string(ToString(p->currentCharacterType))},
                         {"x", pos.x},
                         {"y", pos.y},
                         {"name", ReportText(p->name)},
                         {"skin", p->eyeRenderer ? p->eyeRenderer->sprite : std::string()},
                         {"skinType", std::string(ToString(p->currentSkinType))},
                         {"font", FontName(w.menu, p)}});
    }
    r["cells"] = cells;
    const FarmManager& fm = *w.farmManager;
    int foodActive = 0;
    // The && binds before the ?:, so a null food slot adds 0 here and is never dereferenced. It
    // still counts in foods.size(), which lets "count" exceed the number of existing pellets.
    for (const SpriteRenderer* f : fm.foods) foodActive += f && f->gameObject->activeSelf() ? 1 : 0;
    r["items"] = {{"food", {{"count", fm.foods.size()}, {"active", foodActive}}},
                  {"megaFood", ItemCounts(fm.megaFoods)},
                  {"ghostBonus", ItemCounts(fm.ghostBonuses)},
                  {"portal", ItemCounts(fm.portals)}};
    const DrawCounter::Frame& d = w.recorder->lastDraw();
    r["draw"] = {{"calls", d.calls}, {"uploads", d.uploads}, {"pixels", d.pixels}, {"overdraw", d.overdraw}};
    const RunRecorder::Stats& s = w.recorder->stats();
    // The names under "stateChanges" are tied to stateEntries by position: 0 is Patrol, 1 is
    // Attack, 2 is Avoiding. A change to that order must be made here as well.
    r["events"] = {{"foodEaten", s.foodEaten},
                   {"megaFoodEaten", s.megaFoodEaten},
                   {"ghostBonusTaken", s.ghostBonusTaken},
                   {"matches", s.matches},
                   {"servers", s.servers},
                   {"foodRefilled", s.foodRefilled},
                   {"kills", s.kills},
                   {"deaths", s.deaths},
                   {"respawns", s.respawns},
                   {"boosts", s.boosts},
                   {"bombs", s.bombs},
                   {"ghostForms", s.ghostForms},
                   {"drains", s.drains},
                   {"localDeaths", s.localDeaths},
                   {"stateChanges", {{"Patrol", s.stateEntries[0]}, {"Attack", s.stateEntries[1]}, {"Avoiding", s.stateEntries[2]}}}};
    json log = json::array();
    for (const auto& k : w.recorder->killLog())
        log.push_back({{"t", k.t},
                       {"eater", k.eater},
                       {"eaten", k.eaten},
                       {"eaterMass", k.eaterMass},
                       {"eatenMass", k.eatenMass},
                       {"eaterForm", std::string(ToString(k.eaterForm))},
                       {"eatenForm", std::string(ToString(k.eatenForm))},
                       {"mode", std::string(ToString(k.mode))},
                       {"eaterTeam", std::string(ToString(k.eaterTeam))},
                       {"eatenTeam", std::string(ToString(k.eatenTeam))},
                       {"eaterTagColor", std::string(ToString(k.eaterTagColor))},
                       {"eatenTagColor", std::string(ToString(k.eatenTagColor))},
                       {"position", k.position}});
    // An empty log is still written, as an empty array, whereas the left-out count below appears
    // only when it is above zero.
    r["killLog"] = log;
    // Only the newest entries are listed; how many older ones were left out is said, not hidden.
    if (w.recorder->killLogLeftOut() > 0) r["killLogLeftOut"] = w.recorder->killLogLeftOut();
    json deaths = json::array();
    for (const auto& d : w.recorder->localDeaths())
        deaths.push_back({{"t", d.t}, {"mode", std::string(ToString(d.mode))}, {"position", d.position}});
    r["localDeaths"] = deaths;
    // Sounds played over the run, by name.
    r["sounds"] = w.audio->counts();
    if (w.recorder->localDeathsLeftOut() > 0) r["localDeathsLeftOut"] = w.recorder->localDeathsLeftOut();

    // What the ad network did over the run; the rewards by the feature they paid for.
    const AdNetwork::Stats& ad = w.adNetwork->stats();
    auto perFormat = [](const AdNetwork::PerFormat& n) { return json{{"interstitial", n.interstitial}, {"rewarded", n.rewarded}}; };
    // The rewards are taken from the recorder's stats, by position in adRewards, while the other
    // figures come from the ad network.
    r["ads"] = {{"requests", perFormat(ad.requests)},
                {"fills", perFormat(ad.fills)},
                {"shows", perFormat(ad.shows)},
                {"rewards", {{"Life", s.adRewards[0]}, {"SpinWheel", s.adRewards[1]}, {"Skin", s.adRewards[2]}, {"StartBigger", s.adRewards[3]}}},
                {"closes", perFormat(ad.closes)}};
    // Which house ads took the screen, and the last one.
    if (const AdOverlay* overlay = w.adOverlay.get()) {
        // Every creative below Count gets a key, also those that were not shown, so the set of
        // keys is the same in each run that has an overlay.
        json creatives = json::object();
        for (int c = 0; c < static_cast<int>(AdOverlay::Creative::Count); ++c)
            creatives[AdOverlay::CreativeName(static_cast<AdOverlay::Creative>(c))] = overlay->shownCounts()[static_cast<size_t>(c)];
        // This has to follow the assignment to r["ads"] above, which replaces the whole value and
        // would wipe out keys added earlier.
        r["ads"]["creatives"] = creatives;
        r["ads"]["lastCreative"] = overlay->shownOnce() ? AdOverlay::CreativeName(overlay->current()) : "";
    }

    // The match interface as it was last shown.
    const InGameUIManager& ui = *w.inGameUI;
    json bars = json::array();
    const ScoreBoard& board = ui.scoreBoard();
    // A hidden board ends the loop at once and leaves "bars" as an empty array. Hidden bars are
    // skipped, so a place in the array is not the bar's index: with bars 0 and 2 shown, bar 2 is
    // the second entry.
    for (int i = 0; board.shown() && i < board.barCount(); ++i) {
        if (!board.BarShown(i)) continue;
        const Color c = board.BarColor(i);
        bars.push_back({{"text", ReportText(board.BarText(i))}, {"color", {c.r, c.g, c.b, c.a}}});
    }
    const Notifications& banner = ui.notifications();
    const Color bc = banner.color();
    // In these nested braces a list of pairs that each start with a string becomes a JSON object,
    // while a list of plain numbers such as a colour becomes an array.
    r["hud"] = {{"bars", bars},
                {"banner", {{"visible", banner.shown()}, {"text", ReportText(banner.text())}, {"color", {bc.r, bc.g, bc.b, bc.a}}}},
                {"aliveText", ReportText(ui.battleRoyaleMap().aliveText())},
                {"scoreText", ui.scorePanel().scoreText() ? ui.scorePanel().scoreText()->text : std::string()}};
    const SafeZone& z = gm.safeZone;
    // Without a pivot both vectors are default Vector3 values, so the "scale" and "offset" keys
    // exist either way.
    Vector3 scale = z.safeAreaPivotTransform ? z.safeAreaPivotTransform->localScale : Vector3{};
    Vector3 offset = z.safeAreaPivotTransform ? z.safeAreaPivotTransform->localPosition : Vector3{};
    r["battleRoyale"] = {{"stage", z.currentSafeAreaStage},
                         {"timer", z.currentSafeAreaTimer},
                         {"moving", z.isMovingSafeArea},
                         {"last", z.isLastSafeAreaStage},
                         {"scale", {scale.x, scale.y}},
                         {"offset", {offset.x, offset.y}},
                         {"rangeX", z.battleRoyaleAreaRangeX},
                         {"rangeY", z.battleRoyaleAreaRangeY},
                         {"alive", gm.alivePlayersCount},
                         {"closing", gm.isClosingArena},
                         {"stagesReached", w.recorder->stats().stagesReached},
                         {"lastAliveSeconds", w.recorder->stats().lastAliveSeconds}};
    return r;
}
