/*
 * Checks how a cell looks, by running a match and reading the transforms, sprites, colours,
 * materials and particle settings it leaves behind. Wear saves a skin and starts a match with the
 * local cell alone, Head turns the body, and frames then have to run, because the face, crown and
 * mask catch up in their updates. Two tests go further: one measures the pixels of the art to
 * place the crown, and one plays the same seed drawn and undrawn and compares the reports. Saved
 * values outlive the world, so a test can reset it and start again with other ones.
 */
#include "app/RunReport.h"
#include "menu/MenuUIManager.h"
#include "platform/CircleCollider2D.h"
#include "platform/ColorPrefs.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/SpriteMask.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/TextureCache.h"
#include "support/GameFixture.h"
#include <SDL.h>
#include <cmath>
#include <vector>

class AppearanceTest : public GameFixture {
protected:
    // The local cell alone in an empty arena, wearing the given saved skin.
    void Wear(const std::string& skin, GameMode mode = GameMode::FFA) {
        // One player and no items: nothing can eat, feed or push the cell while its looks are
        // measured.
        scene["match"]["playerCount"] = 1;
        scene["farm"]["foodCount"] = 0;
        scene["farm"]["megaFoodCount"] = 0;
        scene["farm"]["ghostBonusCount"] = 0;
        // Must be saved before the match starts, which is when the cell is dressed from it.
        PlayerPrefs::SetString("UsedSkin", skin);
        Build();
        StartMatch(mode);
    }
    // Turns the cell at once, by degrees about z, with 0 heading right. newRotation gets the same
    // value as the body, so no turn toward an older heading is left to pull it away.
    void Head(float deg) {
        local().newRotation = Quaternion::AngleAxis(deg, {0.f, 0.f, 1.f});
        local().characterTransform->localRotation = local().newRotation;
    }
    // Where a part's own up points, in the body's frame: +1 as drawn, -1 mirrored top to bottom.
    static float Up(const Transform* t) { return (t->localRotation * Vector3{0.f, 1.f, 0.f}).y; }
    Transform* Eye() { return local().eyeRenderer->transform(); }
    Transform* Thorn() { return local().thornRenderer->transform(); }
};

TEST_F(AppearanceTest, FaceThornAndTeethAreMirroredWhileTheCellHeadsLeft) {
    Wear("Skin0");
    struct Case { float deg; bool right; };
    // The side changes a little past the vertical: 90.9 and 269.2 still count as right, 92 and 268
    // as left. Coming from 268, 269.2 turns right again, so the result goes by the heading and not
    // by the side held before.
    const Case cases[] = {{0.f, true},    {45.f, true},    {90.f, true},  {90.9f, true}, {92.f, false},
                          {180.f, false}, {268.f, false}, {269.2f, true}, {270.f, true}, {300.f, true},
                          {359.5f, true}};
    for (const Case& c : cases) {
        Head(c.deg);
        // Long enough for the eye to finish its slide, which takes about a tenth of a second.
        Seconds(0.5);
        const float side = c.right ? 1.f : -1.f;
        EXPECT_FLOAT_EQ(Eye()->localPosition.y, side * 2.6f) << c.deg;
        EXPECT_FLOAT_EQ(Eye()->localPosition.x, -0.25f) << c.deg;
        EXPECT_FLOAT_EQ(Thorn()->localPosition.y, side * 4.2f) << c.deg;
        EXPECT_NEAR(Up(Eye()), side, 1e-5f) << c.deg;
        EXPECT_NEAR(Up(Thorn()), side, 1e-5f) << c.deg;
        EXPECT_NEAR(Up(local().teethsTransform), side, 1e-5f) << c.deg;
        // Seen in the world, the face's up never points down.
        Vector3 worldUp = Eye()->rotation() * Vector3{0.f, 1.f, 0.f};
        // The small allowance covers the strip past the vertical that still counts as right: at
        // 90.9 degrees the face's up has y = cos 90.9 = -0.016, just above -0.02.
        EXPECT_GT(worldUp.y, -0.02f) << c.deg;
    }
}

