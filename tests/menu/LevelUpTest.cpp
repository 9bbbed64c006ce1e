/*
 * Checks which skins and fonts a newly reached level unlocks, what it pays and how the cards
 * follow one another. The rules are first tried on small hand-made lists, then through the real
 * menu: a test edits the catalogue, opens the menu, saves a higher XP and initializes the menu
 * again as if a match had ended. Catalogue changes have to come before OnMenu, which builds the
 * world. Level indexes start at 0 while shown and required levels start at 1, so levelXPValues[1]
 * is the XP that reaches level 2.
 */
#include "menu/RewardsFixture.h"
#include "menu/LevelUpPanel.h"
#include "platform/ui/Button.h"

namespace {
SkinItemData Skin(const std::string& name, SkinType type, int32_t level) {
    SkinItemData s;
    s.skinName = s.skinSprite = name;
    s.skinType = type;
    s.requiredLevel = level;
    return s;
}
// Copies the names out of the pointers, so lists can be compared by content and not by address.
std::vector<std::string> Names(const std::vector<const SkinItemData*>& skins) {
    std::vector<std::string> out;
    for (const SkinItemData* s : skins) out.push_back(s->skinName);
    return out;
}
}  // namespace

TEST(LevelUpRules, ALevelListsItsClassicThenMovingThenSpecialSkinsFourAtMost) {
    const std::vector<SkinItemData> classic = {Skin("Skin1", SkinType::Classic, 3), Skin("Skin2", SkinType::Classic, 4),
                                               Skin("Skin3", SkinType::Classic, 3)};
    const std::vector<SkinItemData> moving = {Skin("SkinMoving1", SkinType::Moving, 3)};
    const std::vector<SkinItemData> special = {Skin("SkinSpecial1", SkinType::Special, 3),
                                               Skin("SkinSpecial2", SkinType::Special, 3)};
    // Five skins need level 3: two classic, one moving and two special. The limit of four cuts the
    // last, SkinSpecial2.
    EXPECT_EQ(Names(LevelUpPanel::UnlockedSkins(3, classic, moving, special)),
              (std::vector<std::string>{"Skin1", "Skin3", "SkinMoving1", "SkinSpecial1"}));
    // Only an exact match counts: the skins of level 3 are not listed again at level 4.
    EXPECT_EQ(Names(LevelUpPanel::UnlockedSkins(4, classic, moving, special)), (std::vector<std::string>{"Skin2"}));
    EXPECT_TRUE(LevelUpPanel::UnlockedSkins(5, classic, moving, special).empty());
    // Seventy coins for each level: 2 * 70 = 140 and 30 * 70 = 2100.
    EXPECT_EQ(LevelUpPanel::Reward(2), 140);
    EXPECT_EQ(LevelUpPanel::Reward(30), 2100);
}

// Plays the return from a match without playing one: only the saved XP changes between the two
// looks at the menu.
class LevelUpTest : public RewardsFixture {
protected:
    void OnMenu() {
        At("2026-12-20T10:00:00");
        // The same moment as the clock above, so no day has passed since the last play.
        PlayerPrefs::SetString("LastPlayedTime", "2026-12-20T10:00:00");
        Build();
        Seconds(2.1);
        ASSERT_TRUE(Shown("PlayButton"));
    }
    // Back from a match that raised the XP to `xp`, as the end-of-match panel returns.
    void BackFromMatchWith(int32_t xp) {
        // Saved before Initialize, which finds the gained levels from it.
        PlayerPrefs::SetInt("XP", xp);
        menu().Initialize(true, false);
    }
    int ShownSkinSlots() {
        int n = 0;
        for (int i = 0; i < LevelUpPanel::kSlots; ++i) n += Shown("UnlockedSkinItemButton" + std::to_string(i));
        return n;
    }
};

