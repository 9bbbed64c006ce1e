/*
 * Checks the shop from tap to result: a tap on a card goes through the menu, and the tests then
 * read the saved values, the widgets, the analytics text or the local cell of the next match.
 * Scene, catalogue and ownership values are put in before Loaded, which builds the world and sets
 * the coins and level; a shop panel is then opened and given time to slide in before its cards are
 * tapped. Widget and card pointers belong to the current world, so they may not be used after it
 * is reset. Prices, ad counts and waiting times are traced as exact numbers, so a change to the
 * catalogue or to a timer shows up here.
 */
#include "support/GameFixture.h"
#include "support/Widgets.h"
#include "menu/ItemInShop.h"
#include "menu/MenuUIManager.h"
#include "platform/AddressOpener.h"
#include "platform/ColorPrefs.h"
#include "platform/Localization.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetFinder.h"
#include "services/AdsManager.h"
#include <fstream>

// The skin and font shop through the real scene, as a player taps it.
class ShopTest : public GameFixture {
protected:
    // Addresses the game asked to open, in order. The handler below answers true, so here an
    // opening succeeds.
    std::vector<std::string> opened;
    void SetUp() override {
        GameFixture::SetUp();
        scene["adNetwork"]["fillRate"] = 0.0;  // no ad unless a test asks for one
        scene["links"]["facebookUrl"] = "https://social.example/gleam";
        // The daily bonus was collected today: the menu opens straight to its controls.
        PlayerPrefs::SetString("LastPlayedTime", WallClock::ToText(WallClock::Now()));
        // The handler captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        AddressOpener::SetHandler([this](const std::string& a) {
            opened.push_back(a);
            return true;
        });
    }
    void TearDown() override {
        AddressOpener::SetHandler(nullptr);
        Localization::SetLanguage("English");
        GameFixture::TearDown();
    }
    // Built, loaded, with `coins` and the level index `level`.
    void Loaded(int coins = 0, int level = 0) {
        // Coins can be saved before the build, but the XP has to wait: its threshold table is read
        // from the game manager, which the build creates.
        PlayerPrefs::SetInt("Coin", coins);
        Build();
        // Saves exactly the threshold of the wanted index, the smallest XP that reaches it. The
        // index goes unchecked into the table, so it must lie within it.
        PlayerPrefs::SetInt("XP", gm().levelXPValues[static_cast<size_t>(level)]);
        Seconds(2.1);
        // The menu was set up before the XP above was saved, so it is initialized again to take
        // the new level into account.
        menu().Initialize();
    }
    MenuUIManager& menu() { return *world->menu; }
    // The kind is worked out from the name, so a test needs only the name. The card exists even
    // while its page or kind is out of view.
    ItemInShop* Skin(const std::string& name) { return menu().skinsPanel().Card(GameManager::GetSkinType(name), name); }
    void OpenSkins() {
        ASSERT_TRUE(Tap("SkinsPanelButton"));
        // Waits out the slide, during which a blocker takes the presses meant for the cards.
        Seconds(1.1);
    }
    void OpenKind(SkinType kind) {
        OpenSkins();
        // The buttons for the kinds are numbered by the enum's values, so the number in the widget
        // name follows the order of SkinType.
        ASSERT_TRUE(Tap("SkinPanelTypeButton/" + std::to_string(static_cast<int>(kind))));
    }
    // Builds one catalogue entry whose sprite has the skin's own name. The price is in coins for
    // "Coin" and in ads to watch for "VideoAds".
    static nlohmann::json Record(const std::string& name, int index, int price, int level, const char* purchase) {
        return {{"skinName", name}, {"skinShowingIndex", index}, {"skinPrice", price}, {"requiredLevel", level},
                {"skinSprite", name}, {"purchaseType", purchase}};
    }
    // Every widget of the tree, shown or hidden.
    static size_t Count(const Widget& w) {
        size_t n = 1;
        for (const auto& c : w.children()) n += Count(*c);
        return n;
    }
    std::string Analytics() {
        // The file is read anew at each call, so the text includes what was written since the last
        // one. A file that cannot be opened reads as an empty string.
        std::ifstream in(tmp / "prefs" / "analytics.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ShopTest, AnAdSkinOfThreeUnlocksOnTheThirdRewardAndIsWornAtOnce) {
    // Full fill and no delay make a rewarded ad ready by the time the card is tapped; the
    // fixture's default of 0 would lead to the error instead.
    scene["adNetwork"]["fillRate"] = 1.0;
    scene["adNetwork"]["loadDelay"] = 0.0;
    Loaded();
    OpenSkins();
    ItemInShop* card = Skin("Skin3");
    ASSERT_EQ(card->skinItemData.purchaseType, PurchaseType::VideoAds);
    ASSERT_EQ(card->skinItemData.skinPrice, 3);
    AdsManager& ads = *world->ads;
    // The texts run 0/3, 1/3, 2/3 and the old skin is still worn at the start of the third pass.
    // Only the reward in that pass brings the count to 3, the price, and unlocks the card.
    for (int watched = 0; watched < 3; ++watched) {
        EXPECT_EQ(W<Text>("Skin3/BuyButton/buyVideoAdsPanel/videoAdsCountText")->text, std::to_string(watched) + "/3");
        EXPECT_FLOAT_EQ(W<Slider>("Skin3/BuyButton/buyVideoAdsPanel/buyVideoAdsSlider")->value(), static_cast<float>(watched));
        EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin0");
        // The card asks for a rewarded ad of kind Skin; the ad network pays it.
        ASSERT_TRUE(ads.CheckAdmobRewardedVideo());
        ASSERT_TRUE(Tap("Skin3/BuyButton"));
        // The tap leaves the card and the ad kind with the ads manager, which is how the reward
        // that comes later finds the skin it pays for.
        ASSERT_EQ(ads.currentSkinItem, card);
        ASSERT_EQ(ads.currentVideoAdType, AdsManager::VideoAdType::Skin);
        // The reward and the closing are reported by hand, in the order earned then closed, and
        // the count is read once both are in.
        ads.HandleUserEarnedReward();
        ads.HandleRewardedAdClosed();
        EXPECT_EQ(PlayerPrefs::GetInt("Skin3VideoAdsCount"), watched + 1);
        Seconds(0.2);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Skin3"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin3");
    EXPECT_FALSE(Shown("Skin3/lockImage"));
    EXPECT_TRUE(Shown("Skin3/colorPanel"));
    EXPECT_EQ(W<Image>("skinsButton/skinImage")->sprite, "Skin3");
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinCounter"), 1);
    // A classic skin unlocked by ads sends no kind report.
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinType_Classic"), 0);
}

TEST_F(ShopTest, BuyingASkinSpendsCoinsSelectsItAndRedrawsThePreviewWithoutRebuildingCards) {
    Loaded(5000, 3);
    OpenSkins();
    // Kept to compare the address after the purchase: a rebuilt card would be another button.
    Button* before = W<Button>("Skin1");
    // Counted with the panel already open and before the purchase. Hidden widgets count too, so
    // showing or hiding parts of a card leaves the number alone, while added or removed widgets
    // change it.
    const size_t widgets = Count(*world->canvas);
    ASSERT_TRUE(Shown("Skin1/lockImage"));
    EXPECT_EQ(W<Text>("Skin1/BuyButton/buyCoinPanel/coinText")->text, "400");
    ASSERT_TRUE(Tap("Skin1/BuyButton"));
    // 5000 less the price of 400.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 4600);
    EXPECT_EQ(W<Text>("coinText")->text, "4600");
    EXPECT_EQ(PlayerPrefs::GetInt("Skin1"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin1");
    EXPECT_FALSE(Shown("Skin1/lockImage"));
    EXPECT_FALSE(Shown("Skin1/BuyButton"));
    EXPECT_TRUE(Shown("Skin1/colorPanel"));
    EXPECT_FALSE(Shown("Skin0/colorPanel"));
    // Opacity marks the choice: 0.8 for the skin in use, 0.3 for one that is not, even though
    // Skin0 is owned.
    EXPECT_FLOAT_EQ(W<Button>("Skin1")->color.a, 0.8f);
    EXPECT_FLOAT_EQ(W<Button>("Skin0")->color.a, 0.3f);
    EXPECT_EQ(W<Image>("skinsButton/skinImage")->sprite, "Skin1");
    EXPECT_EQ(W<Image>("skinsButton/playerBodyImage")->color, ColorPrefs::GetColor("Skin1Color"));
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinCounter"), 1);
    // For a classic skin the coin purchase is what sends the kind report; for a glasses skin it is
    // the unlock by ads.
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinType_Classic"), 1);
    EXPECT_NE(Analytics().find("UnlockedSkinType:Classic"), std::string::npos) << Analytics();
    // Tapping the old skin's card selects it again; nothing is charged.
    ASSERT_TRUE(Tap("Skin0"));
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin0");
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 4600);
    // Redrawn in place: the same card, the same number of widgets on screen.
    EXPECT_EQ(W<Button>("Skin1"), before);
    EXPECT_EQ(Count(*world->canvas), widgets);
    // The next match's local cell wears the skin in use.
    ASSERT_TRUE(Tap("Skin1"));
    gm().StartGame();
    EXPECT_EQ(local().eyeRenderer->sprite, "Skin1");
}

TEST_F(ShopTest, AnOpenShopTakesItsFirstTapKeepsTheBalanceInSightAndCountsAPurchaseDown) {
    for (const char* shop : {"skinsPanel", "fontsPanel"}) {
        SCOPED_TRACE(shop);
        Loaded(5000, 3);
        const bool skins = std::string(shop) == "skinsPanel";
        ASSERT_TRUE(Tap(skins ? "SkinsPanelButton" : "FontsPanelButton"));
        // In place to the eye half a second on: the first tap is the card's, not the blocker's.
        Seconds(0.5);
        EXPECT_EQ(W(shop)->anchoredPosition.y, 0.f);
        const std::string card = skins ? "Skin1" : "Font1";
        const int32_t price = skins ? 400 : 300;
        ASSERT_TRUE(Tap(card + "/BuyButton"));
        ASSERT_EQ(PlayerPrefs::GetInt("Coin"), 5000 - price);
        // The balance the player reads is on the shop, not under it, clear of its close button.
        auto inSight = [&](const std::string& name) {
            Widget* w = W(name);
            // A missing or hidden widget is not in sight; this also guards the rectangle calls
            // below from a null pointer.
            if (!w || !w->activeInHierarchy()) return false;
            const Widget::Rect r = w->canvasRect(), panel = W(shop)->canvasRect(), close = W(std::string(shop) + "/ExitButton")->canvasRect();
            // The whole rectangle must lie inside the panel; touching the edge is allowed.
            const bool onPanel = r.x >= panel.x && r.x + r.w <= panel.x + panel.w && r.y >= panel.y && r.y + r.h <= panel.y + panel.h;
            // The right edge may not pass the left edge of the close button. The path must name
            // the shop, so a text that merely overlaps the panel on screen but hangs elsewhere in
            // the tree does not pass.
            return onPanel && r.x + r.w <= close.x && WidgetFinder::PathOf(*w).find(shop) != std::string::npos;
        };
        const std::string balance = std::string(shop) + "/coinBalance/coinText";
        ASSERT_TRUE(inSight(balance));
        // It counts down to the new balance, then rests there.
        Frames(6);
        // The saved balance has already dropped; only the text is counting. Six frames in, the
        // skin shop must read strictly between 4600 and 5000, which rules out both a jump and a
        // late start.
        const int shown = std::stoi(TextOf(balance));
        EXPECT_LT(shown, 5000);
        EXPECT_GT(shown, 5000 - price);
        Seconds(0.7);
        EXPECT_EQ(TextOf(balance), std::to_string(5000 - price));
        // The menu's own balance must agree with the one on the shop.
        EXPECT_EQ(TextOf("coinPanel/coinText"), std::to_string(5000 - price));
        // The card is the one in use now.
        EXPECT_FALSE(Shown(card + "/BuyButton"));
        EXPECT_FLOAT_EQ(W<Button>(card)->color.a, 0.8f);
        // The world is dropped so the next pass builds a new one, with the coins set back to 5000.
        // The purchase of Skin1 stays out of the second pass's way, as that one buys Font1 for
        // 300.
        world.reset();
    }
}

TEST_F(ShopTest, ACoinSkinOverTheBalanceShowsTheErrorForOneAndAQuarterSecondsAndSavesNothing) {
    // Skin1 can be bought at this same level index with enough coins, so it is the balance, 100
    // against a price of 400, that refuses here.
    Loaded(100, 3);
    OpenSkins();
    ASSERT_TRUE(Tap("Skin1/BuyButton"));
    Button* buy = W<Button>("Skin1/BuyButton");
    EXPECT_EQ(buy->color, menu().buyErrorColor);
    EXPECT_FALSE(buy->interactable);
    EXPECT_FALSE(W<Button>("skinsPanel/ExitButton")->interactable);
    // The back key cannot close the panel during the error either, nor can a tap on the card add a second error.
    EXPECT_TRUE(menu().Back());
    // Back answers true, so the key counts as used, yet the panel stays open.
    EXPECT_TRUE(menu().IsSkinsPanelShown());
    ASSERT_TRUE(Tap("Skin1"));
    // The two waits bracket the 1.25 seconds: still refused at 1.2, over at 1.3. The tap on the
    // card in between must not start the time again.
    Seconds(1.2);
    EXPECT_FALSE(buy->interactable);
    Seconds(0.1);
    EXPECT_TRUE(buy->interactable);
    EXPECT_EQ(buy->color, menu().buyDefaultColor);
    EXPECT_TRUE(W<Button>("skinsPanel/ExitButton")->interactable);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Skin1"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin0");
    // An ad skin with no ad ready takes the same error, its progress bar hidden meanwhile.
    ASSERT_TRUE(Tap("Skin3/BuyButton"));
    EXPECT_FALSE(Shown("Skin3/BuyButton/buyVideoAdsPanel/buyVideoAdsSlider"));
    Seconds(1.3);
    EXPECT_TRUE(Shown("Skin3/BuyButton/buyVideoAdsPanel/buyVideoAdsSlider"));
    // The refused tap adds nothing to the ads watched.
    EXPECT_EQ(PlayerPrefs::GetInt("Skin3VideoAdsCount"), 0);
}

TEST_F(ShopTest, TheLevelLockHoldsBelowTheRequiredLevelAndNeverOnAnOwnedSkin) {
    struct Case {
        int levelIndex;
        bool locked;
    };
    // The indices start at 0 and the required level at 1: index 5 is the first to satisfy level 6,
    // and index 4 falls one short.
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.levelIndex);
        // Ends the running setup and makes a new one for each case, which keeps setups and
        // teardowns paired with those the test framework runs itself. The catalogue changes and
        // saved values have to follow it.
        TearDown();
        SetUp();
        catalogue["classicSkins"][4]["requiredLevel"] = 6;  // Skin4, a coin skin
        catalogue["classicSkins"][2]["requiredLevel"] = 6;  // Skin2, owned
        // Ownership is what lifts the lock: at index 4 this skin has the same unmet requirement as
        // Skin4 and must still be open.
        PlayerPrefs::SetInt("Skin2", 1);
        Loaded(5000, c.levelIndex);
        OpenSkins();
        ASSERT_TRUE(Tap("SkinsPanelArrowButton/1"));  // Skin4 is on the second page
        EXPECT_EQ(Shown("Skin4/levelLockPanel"), c.locked);
        EXPECT_EQ(Shown("Skin4/BuyButton"), !c.locked);
        EXPECT_EQ(W<Button>("Skin4")->interactable, !c.locked);
        if (c.locked) {
            EXPECT_EQ(W<Text>("Skin4/levelLockPanel/levelLockText")->text, "LEVEL 6");
            // The level lock stands in place of the usual lock picture, so the two are not shown
            // together.
            EXPECT_FALSE(Shown("Skin4/lockImage"));
            // Tap reports false because the locked card is not interactable.
            EXPECT_FALSE(Tap("Skin4"));
        } else {
            ASSERT_TRUE(Tap("Skin4/BuyButton"));
            EXPECT_EQ(PlayerPrefs::GetInt("Skin4"), 1);
        }
        // Back to the first page, since a card on a page out of view would count as not shown and
        // the two checks below would prove nothing.
        ASSERT_TRUE(Tap("SkinsPanelArrowButton/-1"));
        EXPECT_FALSE(Shown("Skin2/levelLockPanel"));
        EXPECT_FALSE(Shown("Skin2/lockImage"));
        EXPECT_TRUE(W<Button>("Skin2")->interactable);
    }
}