TEST_F(AppearanceTest, EyeSlidesToItsMirroredPlaceWhileTheThornJumps) {
    Wear("Skin0");
    Head(0.f);
    Seconds(0.5);
    Head(180.f);
    Frames(1);
    // One frame at 50 units a second covers 50 / 60 = 0.83, so the eye stands near 1.77 while the
    // thorn is already across.
    EXPECT_NEAR(Eye()->localPosition.y, 2.6f - 50.f / 60.f, 1e-4f);
    EXPECT_FLOAT_EQ(Thorn()->localPosition.y, -4.2f);
    // 5.2 / 0.83 is about 6.2 frames, so the slide ends within the seventh: the one above and
    // these six.
    Frames(6);  // 5.2 units at 50 per second
    EXPECT_FLOAT_EQ(Eye()->localPosition.y, -2.6f);
}

TEST_F(AppearanceTest, AfterAGhostSpellTheFaceGoesBackToTheHeadingsSide) {
    // The ghost form stands the face upright; back in circle form it must find its side again,
    // even though the heading is the one it had settled on before.
    Wear("Skin0");
    Head(180.f);
    Seconds(0.5);
    ASSERT_FLOAT_EQ(Eye()->localPosition.y, -2.6f);
    // No frame runs between the two changes, so the face has only the frames after them to find
    // its side.
    local().ChangeCharacterType(CharacterType::Ghost);
    local().ChangeCharacterType(CharacterType::Circle);
    Head(180.f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Eye()->localPosition.y, -2.6f);
    EXPECT_FLOAT_EQ(Eye()->localPosition.x, -0.25f);
    EXPECT_NEAR(Up(Eye()), -1.f, 1e-5f);
}

TEST_F(AppearanceTest, MovingSkinsBlinkAboutOnceASecond) {
    Wear("SkinMoving2");
    ASSERT_EQ(local().currentSkinType, SkinType::Moving);
    EXPECT_EQ(local().eyeRenderer->sprite, "SkinMoving2");
    int blinks = 0, closedFrames = 0;
    float least = 1.f, lastScale = 1.f;
    bool closed = false;
    // 270 frames are 4.5 seconds: the fourth blink is over and the fifth has not begun, so the
    // loop ends with an open eye.
    for (int f = 0; f < 60 * 4 + 30; ++f) {
        Frames(1);
        float y = Eye()->localScale.y;
        least = std::min(least, y);
        // A blink counts when the eye falls below 0.5 and may count again only after it has risen
        // above 0.9. With a single limit, a wobble around it could count twice.
        if (!closed && y < 0.5f) { closed = true; ++blinks; }
        if (closed && y > 0.9f) closed = false;
        closedFrames += y < 0.5f ? 1 : 0;
        EXPECT_FLOAT_EQ(Eye()->localScale.x, 1.f);
        lastScale = y;
    }
    EXPECT_EQ(blinks, 4);  // at about 1, 2, 3 and 4 seconds
    EXPECT_LT(least, 0.05f);
    // Each blink keeps the eye mostly shut for only a few frames of its quarter second.
    EXPECT_LT(closedFrames, blinks * 10);
    EXPECT_GT(lastScale, 0.9f);
}

TEST_F(AppearanceTest, PlainSkinsShowNoEffectAndNeverBlink) {
    for (const char* skin : {"Skin3", "SkinGlasses4"}) {
        Wear(skin);
        // Four seconds, in which a moving skin would have blinked. The assertion inside ends the
        // test at the first wrong frame instead of reporting hundreds.
        for (int f = 0; f < 60 * 4; ++f) {
            Frames(1);
            ASSERT_FLOAT_EQ(Eye()->localScale.y, 1.f) << skin;
        }
        EXPECT_FALSE(local().premiumParticle->gameObject->activeSelf()) << skin;
        EXPECT_FALSE(local().specialParticle->gameObject->activeSelf()) << skin;
        EXPECT_FALSE(local().specialSpriteMask->enabled) << skin;
        // The next skin needs a match of its own, and the old world has to go before it is built.
        world.reset();
    }
}

