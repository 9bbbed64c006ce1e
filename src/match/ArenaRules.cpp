#include "match/ArenaRules.h"
#include "cells/PlayerController.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include <algorithm>

const std::vector<PlayerController*>& ArenaRules::Rank(const std::vector<PlayerController*>& roster) {
    // The order of a stable sort, without the buffer a stable sort takes from the heap at every refresh.
    order_.clear();
    for (size_t i = 0; i < roster.size(); ++i) order_.push_back({roster[i]->currentMass, static_cast<int32_t>(i)});
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    ranked_.clear();
    for (const auto& o : order_) ranked_.push_back(roster[static_cast<size_t>(o.second)]);
    return ranked_;
}

const std::array<int, 4>& ArenaRules::CountTagColours(const std::vector<PlayerController*>& roster) {
    tagCounts_.fill(0);
    for (const PlayerController* p : roster) ++tagCounts_[static_cast<int>(p->currentTagModeColor)];
    return tagCounts_;
}

void ArenaRules::CheckFirstThreePlayer(PlayerController* p1, PlayerController* p2, PlayerController* p3) {
    for (const PlayerController* p : {p1, p2, p3})
        if (p->currentMass <= Mathf::IntPart(0.65f * static_cast<float>(p->maxMass))) return;
    // Only one cell is the local player's, so when the leader is not a bot the second is.
    PlayerController* cut = p1->playerType == PlayerType::AI ? p1 : p2;
    if (cut->currentCharacterType == CharacterType::Circle)
        cut->currentMass = Mathf::IntPart(0.35f * static_cast<float>(cut->maxMass));
}

bool ArenaRules::IsCrowded(const PlayerController& eighth, const PlayerController* local, bool isBreakTime) {
    return local && eighth.currentMass > 10000 && local->gameObject->activeSelf() && !isBreakTime;
}