TEST_F(ShopTest, TenSkinsAtFourAPageMakeThreePagesAndTheUsedOneOpensItsPage) {
    nlohmann::json classic = nlohmann::json::array();
    // Entry 0 is named Skin0 and the others Skin21 to Skin29, so a name tells its place: Skin23 is
    // entry 3, the last on the first page.
    for (int i = 0; i < 10; ++i) classic.push_back(Record(i == 0 ? "Skin0" : "Skin" + std::to_string(i + 20), i, 100, 0, "Coin"));
    catalogue["classicSkins"] = classic;
    scene["shop"]["skinsPanelItemCountOnView"] = 4;
    PlayerPrefs::SetInt("Skin29", 1);
    PlayerPrefs::SetString("UsedSkin", "Skin29");
    Loaded();
    const auto& pages = menu().skinsPanel().pages(SkinType::Classic);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 4u);
    EXPECT_EQ(pages[1].size(), 4u);
    EXPECT_EQ(pages[2].size(), 2u);
    EXPECT_EQ(pages[0][3]->skinItemData.skinName, "Skin23");
    // Skin29 is entry 9, and 9 / 4 gives page 2 counted from 0, which the panel writes as "3 / 3".
    // The page is found before the panel is opened.
    EXPECT_EQ(menu().FindItemPanelShowingIndex(ItemInShop::ItemType::Skin), 2);
    OpenSkins();
    EXPECT_EQ(menu().skinsPanel().skinPanelShowingCurrentIndex, 2);
    EXPECT_TRUE(Shown("Skin29"));
    EXPECT_FALSE(Shown("Skin0"));
    EXPECT_EQ(W<Text>("skinsPanel/pageText")->text, "3 / 3");
    // The arrows stop at the ends.
    ASSERT_TRUE(Tap("SkinsPanelArrowButton/1"));
    EXPECT_EQ(menu().skinsPanel().skinPanelShowingCurrentIndex, 2);
    // The pages go 2, 1, 0 and stay at 0; the third tap is the one that tests the stop.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("SkinsPanelArrowButton/-1"));
    EXPECT_EQ(menu().skinsPanel().skinPanelShowingCurrentIndex, 0);
    EXPECT_TRUE(Shown("Skin0"));
    // Another kind opens at its first page; the used skin's kind again at the used skin's page.
    ASSERT_TRUE(Tap("SkinsPanelArrowButton/1"));
    ASSERT_TRUE(Tap("SkinPanelTypeButton/1"));
    EXPECT_EQ(menu().skinsPanel().skinPanelShowingCurrentIndex, 0);
    EXPECT_TRUE(Shown("SkinMoving1"));
    EXPECT_FALSE(Shown("Skin0"));
    EXPECT_EQ(W<Button>("SkinPanelTypeButton/1")->color, menu().usedSkinTypeButtonColor);
    EXPECT_EQ(W<Button>("SkinPanelTypeButton/0")->color, menu().unUsedSkinTypeButtonColor);
    ASSERT_TRUE(Tap("SkinPanelTypeButton/0"));
    // The classic kind was left at page 1, so 2 shows that the page comes from the used skin and
    // not from where the player last was.
    EXPECT_EQ(menu().skinsPanel().skinPanelShowingCurrentIndex, 2);
}