TEST_F(AppearanceTest, PremiumBurstComesTwoSecondsAfterTheStartThenEveryThree) {
    Wear("SkinPremium3");
    ParticleSystem& p = *local().premiumParticle;
    ASSERT_TRUE(p.gameObject->activeSelf());
    const Color body = local().currentColor;
    EXPECT_FLOAT_EQ(p.startColor.r, body.r);
    EXPECT_FLOAT_EQ(p.startColor.g, body.g + 0.2f);
    EXPECT_FLOAT_EQ(p.startColor.b, body.b);
    EXPECT_FLOAT_EQ(p.startColor.a, 0.025f);
    EXPECT_EQ(p.material, gm().circlePremiumSkinMaterial);
    // 1.9 s and then 2.1 s in total close in on the burst from both sides.
    Seconds(1.9);
    EXPECT_EQ(p.aliveCount(), 0);
    Seconds(0.2);
    EXPECT_GT(p.aliveCount(), 0);
    // The burst at 2 s set the timer to 3, and 0.1 s has run since, so about 2.9 is left. The
    // tolerance takes in a few frames.
    EXPECT_NEAR(local().premiumParticleTimer, 3.f - 0.1f, 0.05f);
    // The material changes within the call itself, so no frame is run before the check.
    local().ChangeCharacterType(CharacterType::Ghost);
    EXPECT_EQ(p.material, gm().ghostPremiumSkinMaterial);
}

TEST_F(AppearanceTest, SpecialEffectIsClippedByWhicheverShapeTheBodyHas) {
    Wear("SkinSpecial2");
    ParticleSystem& p = *local().specialParticle;
    SpriteMask& mask = *local().specialSpriteMask;
    const Color body = local().currentColor;
    EXPECT_TRUE(p.gameObject->activeSelf());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(p.maskedBySprite);
    EXPECT_TRUE(mask.enabled);
    EXPECT_FLOAT_EQ(p.startColor.g, body.g + 0.118f);
    // The brighter the green, the fainter the effect: a body green of 0.5 gives a particle green
    // of 0.618 and an alpha of 1 - 0.218 = 0.782.
    EXPECT_FLOAT_EQ(p.startColor.a, 1.f - (body.g + 0.118f - 0.4f));
    // The mask takes over the body's sprite in the frame update, so a frame runs before each look
    // at it.
    Frames(1);
    EXPECT_EQ(mask.sprite, local().circlePlayerSprite);
    local().ChangeCharacterType(CharacterType::Ghost);
    Frames(1);
    EXPECT_EQ(mask.sprite, local().ghostPlayerSprite);
    EXPECT_EQ(p.material, gm().ghostSpecialSkinMaterial);
    EXPECT_FALSE(p.rotationOverLifetime);
    EXPECT_FLOAT_EQ(p.startRotation, 0.f);
    EXPECT_FALSE(p.randomStartRotation);
    // The change of form alters the settings of a running effect and must not leave it stopped.
    EXPECT_TRUE(p.isPlaying());
    local().ChangeCharacterType(CharacterType::Circle);
    Frames(1);
    EXPECT_EQ(mask.sprite, local().circlePlayerSprite);
    EXPECT_EQ(p.material, gm().circleSpecialSkinMaterial);
    EXPECT_TRUE(p.rotationOverLifetime);
    EXPECT_TRUE(p.randomStartRotation);  // each particle between 0 and 2 pi
}

