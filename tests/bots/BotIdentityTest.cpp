/*
 * Checks how bots get their name, font, skin, skill and mass. The first tests feed fixed draw
 * values into the plain BotIdentity functions, at and just beside each threshold. The fixture
 * tests build a world, start a match and then either call the game manager's draw methods
 * thousands of times to measure shares, or compare snapshots of the bots taken before and after
 * further matches. Changes to the scene have to come before Build, and Build before StartMatch.
 */
#include "bots/BotIdentity.h"
#include "bots/AiController.h"
#include "bots/NickNameList.h"
#include "menu/MenuUIManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "support/GameFixture.h"
#include <map>
#include <set>

TEST(BotIdentity, NamelessFirstFontAndFirstSkinThresholds) {
    struct Case { float v; bool nameless, firstFont, firstSkin; };
    // Both bounds belong to the lower side: 0.15 is still nameless and 0.1501 is not, 0.35 still
    // takes the first font and 0.3501 does not. A draw of 0.1501 gets a name but keeps the first
    // font.
    const Case cases[] = {
        {0.f, true, true, true},          {0.15f, true, true, true},      {0.1501f, false, true, false},
        {0.35f, false, true, false},      {0.3501f, false, false, false}, {1.f, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BotIdentity::IsNameless(c.v), c.nameless) << c.v;
        EXPECT_EQ(BotIdentity::TakesFirstFont(c.v), c.firstFont) << c.v;
        EXPECT_EQ(BotIdentity::TakesFirstClassicSkin(c.v), c.firstSkin) << c.v;
    }
}

TEST(BotIdentity, SkinKindTableHasOpenBoundsThatFallToSpecial) {
    struct Case { float v; SkinType kind; };
    // A value exactly on a bound matches no band on either side, so 0.35 is neither Classic nor
    // Glasses and drops to Special, like everything from 0.9 up. The bands are 0.35, 0.2, 0.2 and
    // 0.15 wide, which leaves 0.1 for Special.
    const Case cases[] = {
        {0.f, SkinType::Special},       {0.0001f, SkinType::Classic},  {0.3499f, SkinType::Classic},
        {0.35f, SkinType::Special},     {0.3501f, SkinType::Glasses},  {0.5499f, SkinType::Glasses},
        {0.55f, SkinType::Special},     {0.5501f, SkinType::Moving},   {0.7499f, SkinType::Moving},
        {0.75f, SkinType::Special},     {0.7501f, SkinType::Premium},  {0.8999f, SkinType::Premium},
        {0.9f, SkinType::Special},      {0.95f, SkinType::Special},    {1.f, SkinType::Special},
    };
    for (const Case& c : cases) EXPECT_EQ(BotIdentity::SkinKindFor(c.v), c.kind) << c.v;
}

TEST(BotIdentity, SkillTablesByThePlayersSkill) {
    using S = SkillLevel;
    struct Case { S player; float v; S bot; };
    // A draw on a bound lands in the remaining case, not in a neighbour. For a Beginner player
    // 0.5999 gives Beginner, 0.6 gives Professional and 0.6001 gives Normal. For a Professional
    // player that remaining case is Beginner.
    const Case cases[] = {
        {S::Beginner, 0.f, S::Professional},      {S::Beginner, 0.0001f, S::Beginner},
        {S::Beginner, 0.5999f, S::Beginner},      {S::Beginner, 0.6f, S::Professional},
        {S::Beginner, 0.6001f, S::Normal},        {S::Beginner, 0.8999f, S::Normal},
        {S::Beginner, 0.9f, S::Professional},     {S::Beginner, 1.f, S::Professional},
        {S::Normal, 0.f, S::Professional},        {S::Normal, 0.4499f, S::Beginner},
        {S::Normal, 0.45f, S::Professional},      {S::Normal, 0.4501f, S::Normal},
        {S::Normal, 0.8699f, S::Normal},          {S::Normal, 0.87f, S::Professional},
        {S::Professional, 0.f, S::Beginner},      {S::Professional, 0.0001f, S::Professional},
        {S::Professional, 0.5999f, S::Professional}, {S::Professional, 0.6f, S::Beginner},
        {S::Professional, 0.6001f, S::Normal},    {S::Professional, 0.8799f, S::Normal},
        {S::Professional, 0.88f, S::Beginner},    {S::Professional, 1.f, S::Beginner},
        {S::Last, 0.f, S::Beginner},              {S::Last, 0.5f, S::Beginner},
        {S::Last, 0.95f, S::Beginner},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotIdentity::SkillFor(c.player, c.v), c.bot) << ToString(c.player) << " " << c.v;
}