TEST_F(ShopTest, EverySkinGetsAPaletteColourAndTheArrowsStopAtThePaletteEnds) {
    Loaded();
    const std::vector<Color>& palette = gm().inGameObjectColors;
    ASSERT_GE(palette.size(), 2u);
    for (const auto* kind : {&menu().classicSkinItemDatas, &menu().specialSkinItemDatas})
        for (const SkinItemData& s : *kind) {
            const Color c = ColorPrefs::GetColor(s.skinName + "Color");
            EXPECT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << s.skinName;
        }
    OpenSkins();
    // Two taps more than the palette has entries: from whatever entry the colour starts, several
    // taps fall on the end, where the colour must stay.
    for (size_t i = 0; i < palette.size() + 2; ++i) ASSERT_TRUE(Tap("Skin0/colorPanel/ColorArrowButton/-1"));
    EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), palette.front());
    EXPECT_EQ(W<Image>("Skin0/colorPanel/colorRing/colorPreview")->color, palette.front());
    EXPECT_EQ(W<Image>("Skin0/skinPicture/playerBodyImage")->color, palette.front());
    for (size_t i = 0; i < palette.size() + 2; ++i) ASSERT_TRUE(Tap("Skin0/colorPanel/ColorArrowButton/1"));
    EXPECT_EQ(ColorPrefs::GetColor("Skin0Color"), palette.back());
    EXPECT_EQ(W<Image>("skinsButton/thornImage")->color, palette.back());
    // A saved colour outside the palette shows entry 0 on the card and its own value in the preview.
    const Color odd{0.5f, 0.25f, 0.125f, 1.f};
    ColorPrefs::SetColor("Skin0Color", odd);
    // The colour was saved without going through the card, so the menu has to be told to redraw.
    menu().CheckSkinItems();
    EXPECT_EQ(W<Image>("Skin0/colorPanel/colorRing/colorPreview")->color, palette.front());
    EXPECT_EQ(W<Image>("skinsButton/playerBodyImage")->color, odd);
}