TEST_F(AppearanceTest, MatchStartDressesTheLocalCellInTheSavedSkinAndFont) {
    // Wear saves only the skin, so the font is saved here, ahead of the match start that reads it.
    PlayerPrefs::SetString("UsedFont", "Font4");
    Wear("SkinGlasses3");
    EXPECT_EQ(local().eyeRenderer->sprite, "SkinGlasses3");
    EXPECT_EQ(local().currentSkinType, SkinType::Glasses);
    EXPECT_EQ(local().nickNameText->font, world->menu->FindFont("Font4")->fontValue);
    // The body takes the colour saved for the skin's face.
    EXPECT_EQ(local().currentColor, ColorPrefs::GetColor("SkinGlasses3Color"));
    world.reset();
    // A saved name whose kind word sends the lookup to an array that lacks it finds nothing.
    Log::Clear();
    // The saved skin is replaced by Wear, but the font has to be overwritten here. Neither name is
    // found, so the cell falls back to Skin0 and Font0.
    PlayerPrefs::SetString("UsedFont", "Font99");
    Wear("SkinSpecialMoving1");
    EXPECT_EQ(local().eyeRenderer->sprite, "Skin0");
    EXPECT_EQ(local().currentSkinType, SkinType::Classic);
    EXPECT_EQ(local().nickNameText->font, world->menu->FindFont("Font0")->fontValue);
    // The log was emptied after the first match, so both names must come from the lookups of this
    // one.
    EXPECT_NE(Log::Captured().find("SkinSpecialMoving1"), std::string::npos);
    EXPECT_NE(Log::Captured().find("Font99"), std::string::npos);
}

TEST_F(AppearanceTest, ReportNamesEachCellsNicknameSkinAndFont) {
    Build(8);
    gm().InitNickNameFonts();
    StartMatch(GameMode::FFA);
    Seconds(2);
    nlohmann::json r = RunReport::Build(*world, 8, 120, 0.0);
    ASSERT_EQ(r["cells"].size(), gm().playerList.size());
    for (const auto& c : r["cells"]) {
        // The cell is found by the index in the report, so the test does not depend on the order
        // in which the report lists the cells.
        const PlayerController& p = *gm().playerList[c["index"].get<int>()];
        EXPECT_EQ(c["name"], p.name);
        EXPECT_EQ(c["skin"], p.eyeRenderer->sprite);
        EXPECT_EQ(c["skinType"], std::string(ToString(GameManager::GetSkinType(p.eyeRenderer->sprite))));
        // The report holds the font's name while the cell holds its value, so the name is looked
        // up again to compare the two.
        const FontItemData* font = world->menu->FindFont(c["font"].get<std::string>());
        ASSERT_TRUE(font) << c["font"];
        EXPECT_EQ(font->fontValue, p.nickNameText->font);
    }
    // A typed nickname with broken bytes still leaves the report writable.
    local().name = "Bad\xC3";
    // The byte C3 opens a two-byte UTF-8 character that never comes. The JSON library's dump
    // throws on such text by default, so the report has to deal with it beforehand.
    EXPECT_NO_THROW(RunReport::Build(*world, 8, 120, 0.0).dump());
}

TEST_F(AppearanceTest, TheShieldBlinkTurnsTheBodyPaleAndKeepsItOpaque) {
    Wear("Skin0");
    const Color body = local().currentColor;
    const Color blink = local().shieldColor;
    ASSERT_LT(blink.a, 1.f);  // the blink colour's alpha says how far the body goes toward it
    int blinkFrames = 0;
    // Stops when the shield ends, so frames without one are not counted, and after 90 frames at
    // the latest.
    for (int f = 0; f < 90 && local().isHaveShield; ++f) {
        Frames(1);
        const Color now = local().playerBodyRenderer->color;
        EXPECT_FLOAT_EQ(now.a, body.a) << "frame " << f;  // never see-through
        // Between blinks the body shows its own colour, and only the tinted frames are compared
        // with the blend.
        if (now == body) continue;
        ++blinkFrames;
        // The body moves toward the blink colour by the blink's alpha: from 0.2 toward 1 with an
        // alpha of 0.5 it reaches 0.6. The alpha is used up as this share and never reaches the
        // body.
        EXPECT_NEAR(now.r, body.r + (blink.r - body.r) * blink.a, 1e-4f);
        EXPECT_NEAR(now.g, body.g + (blink.g - body.g) * blink.a, 1e-4f);
        EXPECT_NEAR(now.b, body.b + (blink.b - body.b) * blink.a, 1e-4f);
    }
    EXPECT_GT(blinkFrames, 10);  // it still blinks
}