class BotIdentityTest : public GameFixture {};

TEST_F(BotIdentityTest, DrawsGiveListedNamesCatalogueSkinsAndFontsInTheirShares) {
    Build(3);
    StartMatch(GameMode::FFA);
    PlayerController& bot = *gm().playerList[1];
    const auto& names = NickNameList::nameList();
    const std::set<std::string> listed(names.begin(), names.end());
    const MenuUIManager& menu = *world->menu;
    // The spread of a share over 20000 draws is at most sqrt(0.25 / 20000), about 0.0035, so the
    // tolerance of 0.015 used below is over four standard deviations wide. Fewer draws would need
    // a wider one.
    const int draws = 20000;
    int nameless = 0, firstFont = 0, firstSkin = 0;
    std::map<SkinType, int> kinds;
    std::set<std::string> skinsSeen, fontsSeen;
    for (int i = 0; i < draws; ++i) {
        gm().ChangeAiNickname(&bot);
        // A nameless bot carries one space, not an empty string. It has to be sorted out before
        // the lookup, since the list holds no blank entries.
        if (bot.name == " ") ++nameless;
        else ASSERT_TRUE(listed.count(bot.name)) << bot.name;
        gm().ChangeAINicknameFont(&bot);
        fontsSeen.insert(bot.nickNameText->font);
        firstFont += bot.nickNameText->font == menu.fontItemDatas[0].fontValue ? 1 : 0;
        gm().CheckAIRandomSkin(&bot);
        const std::string& sprite = bot.eyeRenderer->sprite;
        // The kind stored on the bot must agree with the kind worked out from its sprite name.
        // ASSERT stops at the first bad draw instead of reporting thousands.
        ASSERT_EQ(GameManager::GetSkinType(sprite), bot.currentSkinType) << sprite;
        ASSERT_TRUE(menu.FindSkin(sprite)) << sprite;
        skinsSeen.insert(sprite);
        ++kinds[bot.currentSkinType];
        firstSkin += sprite == menu.classicSkinItemDatas[0].skinSprite ? 1 : 0;
    }
    auto share = [&](int n) { return static_cast<double>(n) / draws; };
    EXPECT_NEAR(share(nameless), 0.15, 0.015);
    // 35 % forced plus the first font's part of the uniform draw.
    const double fonts = static_cast<double>(menu.fontItemDatas.size());
    // With five fonts this would expect 0.35 + 0.13 = 0.48.
    EXPECT_NEAR(share(firstFont), 0.35 + 0.65 / fonts, 0.015);
    EXPECT_EQ(fontsSeen.size(), menu.fontItemDatas.size());
    const double classic = static_cast<double>(menu.classicSkinItemDatas.size());
    // 15 % are forced to the first classic skin. The other 85 % draw a kind, 35 % of them Classic,
    // shared evenly among the classic skins. With ten of those the sum would be 0.15 + 0.02975,
    // about 0.18.
    EXPECT_NEAR(share(firstSkin), 0.15 + 0.85 * 0.35 / classic, 0.015);
    // The forced skin is a classic one, so it counts here too: 0.15 + 0.2975 = 0.4475. With 0.17,
    // 0.17, 0.1275 and 0.085 below, the five shares add up to 1.
    EXPECT_NEAR(share(kinds[SkinType::Classic]), 0.15 + 0.85 * 0.35, 0.015);
    EXPECT_NEAR(share(kinds[SkinType::Glasses]), 0.85 * 0.2, 0.015);
    EXPECT_NEAR(share(kinds[SkinType::Moving]), 0.85 * 0.2, 0.015);
    EXPECT_NEAR(share(kinds[SkinType::Premium]), 0.85 * 0.15, 0.015);
    EXPECT_NEAR(share(kinds[SkinType::Special]), 0.85 * 0.1, 0.015);
    // Bots wear any skin, whatever the player owns.
    size_t all = 0;
    for (const auto* list : {&menu.classicSkinItemDatas, &menu.movingSkinItemDatas, &menu.premiumSkinItemDatas,
                             &menu.glassesSkinItemDatas, &menu.specialSkinItemDatas})
        all += list->size();
    // The set counts distinct sprites, so this also fails if one sprite stands in two lists.
    EXPECT_EQ(skinsSeen.size(), all);
}