TEST_F(ShopTest, AGlassesSkinBoughtWithCoinsSendsNoKindReportButOneUnlockedByAdsDoes) {
    catalogue["glassesSkins"][0] = Record("SkinGlasses1", 0, 100, 0, "Coin");
    // A price of 1 means that one reward is enough to unlock it.
    catalogue["glassesSkins"][1] = Record("SkinGlasses2", 1, 1, 0, "VideoAds");
    Loaded(1000);
    OpenKind(SkinType::Glasses);
    ASSERT_TRUE(Tap("SkinGlasses1/BuyButton"));
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "SkinGlasses1");
    // The overall counter rises with both unlocks, 1 and then 2, while the glasses counter waits
    // for the one by ads.
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinCounter"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinType_Glasses"), 0);
    EXPECT_EQ(Analytics().find("UnlockedSkinType:Glasses"), std::string::npos);
    // Calls the card's reward step directly, since no ad is ready at the fixture's fill rate of 0.
    Skin("SkinGlasses2")->SuccessSkinVideoAds();
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "SkinGlasses2");
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinCounter"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("GA_SkinType_Glasses"), 1);
    EXPECT_NE(Analytics().find("UnlockedSkinType:Glasses"), std::string::npos);
}

TEST_F(ShopTest, ASocialSkinIsGivenOnTheTapAndOpensItsPage) {
    Loaded();
    OpenSkins();
    ASSERT_TRUE(Tap("SkinsPanelArrowButton/1"));
    ASSERT_TRUE(Shown("Skin5/CustomBuyButton"));
    // A social skin has its own button in place of the usual one. It costs nothing, as the balance
    // here is 0.
    EXPECT_FALSE(Shown("Skin5/BuyButton"));
    EXPECT_EQ(W<Image>("Skin5/CustomBuyButton/socialIcon")->sprite, "icon_facebook");
    ASSERT_TRUE(Tap("Skin5/CustomBuyButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("Skin5"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("UsedSkin"), "Skin5");
    // Compares the whole list, so a second opening from the same tap would fail too.
    EXPECT_EQ(opened, std::vector<std::string>{"https://social.example/gleam"});
    EXPECT_FALSE(Shown("Skin5/CustomBuyButton"));
}

TEST_F(ShopTest, BuyingAFontSelectsItAndTheMenuButtonAndTheLocalLabelUseIt) {
    Loaded(350, 1);
    ASSERT_TRUE(Tap("FontsPanelButton"));
    Seconds(1.1);
    EXPECT_FLOAT_EQ(W<Button>("Font0")->color.a, 0.8f);
    ASSERT_TRUE(Tap("Font1/BuyButton"));
    // 350 less 300 leaves 50, too little for Font2, which the second half relies on.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 50);
    EXPECT_EQ(PlayerPrefs::GetString("UsedFont"), "Font1");
    EXPECT_EQ(PlayerPrefs::GetInt("GA_FontCounter"), 1);
    EXPECT_EQ(menu().fontButton().font(), "Comfortaa:bold");
    EXPECT_FLOAT_EQ(W<Button>("Font1")->color.a, 0.8f);
    EXPECT_FLOAT_EQ(W<Button>("Font0")->color.a, 0.3f);
    // Not enough coins for the next: the error, on the fonts panel's close button.
    ASSERT_TRUE(Tap("Font2/BuyButton"));
    EXPECT_FALSE(W<Button>("fontsPanel/ExitButton")->interactable);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 50);
    // Waits past the 1.25 seconds of the error; until then the close button is disabled and the
    // tap below would fail.
    Seconds(1.3);
    ASSERT_TRUE(Tap("fontsPanel/ExitButton"));
    Seconds(1.1);
    EXPECT_FALSE(menu().IsFontsPanelShown());
    gm().StartGame();
    EXPECT_EQ(local().nickNameText->font, "Comfortaa:bold");
}

TEST_F(ShopTest, CardEffectsRunOnlyWhileTheirCardsAreInView) {
    // Owned and in use, so the preview wears this skin and the shop opens at its page, with its
    // card in view.
    PlayerPrefs::SetInt("SkinPremium1", 1);
    PlayerPrefs::SetString("UsedSkin", "SkinPremium1");
    PlayerPrefs::SetInt("FirstPlay", 1);
    Loaded();
    // The preview of a premium skin plays its sparkles on its own timer.
    EXPECT_TRUE(menu().IsInvoking("CheckSkinButtonPremiumParticle"));
    EXPECT_TRUE(menu().skinPreview().premiumParticle().shown());
    OpenSkins();
    ItemInShop* premium = Skin("SkinPremium1");
    EXPECT_TRUE(premium->IsInvoking("CheckPremiumParticle"));
    ItemInShop* moving = Skin("SkinMoving1");
    // The card of the other kind already exists but is out of view, so its timer must not run yet.
    EXPECT_FALSE(moving->IsInvoking("CheckEyeAnimation"));
    ASSERT_TRUE(Tap("SkinPanelTypeButton/1"));
    EXPECT_FALSE(premium->IsInvoking("CheckPremiumParticle"));
    EXPECT_TRUE(moving->IsInvoking("CheckEyeAnimation"));
    // A blink: the face closes and opens again within a quarter of a second.
    Image* face = W<Image>("SkinMoving1/skinPicture/skinImage");
    // The height of the open face, taken before the blink as the measure for both checks below.
    const float rest = face->sizeDelta.y;
    float least = rest;
    // The height is sampled at each frame, as a look at the end alone would miss the blink. With a
    // rest height of 100 it must fall below 30 at some frame and be back between 95 and 105 at the
    // end.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        least = std::min(least, face->sizeDelta.y);
    }
    EXPECT_LT(least, rest * 0.3f);
    EXPECT_NEAR(face->sizeDelta.y, rest, rest * 0.05f);
    ASSERT_TRUE(Tap("skinsPanel/ExitButton"));
    Seconds(1.1);
    // Closing the panel stops the card's timer, just as changing the kind stopped the premium one.
    EXPECT_FALSE(moving->IsInvoking("CheckEyeAnimation"));
    // Connecting to a match stops the preview's timers.
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_FALSE(menu().IsInvoking("CheckSkinButtonPremiumParticle"));
}