TEST_F(AppearanceTest, TheLeadersCrownStaysUprightOnTheBodysTopEdgeWhateverItsHeading) {
    Wear("Skin0");
    local().isFirst = true;
    local().EatFood(5000);
    Seconds(1.5);
    Transform* crown = local().crownRenderer->transform();
    // Below zero means not measured yet. The first heading sets the height, and the others must
    // match it. A real height is positive, as the last check in the loop requires.
    float rest = -1.f;
    for (float heading : {0.f, 45.f, 90.f, 135.f, 180.f, 225.f, 270.f, 315.f}) {
        SCOPED_TRACE(heading);
        Head(heading);
        Frames(2);
        ASSERT_TRUE(local().crownRenderer->enabled);
        // Its own up is the screen's up, and it sits straight above the centre, always as high.
        const Vector3 up = crown->rotation() * Vector3{0.f, 1.f, 0.f};
        EXPECT_NEAR(up.x, 0.f, 1e-4f);
        EXPECT_NEAR(up.y, 1.f, 1e-4f);
        const Vector2 off = crown->position().xy() - local().characterTransform->position().xy();
        EXPECT_NEAR(off.x, 0.f, 1e-3f);
        if (rest < 0.f) rest = off.y;
        EXPECT_NEAR(off.y, rest, 1e-3f);
        // Radius times world scale is the body's drawn radius, so the crown's centre must lie
        // outside the body.
        EXPECT_GT(off.y, local().circleCollider->radius * local().characterTransform->lossyScale().x);
    }
}