TEST_F(BotIdentityTest, SkillFollowsThePlayersSkillAndMassStaysBelowTheBound) {
    Build(4);
    StartMatch(GameMode::FFA);
    PlayerController& bot = *gm().playerList[2];
    // For Last the table above gives Beginner at low, middle and high draws, so all 200 draws can
    // be checked exactly, without a tolerance.
    gm().currentPlayerSkill = SkillLevel::Last;
    for (int i = 0; i < 200; ++i) {
        gm().SetAISkill(&bot);
        ASSERT_EQ(bot.aiController->skillLevel, SkillLevel::Beginner);
    }
    gm().currentPlayerSkill = SkillLevel::Professional;
    int pro = 0;
    for (int i = 0; i < 5000; ++i) {
        gm().SetAISkill(&bot);
        pro += bot.aiController->skillLevel == SkillLevel::Professional ? 1 : 0;
    }
    // A Professional player meets Professional bots for draws between 0 and 0.6. Over 5000 draws
    // the spread is about 0.007, so 0.03 leaves room for more than four deviations.
    EXPECT_NEAR(pro / 5000.0, 0.6, 0.03);
    int top = 0;
    for (int i = 0; i < 5000; ++i) {
        gm().SetRandomAiInfo(&bot, 200);
        ASSERT_GE(bot.currentMass, 0);
        ASSERT_LE(bot.currentMass, 199);
        top = std::max(top, bot.currentMass);
    }
    // The bound of 200 is exclusive, and 199 must really be reached. With a uniform draw, 5000
    // tries miss it about once in 10^11 runs.
    EXPECT_EQ(top, 199);
    // The local cell has no bot brain: a skill draw leaves it alone.
    gm().SetAISkill(&local());
}

TEST_F(BotIdentityTest, BotsFromIndexFifteenKeepTheFontTheyGotAtLoading) {
    // Twenty cells are needed so that indexes 15 to 19 exist.
    scene["match"]["playerCount"] = 20;
    Build(5);
    gm().InitNickNameFonts();
    std::vector<std::string> before;
    // Filled in list order but read back by playerIndex below, so the two must agree.
    for (PlayerController* p : gm().playerList) before.push_back(p->nickNameText->font);
    // The loading draw reaches every cell, the local one too.
    std::set<std::string> spread(before.begin(), before.end());
    EXPECT_GT(spread.size(), 2u);
    int changed = 0;
    // No two neighbours are equal, so each start changes the mode. FFA can come back at the end
    // because BattleRoyale stands before it.
    const GameMode modes[] = {GameMode::FFA, GameMode::Teams, GameMode::Tag, GameMode::BattleRoyale, GameMode::FFA};
    for (GameMode m : modes) {
        StartMatch(m);  // a new mode: a new server, every bot rerolled
        Frames(2);
        LeaveResult();
        for (PlayerController* p : gm().playerList) {
            if (p->playerIndex >= 15) EXPECT_EQ(p->nickNameText->font, before[p->playerIndex]) << p->playerIndex;
            else if (p->playerIndex > 0) changed += p->nickNameText->font != before[p->playerIndex] ? 1 : 0;
        }
    }
    // Bots 1 to 14 over five matches make 70 comparisons. A reroll may hit the old font again, so
    // the test asks for more than 20 changes, not all 70.
    EXPECT_GT(changed, 20);
}

TEST_F(BotIdentityTest, RerollKeepsIdentitiesOnTheSameServerAndDealsNewOnesOnANewOne) {
    Build(6);
    StartMatch(GameMode::FFA);
    // One string per bot, in list order, so comparing two vectors compares name, skin and font of
    // every bot at once.
    auto identities = [this] {
        std::vector<std::string> v;
        for (PlayerController* p : gm().playerList)
            if (p->playerIndex > 0) v.push_back(p->name + "|" + p->eyeRenderer->sprite + "|" + p->nickNameText->font);
        return v;
    };
    auto first = identities();
    int named = 0;
    for (PlayerController* p : gm().playerList) named += (p->playerIndex > 0 && p->name != " ") ? 1 : 0;
    // Without this, bots that had all been left nameless could still pass the comparison below.
    EXPECT_GT(named, 10);
    LeaveResult();
    StartMatch(GameMode::FFA);  // the same server again
    EXPECT_EQ(identities(), first);
    LeaveResult();
    StartMatch(GameMode::Teams);
    // One differing name, skin or font is enough here; single bots may draw the same again.
    EXPECT_NE(identities(), first);
}