TEST_F(LevelUpTest, ThreeLevelsInOneMatchShowThreeCardsInARowAndPaySeventyTimesEachLevel) {
    OnMenu();
    ASSERT_EQ(gm().lastPlayerLevel, 0);
    // Makes sure index 3 exists and is not the table's last level.
    ASSERT_GE(gm().levelXPValues.size(), 5u);
    const int32_t coins = PlayerPrefs::GetInt("Coin");
    BackFromMatchWith(gm().levelXPValues[3]);  // level index 3: shown levels 2, 3 and 4 are new
    struct Step {
        const char* level;
        int32_t reward;
        bool exit;
    } steps[] = {{"2", 140, false}, {"3", 210, false}, {"4", 280, true}};
    int32_t paid = 0;
    for (const Step& s : steps) {
        ASSERT_TRUE(menu().IsLevelUpPanelShown()) << s.level;
        EXPECT_EQ(TextOf("levelUPValueText"), s.level);
        EXPECT_EQ(TextOf("levelUPEarnedCoinValueText"), "+" + std::to_string(s.reward));
        paid += s.reward;
        // The coins are paid when a card appears, not when it is closed: the total gained is 140,
        // then 350, then 630.
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), coins + paid) << s.level;
        EXPECT_EQ(Shown("levelUpPanel/ExitButton"), s.exit) << s.level;
        if (!s.exit) {
            // Its own 1.3 seconds, then the next level's card.
            Seconds(1.2);
            EXPECT_EQ(TextOf("levelUPValueText"), s.level);
            // 1.2 + 0.15 = 1.35 seconds, just past the card's time, so the next round finds the
            // next level.
            Seconds(0.15);
        }
    }
    // Already at the new level while the last card is still up.
    EXPECT_EQ(gm().lastPlayerLevel, 3);
    Seconds(3);
    EXPECT_EQ(TextOf("levelUPValueText"), "4");  // the last one waits for its button
    ASSERT_TRUE(Tap("levelUpPanel/ExitButton"));
    EXPECT_FALSE(menu().IsLevelUpPanelShown());
    EXPECT_FALSE(menu().IsBlackPanelShown());
    EXPECT_EQ(TextOf("coinText"), std::to_string(coins + 140 + 210 + 280));
}

TEST_F(LevelUpTest, FiveSkinsAtOneLevelShowFourAndFontsOfThatLevelBeside) {
    // Five skins of the listed kinds and a premium one need level 2, and one font.
    const char* kinds[] = {"classicSkins", "movingSkins", "specialSkins", "premiumSkins"};
    int given = 0;
    std::vector<std::string> expected;
    for (const char* kind : kinds)
        for (auto& s : catalogue[kind]) {
            // Level 9 is out of this test's reach, so the shipped levels cannot add to the cards.
            s["requiredLevel"] = 9;
            // At most two classic skins are taken, which leaves room for later kinds among the
            // six.
            if (given < 6 && (std::string(kind) != "classicSkins" || given < 2)) {
                s["requiredLevel"] = 2;
                // Collected in catalogue order, classic before moving before special, the same
                // order the panel fills its slots in.
                if (std::string(kind) != "premiumSkins" && expected.size() < 4) expected.push_back(s["skinName"]);
                ++given;
            }
        }
    for (auto& f : catalogue["fonts"]) f["requiredLevel"] = 9;
    catalogue["fonts"][1]["requiredLevel"] = 2;
    OnMenu();
    BackFromMatchWith(gm().levelXPValues[1]);
    ASSERT_TRUE(menu().IsLevelUpPanelShown());
    EXPECT_EQ(ShownSkinSlots(), 4);
    const auto& items = menu().levelUpPanel().skinItems();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(items[i].skinItemData.skinName, expected[i]) << i;
    EXPECT_TRUE(Shown("UnlockedFontItemButton0"));
    EXPECT_FALSE(Shown("UnlockedFontItemButton1"));
    // The font is second in the catalogue but sits in slot 0: slots fill from the front with the
    // matches.
    EXPECT_EQ(menu().levelUpPanel().fontItems()[0].fontItemData.fontName, catalogue["fonts"][1]["fontName"]);
    EXPECT_TRUE(Shown("levelUpPanel/ExitButton"));
}

TEST_F(LevelUpTest, AMovingSkinCardBlinksWhileItIsShown) {
    for (const char* kind : {"classicSkins", "movingSkins", "specialSkins", "premiumSkins", "glassesSkins"})
        for (auto& s : catalogue[kind]) s["requiredLevel"] = 9;
    // The one skin left at level 2, so it must be the card in slot 0.
    catalogue["movingSkins"][0]["requiredLevel"] = 2;
    OnMenu();
    BackFromMatchWith(gm().levelXPValues[1]);
    const UnlockedItem& card = menu().levelUpPanel().skinItems()[0];
    ASSERT_TRUE(card.shown());
    const float rest = card.startEyeYScale;
    // With a rest height of 0 the comparison at the end would say nothing.
    ASSERT_GT(rest, 0.f);
    float least = rest;
    // Looks at each of 90 frames, as a blink is short and a single look could miss it. Only one
    // level was gained, so the card waits for its button and stays up beyond 1.3 seconds.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        least = std::min(least, card.picture().faceHeight());
    }
    EXPECT_LT(least, rest * 0.5f);  // the eye closed at least halfway within 1.5 s
}