TEST_F(AppearanceTest, TheLeadersCrownSitsOnTheBodysTopEdgeClearOfEveryFace) {
    // Where the art is drawn: the crown's lowest and each face's highest visible row of pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    // Draws into a small surface in memory, so the art can be read without a window.
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // The cache's textures belong to the renderer, so this block ends, and the cache with it,
        // before the renderer is destroyed.
        TextureCache textures(sdl);
        // Scans a 128 x 128 grid of the sprite, from the bottom up or from the top down, and
        // returns the first row with a visible pixel. Rows run from 0 at the top to 1 at the
        // bottom. A sprite with nothing visible gives the far end, so it takes up no height.
        auto row = [&textures](const std::string& sprite, bool lowest) {
            const int n = 128;
            for (int i = 0; i < n; ++i) {
                const float v = lowest ? 1.f - (i + 0.5f) / n : (i + 0.5f) / n;
                for (int j = 0; j < n; ++j)
                    if (textures.AlphaAt(sprite, (j + 0.5f) / n, v) > 0.1f) return v;
            }
            return lowest ? 0.f : 1.f;
        };
        Wear("Skin0");
        std::vector<std::string> faces;
        const MenuUIManager& menu = *world->menu;
        for (const auto* list : {&menu.classicSkinItemDatas, &menu.movingSkinItemDatas, &menu.premiumSkinItemDatas,
                                 &menu.glassesSkinItemDatas, &menu.specialSkinItemDatas})
            for (const auto& s : *list) faces.push_back(s.skinSprite);
        // Guards against an empty or short list, with which the loop over the faces would pass
        // without checking much.
        ASSERT_GT(faces.size(), 30u);
        SpriteRenderer* crown = local().crownRenderer;
        SpriteRenderer* eye = local().eyeRenderer;
        const float crownFoot = row(crown->sprite, true);
        local().isFirst = true;
        // From a new cell to a very heavy one, since crown and face have to keep their places at
        // every size.
        for (int mass : {0, 2500, 12000, 40000}) {
            local().currentMass = 0;
            local().EatFood(mass);
            for (float heading : {0.f, 180.f}) {
                Head(heading);
                Seconds(1.5);  // grown to size, the face slid to its side
                ASSERT_TRUE(crown->enabled) << mass;
                const Vector2 centre = local().characterTransform->position().xy();
                const float scale = local().characterTransform->lossyScale().x;
                // The direction from the centre to the crown serves as up, and heights are
                // measured along it.
                const Vector2 up = (crown->transform()->position().xy() - centre).normalized();
                const float radius = local().circleCollider->radius * scale;
                // The foot's row counts from the sprite's middle: a foot at row 0.9 lies 0.4 of
                // the crown's height below its centre.
                const float crownBottom = Vector2::Dot(crown->transform()->position().xy() - centre, up) -
                                          (crownFoot - 0.5f) * crown->size.y * scale;
                SCOPED_TRACE(testing::Message() << "mass " << mass << ", heading " << heading);
                // On the top edge: its foot on the rim, neither sunk into the face nor floating.
                EXPECT_GT(crownBottom, 0.9f * radius);
                EXPECT_LT(crownBottom, 1.05f * radius);
                for (const std::string& face : faces) {
                    // The same reckoning upward: a highest row of 0.2 lies 0.3 of the face's
                    // height above its centre. The scale is taken without its sign, so that a
                    // flipped face still has a positive height.
                    const float top = Vector2::Dot(eye->transform()->position().xy() - centre, up) +
                                      (0.5f - row(face, false)) * eye->size.y * std::fabs(eye->transform()->lossyScale().y);
                    EXPECT_LT(top, crownBottom - 0.03f * radius) << face;
                }
            }
        }
    }
    // The renderer goes first because it draws into the surface.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST_F(AppearanceTest, AnUndrawnSceneLeavesOutOnlyLooksAndPlaysTheSameMatch) {
    // The same seed with and without anything drawing the scene: the match (every cell, item and
    // count of the report) is the same, while no face of the undrawn one ever turned to a leftward
    // heading (only the face's own update mirrors it there).
    auto play = [this](bool drawn, int& facesPlaced) {
        // Each run gets a folder of its own, so scores or flags saved by the first cannot change
        // the second.
        PlayerPrefs::Close();
        const auto prefs = tmp / (drawn ? "prefsDrawn" : "prefsUndrawn");
        std::filesystem::create_directories(prefs);
        // An ASSERT returns without a value, which a lambda that returns a string does not allow,
        // hence EXPECT here.
        EXPECT_TRUE(PlayerPrefs::Open(prefs.string()));
        PlayerPrefs::SetString("LastPlayedTime", WallClock::ToText(WallClock::Now()));
        Build(5);
        // Set between Build and StartMatch, so the whole match runs with or without its looks.
        world->scene->render.looksShown = drawn;
        StartMatch(GameMode::FFA);
        const int frames = 20 * 60;
        Frames(frames);
        facesPlaced = 0;
        for (PlayerController* p : gm().playerList)
            if (p->eyeRenderer->transform()->localPosition.y == -2.6f) ++facesPlaced;
        nlohmann::json r = RunReport::Build(*world, 5, frames, 0.0);
        // These two depend on the speed of the machine and would differ between any two runs.
        // Everything else must be equal, down to the text.
        r.erase("wallSeconds");
        r.erase("framesPerWallSecond");
        // The next run closes the saved values and builds a new world, so this one is released
        // first. The report no longer needs it.
        world.reset();
        return r.dump();
    };
    int drawnFaces = 0, undrawnFaces = 0;
    const std::string drawn = play(true, drawnFaces);
    const std::string undrawn = play(false, undrawnFaces);
    EXPECT_EQ(drawn, undrawn);
    // Shows that in the drawn run enough faces did turn left. Without it, the zero below could
    // simply mean that nobody headed that way.
    EXPECT_GT(drawnFaces, 5);
    EXPECT_EQ(undrawnFaces, 0);
}
