/*
 * Checks the renderer by drawing small scenes and user interfaces into offscreen frames, reading
 * the pixels back and sampling colours at places worked out from world or canvas units. The
 * fixture tests fill a scene or canvas, draw, and then ask about pixels, because the helpers look
 * at the vector filled by the latest draw. Where something moves or ages, simulated scene frames
 * come before the draw. The window tests use SDL's dummy video driver instead and push events or
 * change the window's state. The SDL hint, the log's quiet flag and the input state outlive a
 * single test, so the hint is set before a window opens and the log is turned back on at the end.
 */
#include <gtest/gtest.h>
#include "platform/Camera.h"
#include "platform/FontCache.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SpriteMask.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/TextureCache.h"
#include "platform/TrailRenderer.h"
#include "platform/RenderTexture.h"
#include "platform/UiPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Channels from 0 to 255 held as signed ints, so that differences such as p.r - 25 can go below
// zero without wrapping.
struct Rgb {
    int r, g, b;
};

// An offscreen frame of 200 x 100 pixels looking at 20 x 10 world units (10 pixels per unit) on
// a dark floor.
struct RenderFixture : ::testing::Test {
    static constexpr int W = 200, H = 100;
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(W, H);
    Scene scene;
    Camera* cam = nullptr;
    std::vector<uint32_t> pixels;

    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // renderer and camera without checking them again.
    void SetUp() override {
        ASSERT_NE(renderer, nullptr);
        cam = scene.CreateObject("camera")->AddComponent<Camera>();
        // This is half the height of the view: 5 gives 10 units over 100 pixels. World (x, y)
        // therefore lands on pixel (100 + 10x, 50 - 10y), the rule behind the sample points in the
        // tests below.
        cam->orthographicSize = 5.f;
        cam->backgroundColor = {0.1f, 0.1f, 0.1f, 1.f};
    }
    // The name serves both as the object's name and as the sprite to draw, so several objects may
    // share it. The position is local: with a parent, the parent's place, turn and scale apply on
    // top of it.
    SpriteRenderer* Sprite(const std::string& name, Vector2 pos, float size, Color c, int order = 0,
                           Transform* parent = nullptr) {
        GameObject* go = scene.CreateObject(name, parent);
        go->transform.localPosition = {pos.x, pos.y, 0.f};
        SpriteRenderer* s = go->AddComponent<SpriteRenderer>(name, Vector2{size, size});
        s->color = c;
        s->sortingOrder = order;
        return s;
    }
    // Each call replaces the contents of pixels, so values wanted from an earlier frame must be
    // taken before drawing again. A failed assertion in here leaves this helper only; the calling
    // test goes on.
    void Draw(Canvas* ui = nullptr) {
        renderer->Draw(scene, cam, ui);
        ASSERT_TRUE(renderer->ReadPixels(pixels));
    }
    // Pixels are stored row by row from the top, with red in bits 16 to 23, green in 8 to 15 and
    // blue in 0 to 7. At (100, 50) the index is 50 * 200 + 100 = 10100. Nothing checks the range,
    // so x and y must lie inside the frame and a draw must have come first.
    Rgb At(int x, int y) const {
        uint32_t v = pixels[static_cast<size_t>(y) * renderer->width() + x];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
    // The camera's 0.1 is 25.5 out of 255, so 23 to 27 is accepted in each channel, whichever way
    // the renderer rounds. A test that sets another background colour can't use this helper.
    bool IsBackground(int x, int y) const {
        Rgb p = At(x, y);
        return std::abs(p.r - 25) <= 2 && std::abs(p.g - 25) <= 2 && std::abs(p.b - 25) <= 2;
    }
    // The right and bottom bounds are exclusive, so (0, 0, W, H) covers the whole frame and (0, y,
    // W, y + 1) a single row. Faintly tinted edge pixels count as painted too.
    int PaintedIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += IsBackground(x, y) ? 0 : 1;
        return n;
    }
};

// A sprite whose top-left quarter alone is opaque, to see where a transform puts it.
std::string QuarterSprite() {
    // The file is written on the first call and the path reused afterwards. The process id in the
    // name keeps test processes running side by side from writing over each other's file.
    static const std::string path = [] {
        std::string p = ::testing::TempDir() + "gleamio_quarter_" + std::to_string(::getpid()) + ".svg";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed out.
        std::ofstream(p) << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 256 256'>"
                            "<rect x='0' y='0' width='128' height='128' fill='#ffffff'/></svg>";
        return p;
    }();
    return path;
}
}  // namespace

TEST(RendererOffscreen, NeedsNoDisplayNorVideoSubsystem) {
    // With these variables gone SDL has no display or driver named by the environment. The change
    // lasts for the rest of the process.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    auto r = Renderer::CreateOffscreen(64, 32);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width(), 64);
    EXPECT_EQ(r->height(), 32);
    EXPECT_FALSE(r->windowed());
    EXPECT_TRUE(r->PumpEvents(nullptr));
    Scene scene;
    auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
    cam->backgroundColor = {0.f, 0.5f, 1.f, 1.f};
    r->Draw(scene, cam, nullptr);
    std::vector<uint32_t> px;
    ASSERT_TRUE(r->ReadPixels(px));
    // This is pixel (7, 5) of a frame 64 wide; the mask drops the top byte. Green 0.5 is 127.5 out
    // of 255 and must come out as 0x7F, so the conversion has to cut the fraction off rather than
    // round up.
    EXPECT_EQ(px[5 * 64 + 7] & 0xFFFFFFu, 0x007FFFu);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(RenderFixture, TintedSpritesAreDrawnAndCulledOnesMarkedInvisible) {
    auto* red = Sprite("cell_circle", {0.f, 0.f}, 4.f, {1.f, 0.f, 0.f, 1.f});
    auto* edge = Sprite("wall", {10.5f, 0.f}, 2.f, {0.f, 1.f, 0.f, 1.f});  // centre just outside, edge inside
    auto* away = Sprite("wall", {30.f, 0.f}, 2.f, {0.f, 0.f, 1.f, 1.f});
    Draw();
    Rgb c = At(W / 2, H / 2);
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 40);
    EXPECT_LT(c.b, 40);
    EXPECT_TRUE(red->isVisible);
    EXPECT_TRUE(edge->isVisible);
    // The green sprite spans x 9.5 to 11.5 while the view ends at 10, so it shows in columns 195
    // to 199 alone. Culling by the centre instead of the bounds would lose it.
    EXPECT_GT(At(W - 2, H / 2).g, 200);
    EXPECT_FALSE(away->isVisible);
    EXPECT_TRUE(IsBackground(30, 10));

    // Deactivating the object must also clear isVisible on the next draw; a flag left over from
    // the previous frame would still say true.
    red->gameObject->SetActive(false);
    Draw();
    EXPECT_FALSE(red->isVisible);
    EXPECT_TRUE(IsBackground(W / 2, H / 2));
}

TEST_F(RenderFixture, HigherOrderDrawsOnTopAndTiesKeepCreationOrder) {
    // The blue sprite is created first but has the higher order, so it must cover the red one at
    // pixel (100, 50). The pair at x = 3 shares order 2, and there the later green one must win at
    // pixel (130, 50).
    Sprite("wall", {0.f, 0.f}, 4.f, {0.f, 0.f, 1.f, 1.f}, 5);
    Sprite("wall", {0.f, 0.f}, 4.f, {1.f, 0.f, 0.f, 1.f}, 1);
    Sprite("wall", {3.f, 0.f}, 2.f, {1.f, 0.f, 0.f, 1.f}, 2);
    Sprite("wall", {3.f, 0.f}, 2.f, {0.f, 1.f, 0.f, 1.f}, 2);
    // Many ties (a sort that is not stable by creation would shuffle them): the last one wins.
    for (int i = 0; i < 40; ++i) Sprite("wall", {-6.f, 0.f}, 2.f, i == 39 ? Color{0.f, 0.f, 1.f, 1.f} : Color{1.f, 0.f, 0.f, 1.f}, 3);
    // These small sprites cycle through orders 0, 1 and 2, so the renderer receives its list
    // unsorted. They sit around pixel (180, 10), away from the sampled points.
    for (int i = 0; i < 40; ++i) Sprite("food", {8.f, 4.f}, 0.5f, {1.f, 1.f, 1.f, 1.f}, i % 3);
    Draw();
    EXPECT_GT(At(40, 50).b, 200);
    EXPECT_LT(At(40, 50).r, 40);
    EXPECT_GT(At(100, 50).b, 200);
    EXPECT_LT(At(100, 50).r, 40);
    EXPECT_GT(At(130, 50).g, 200);
    EXPECT_LT(At(130, 50).r, 40);
}

// The child stays active and enabled itself; it disappears because its parent is inactive. The
// other sprite keeps its object active and is turned off at the component. Both ways must clear
// isVisible, and turning the parent on again must bring the child back.
TEST_F(RenderFixture, HiddenParentHidesChildrenAndDisabledSpritesDrawNothing) {
    auto* parent = scene.CreateObject("parent");
    auto* child = Sprite("wall", {0.f, 0.f}, 3.f, {1.f, 1.f, 1.f, 1.f}, 0, &parent->transform);
    auto* off = Sprite("wall", {-6.f, 0.f}, 3.f, {1.f, 1.f, 1.f, 1.f});
    off->enabled = false;
    parent->SetActive(false);
    Draw();
    EXPECT_TRUE(IsBackground(100, 50));
    EXPECT_TRUE(IsBackground(40, 50));
    EXPECT_FALSE(child->isVisible);
    EXPECT_FALSE(off->isVisible);
    parent->SetActive(true);
    Draw();
    EXPECT_FALSE(IsBackground(100, 50));
}

TEST_F(RenderFixture, TransformTurnsMirrorsAndFlipsTheSprite) {
    // Sprite 4 units wide at the centre: 40 pixels; quarter centres are 10 pixels off the middle.
    struct Case {
        // zDeg and xDeg turn the sprite's own object, parentZ turns the object above it, and a
        // scaleX of -1 mirrors it. Positive z turns counter-clockwise, so 90 moves the top-left
        // quarter to the bottom left. In the case with x 180 and parent 90, the sprite's own turn
        // first brings the quarter to the bottom left, then the parent's brings it to the bottom
        // right; the other order would end at the top right.
        float zDeg, xDeg, parentZ, scaleX;
        bool flipX, flipY;
        const char* lit;  // the quarter that must show: TL, TR, BL or BR
    } cases[] = {
        {0, 0, 0, 1, false, false, "TL"},    {180, 0, 0, 1, false, false, "BR"}, {90, 0, 0, 1, false, false, "BL"},
        {270, 0, 0, 1, false, false, "TR"},  {0, 180, 0, 1, false, false, "BL"}, {0, 0, 0, 1, true, false, "TR"},
        {0, 0, 0, 1, false, true, "BL"},     {0, 0, 0, 1, true, true, "BR"},     {0, 180, 90, 1, false, false, "BR"},
        {0, 0, 0, -1, false, false, "TR"},   {0, 0, 180, 1, false, false, "BR"},
    };
    const std::string quarter = QuarterSprite();
    for (const auto& c : cases) {
        // A new scene for every case keeps the previous body out of the picture. The camera
        // repeats the fixture's settings, because both the sample points and IsBackground depend
        // on them.
        Scene local;
        auto* camera = local.CreateObject("cam")->AddComponent<Camera>();
        camera->orthographicSize = 5.f;
        camera->backgroundColor = {0.1f, 0.1f, 0.1f, 1.f};
        auto* body = local.CreateObject("body");
        body->transform.SetLocalEulerAngles({0.f, 0.f, c.parentZ});
        auto* go = local.CreateObject("face", &body->transform);
        go->transform.SetLocalEulerAngles({c.xDeg, 0.f, c.zDeg});
        go->transform.localScale = {c.scaleX, 1.f, 1.f};
        auto* s = go->AddComponent<SpriteRenderer>(quarter, Vector2{4.f, 4.f});
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        renderer->Draw(local, camera, nullptr);
        ASSERT_TRUE(renderer->ReadPixels(pixels));
        const struct { const char* name; int x, y; } quarters[] = {{"TL", 90, 40}, {"TR", 110, 40}, {"BL", 90, 60}, {"BR", 110, 60}};
        // All four quarters are checked in each case, so paint in a wrong quarter fails the test
        // just as a missing one does.
        for (const auto& q : quarters)
            EXPECT_EQ(!IsBackground(q.x, q.y), std::string(q.name) == c.lit)
                << "z " << c.zDeg << " x " << c.xDeg << " parent " << c.parentZ << " quarter " << q.name;
    }
}

TEST_F(RenderFixture, HugeTurnedSpriteStillCoversTheView) {
    // 3000 units are 30000 pixels, 150 times the width of the frame, and the 30 degree turn rules
    // out a plain upright rectangle. The corner is sampled as well as the centre, so a sprite
    // shrunk or cut off along the way would be noticed.
    auto* ring = Sprite("wall", {0.f, 0.f}, 3000.f, {0.f, 0.f, 1.f, 1.f});
    ring->transform()->SetLocalEulerAngles({0.f, 0.f, 30.f});
    Draw();
    EXPECT_GT(At(100, 50).b, 200);
    EXPECT_GT(At(2, 2).b, 200);
    EXPECT_TRUE(ring->isVisible);
}

TEST_F(RenderFixture, SizeFollowsSpriteSizeAndWorldScale) {
    auto* parent = scene.CreateObject("cell");
    parent->transform.localScale = {2.f, 2.f, 1.f};
    parent->transform.localPosition = {-5.f, 0.f, 0.f};
    auto* s = Sprite("wall", {0.f, 0.f}, 1.f, {1.f, 1.f, 1.f, 1.f}, 0, &parent->transform);
    s->size = {3.f, 1.f};  // 6 x 2 units after the parent's scale: 60 x 20 pixels around (50, 50)
    Draw();
    // The painted box should run from 20 to 80 across and from 40 to 60 down. The samples sit two
    // or three pixels on either side of its edges, which leaves room for smoothing but not for a
    // wrong scale.
    EXPECT_FALSE(IsBackground(22, 50));
    EXPECT_FALSE(IsBackground(78, 50));
    EXPECT_TRUE(IsBackground(18, 50));
    EXPECT_TRUE(IsBackground(82, 50));
    EXPECT_FALSE(IsBackground(50, 42));
    EXPECT_TRUE(IsBackground(50, 37));
}

TEST_F(RenderFixture, AdditiveMaterialAddsLight) {
    // The grey base covers columns 70 to 130. The additive sprite covers 80 to 100 and the plain
    // one 105 to 125, so the two samples at 90 and 115 each see one upper sprite over the same
    // base.
    Sprite("wall", {0.f, 0.f}, 6.f, {0.4f, 0.4f, 0.4f, 1.f}, 0);
    auto* add = Sprite("wall", {-1.f, 0.f}, 2.f, {0.3f, 0.3f, 0.3f, 1.f}, 1);
    add->material = "additive";
    Sprite("wall", {1.5f, 0.f}, 2.f, {0.3f, 0.3f, 0.3f, 1.f}, 1);
    Draw();
    // 0.7 * 255 is 178.5 and 0.3 * 255 is 76.5; the tolerance of 4 takes up rounding in blending
    // and tinting.
    EXPECT_NEAR(At(90, 50).r, 178, 4);   // 0.4 + 0.3
    EXPECT_NEAR(At(115, 50).r, 76, 4);   // plain blending covers
}

TEST_F(RenderFixture, TrailFollowsTheMoverAndFades) {
    auto* go = scene.CreateObject("mover");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1.f;
    trail->startWidth = trail->endWidth = 1.f;
    trail->startColor = trail->endColor = {1.f, 0.f, 0.f, 1.f};
    trail->minVertexDistance = 0.1f;
    // The mover goes 0.4 units a frame, above minVertexDistance, so its steps are long enough to
    // leave points. The 31 frames take about half a second, less than the trail's one second, so
    // the oldest part near x = -6 is still alive when drawn.
    for (int i = 0; i <= 30; ++i) {
        go->transform.localPosition = {-6.f + 12.f * i / 30.f, 0.f, 0.f};
        scene.Frame(1.0 / 60.0);
    }
    Draw();
    for (int x : {50, 80, 100, 140}) EXPECT_GT(At(x, 50).r, 150) << x;
    EXPECT_TRUE(IsBackground(80, 40));
    EXPECT_TRUE(IsBackground(30, 50));  // it started at x = -6 (pixel 40)
    trail->emitting = false;
    // Ninety frames are 1.5 seconds, longer than the trail's life of one second. With emitting off
    // no new points replace the old ones, so the frame must end up empty although the object still
    // exists.
    for (int i = 0; i < 90; ++i) scene.Frame(1.0 / 60.0);
    Draw();
    EXPECT_EQ(PaintedIn(0, 0, W, H), 0);
}

TEST_F(RenderFixture, AYoungTrailHasARoundTailAndARoundHead) {
    // Two points 40 pixels apart, 40 pixels wide: in its first frames a trail must not be a plank.
    auto* go = scene.CreateObject("mover");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1.f;
    trail->startWidth = trail->endWidth = 4.f;
    trail->startColor = trail->endColor = {1.f, 0.f, 0.f, 1.f};
    for (float x : {-4.f, 0.f}) {
        go->transform.localPosition = {x, 0.f, 0.f};
        scene.Frame(1.0 / 60.0);
    }
    Draw();
    // The points are at columns 60 and 100 and the trail is 20 pixels to each side. The tail is
    // rounded within its length: on a circle centred at column 80, column 63 reaches about 10
    // pixels up, so row 38, 12 above the middle, stays empty. The head's cap goes beyond its
    // point: (112, 50) is 12 pixels from (100, 50), while (116, 34) is about 23 away and outside
    // the radius.
    struct Case { int x, y; bool painted; const char* where; } cases[] = {
        {63, 50, true, "the tail's tip"},          {63, 38, false, "a plank's corner at the tail"},
        {63, 62, false, "its other corner"},        {90, 33, true, "full width behind the head"},
        {112, 50, true, "the round cap ahead of the head"}, {116, 34, false, "a square cap's corner"},
    };
    for (const Case& c : cases) EXPECT_EQ(!IsBackground(c.x, c.y), c.painted) << c.where;
}

TEST_F(RenderFixture, ALabelIsDrawnNoTallerThanItsCap) {
    auto* go = scene.CreateObject("label");
    auto* t = go->AddComponent<TextMesh>();
    t->text = "Hill";
    t->fontSize = 6.f;  // 60 pixels in the world
    t->color = {1.f, 1.f, 1.f, 1.f};
    // A fully transparent outline keeps the row count down to the letters themselves.
    t->outlineColor = {0.f, 0.f, 0.f, 0.f};
    // Measures the height of whatever the latest Draw left, from the first painted row to the
    // last, both included. On an empty frame top stays 100 and bottom -1, which gives -100 and
    // fails the lower bounds below.
    auto rows = [this] {
        int top = H, bottom = -1;
        for (int y = 0; y < H; ++y)
            if (PaintedIn(0, y, W, y + 1) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
        return bottom - top + 1;
    };
    Draw();
    const int free = rows();
    t->maxScreenHeight = 0.2f;  // 20 of the 100 pixels
    Draw();
    const int capped = rows();
    EXPECT_GT(free, 35);
    EXPECT_LE(capped, 20);
    EXPECT_GE(capped, 10);  // still drawn, at the readable size
    // At a fifth of the scale the text is 12 pixels high, already under the cap of 20. The cap
    // must not enlarge it, hence the limit of 14 rows.
    go->transform.localScale = {0.2f, 0.2f, 1.f};  // small enough already: as the world says
    Draw();
    EXPECT_LT(rows(), 14);
}

TEST_F(RenderFixture, ParticlesShowWhileAliveAndMaskedOnesStayInsideTheMask) {
    auto* go = scene.CreateObject("burst");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startSpeed = 0.f;
    ps->startSize = 2.f;
    ps->startLifetime = 1.f;
    ps->burstCount = 10;
    ps->startColor = {0.f, 1.f, 0.f, 1.f};
    ps->fadeOut = false;
    ps->shrink = false;
    ps->Play();
    // One simulated frame between Play and Draw lets the burst come out. With no speed the
    // particles stay on the object, so the centre pixel is certain to be covered.
    scene.Frame(1.0 / 60.0);
    Draw();
    EXPECT_GT(At(100, 50).g, 150);
    // 1.5 seconds exceed the lifetime of one second, and fading and shrinking are off, so an empty
    // frame can only come from the particles having expired.
    for (int i = 0; i < 90; ++i) scene.Frame(1.0 / 60.0);
    Draw();
    EXPECT_EQ(PaintedIn(0, 0, W, H), 0);

    // Clipped by a mask on the parent: shown when the mask covers them, hidden when it is off.
    auto* holder = scene.CreateObject("body");
    auto* mask = holder->AddComponent<SpriteMask>("cell_circle");
    holder->transform.localScale = {4.f, 4.f, 1.f};
    auto* inner = scene.CreateObject("special", &holder->transform);
    auto* masked = inner->AddComponent<ParticleSystem>();
    masked->maskedBySprite = true;
    masked->startSpeed = 0.f;
    masked->startSize = 0.5f;
    masked->startLifetime = 5.f;
    masked->fadeOut = masked->shrink = false;
    masked->Play();
    scene.Frame(1.0 / 60.0);
    mask->enabled = true;
    Draw();
    EXPECT_GT(PaintedIn(80, 30, 120, 70), 20);
    // A disabled mask hides the particles altogether; they don't become unclipped.
    mask->enabled = false;
    Draw();
    EXPECT_EQ(PaintedIn(0, 0, W, H), 0);
    mask->enabled = true;
    // No scene frame runs after the move, so the particles keep their world positions around the
    // centre while the mask is now around pixel (160, 50). Particles tied to the holder's
    // transform would have moved along with it.
    holder->transform.localPosition = {6.f, 0.f, 0.f};  // the particles stayed behind, outside the mask
    Draw();
    EXPECT_EQ(PaintedIn(80, 30, 120, 70), 0);
}

TEST_F(RenderFixture, WorldTextIsDrawnCentredOnItsObject) {
    auto* go = scene.CreateObject("label");
    go->transform.localPosition = {-5.f, 0.f, 0.f};
    auto* t = go->AddComponent<TextMesh>();
    t->text = "Ağaç Ёж";
    t->fontSize = 2.f;
    t->color = {1.f, 1.f, 1.f, 1.f};
    Draw();
    // The object at x = -5 lies on column 50, so text centred on it must paint both halves. The
    // string mixes Turkish and Cyrillic letters, which take more than one byte each in UTF-8.
    int left = PaintedIn(0, 30, 50, 70), right = PaintedIn(50, 30, 100, 70);
    EXPECT_GT(left, 30);
    EXPECT_GT(right, 30);
    EXPECT_EQ(PaintedIn(110, 0, W, H), 0);
    t->enabled = false;
    Draw();
    EXPECT_EQ(PaintedIn(0, 0, W, H), 0);
}

TEST_F(RenderFixture, FloorGridDrawsLinesAtReadableSpacing) {
    renderer->SetWorldGrid(1.f, {1.f, 1.f, 1.f, 0.5f});  // 10 pixels apart: widened to 2 units
    Draw();
    // A line lying exactly on a pixel boundary may fall on either side of it, so the column to the
    // left counts as well. Row 5 is y = 4.5, between the horizontal lines, which would otherwise
    // light every column.
    auto lit = [&](int x) { return !IsBackground(x, 5) || !IsBackground(x - 1, 5); };
    EXPECT_TRUE(lit(100));   // x = 0
    EXPECT_TRUE(lit(120));   // x = 2
    EXPECT_FALSE(lit(111));  // x = 1 is skipped
    EXPECT_TRUE(IsBackground(105, 5));
    // A spacing of zero turns the grid off.
    renderer->SetWorldGrid(0.f, {});
    Draw();
    EXPECT_EQ(PaintedIn(0, 0, W, H), 0);
}

TEST_F(RenderFixture, SpriteCachesStayWarmAcrossFrames) {
    // The last one sits at -9 + 0.36 * 49 = 8.64, so all fifty are inside the view and none is
    // culled from the sprite count below.
    for (int i = 0; i < 50; ++i) Sprite("food", {-9.f + 0.36f * i, 0.f}, 0.5f, {1.f, 0.5f, 0.f, 1.f});
    auto* label = scene.CreateObject("name")->AddComponent<TextMesh>();
    label->text = "Bot";
    label->fontSize = 1.f;
    Draw();
    // The counters are read after the first draw, which fills the caches. Five more identical
    // frames must then add neither a rasterised sprite nor a rendered text.
    int64_t rasters = renderer->textures().rasterCount(), texts = renderer->fonts().renderCount();
    int calls = renderer->lastDrawCalls();
    for (int i = 0; i < 5; ++i) Draw();
    EXPECT_EQ(renderer->textures().rasterCount(), rasters);
    EXPECT_EQ(renderer->fonts().renderCount(), texts);
    EXPECT_LE(calls, 4);  // fifty pellets of one texture are one batch
    EXPECT_EQ(renderer->lastDrawnSprites(), 50);
}

TEST_F(RenderFixture, ScreenshotIsThePngOfTheFrame) {
    Sprite("wall", {0.f, 0.f}, 4.f, {1.f, 0.5f, 0.f, 1.f});
    Draw();
    const std::string path = ::testing::TempDir() + "gleamio_shot_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, W);
    EXPECT_EQ(s->h, H);
    Uint8 r, g, b, a;
    SDL_LockSurface(s);
    Uint32 v = 0;
    // Rows may be padded, so the pixel is found through the pitch: row 50, column 100. Only the
    // format's own number of bytes is copied into the zeroed value, which works for pixels of
    // three or four bytes.
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + 50 * s->pitch + 100 * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    EXPECT_EQ(r, At(100, 50).r);
    EXPECT_EQ(g, At(100, 50).g);
    EXPECT_EQ(a, 255);
    SDL_FreeSurface(s);
    fs::remove(path);
    // A path that can't be written must be reported as false.
    EXPECT_FALSE(renderer->SaveScreenshot("/no/such/dir/shot.png"));
}

namespace {
// The UI on a 384 x 216 picture: canvas scale 0.2, so an 800-unit square is 160 pixels.
struct UiFixture : RenderFixture {
    // The scene, camera and pixels come from the base fixture, but this second renderer draws
    // them. Canvas units are 0.2 pixels and the middle of the picture is (192, 108), so a widget
    // at anchoredPosition x 300 is centred on column 252.
    std::unique_ptr<Renderer> big = Renderer::CreateOffscreen(384, 216);
    Canvas canvas;
    void DrawUi() {
        big->Draw(scene, cam, &canvas);
        ASSERT_TRUE(big->ReadPixels(pixels));
    }
    // Uses this picture's row width of 384. The base fixture's At counts 200 to a row and would
    // read the wrong pixels after DrawUi.
    Rgb AtBig(int x, int y) const {
        uint32_t v = pixels[static_cast<size_t>(y) * 384 + x];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
    // Red above 100 counts as lit. That takes in red and white widgets, while the background's red
    // of about 25 and pure blue stay unlit.
    bool Lit(int x, int y) const { return AtBig(x, y).r > 100; }
    int LitIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Lit(x, y) ? 1 : 0;
        return n;
    }
};
}  // namespace

TEST_F(UiFixture, FillsPaintTheRightPart) {
    // Radial fills start at the top. Clockwise by 0.75 they pass the top-right, bottom-right and
    // bottom-left quarters and leave the top left empty. Horizontal fills grow from the left and
    // vertical ones from the bottom; with None the amount of 0.1 has no effect.
    struct Case { Image::FillMethod m; float amount; bool cw; const char* lit; } cases[] = {
        {Image::FillMethod::Radial360, 0.5f, true, "TR BR"},
        {Image::FillMethod::Radial360, 0.25f, true, "TR"},
        {Image::FillMethod::Radial360, 0.75f, true, "TR BR BL"},
        {Image::FillMethod::Radial360, 0.5f, false, "TL BL"},
        {Image::FillMethod::Radial360, 0.f, true, ""},
        {Image::FillMethod::Radial360, 1.f, true, "TL TR BL BR"},
        {Image::FillMethod::Horizontal, 0.5f, true, "TL BL"},
        {Image::FillMethod::Vertical, 0.5f, true, "BL BR"},
        {Image::FillMethod::None, 0.1f, true, "TL TR BL BR"},
    };
    // The image spans 112 to 272 across and 28 to 188 down. The samples lie 40 pixels either way
    // from its centre, in the middle of each quarter and clear of the edges between them.
    const struct { const char* name; int x, y; } quarters[] = {{"TL", 152, 68}, {"TR", 232, 68}, {"BL", 152, 148}, {"BR", 232, 148}};
    for (const char* sprite : {"", "button_bg"}) {
        for (const auto& c : cases) {
            // Each case gets a canvas of its own, so the image of the case before can't show
            // through where this one leaves a quarter empty.
            Canvas ui;
            auto* img = ui.AddChild<Image>("fill");
            img->sizeDelta = {800.f, 800.f};
            img->sprite = sprite;
            img->color = {1.f, 0.f, 0.f, 1.f};
            img->fillMethod = c.m;
            img->fillAmount = c.amount;
            img->fillClockwise = c.cw;
            big->Draw(scene, cam, &ui);
            ASSERT_TRUE(big->ReadPixels(pixels));
            for (const auto& q : quarters)
                EXPECT_EQ(Lit(q.x, q.y), std::string(c.lit).find(q.name) != std::string::npos)
                    << "sprite '" << sprite << "' method " << static_cast<int>(c.m) << " amount " << c.amount << " " << q.name;
        }
    }
}

TEST_F(UiFixture, HiddenWidgetsHideTheirChildrenAndButtonsTint) {
    auto* panel = canvas.AddChild<Image>("panel");
    panel->sizeDelta = {400.f, 400.f};
    panel->anchoredPosition = {-500.f, 0.f};
    panel->color = {1.f, 1.f, 1.f, 0.f};  // invisible, yet its children show
    auto* inner = panel->AddChild<Image>("inner");
    inner->sizeDelta = {200.f, 200.f};
    inner->color = {1.f, 0.f, 0.f, 1.f};
    auto* on = canvas.AddChild<Button>("on");
    on->sizeDelta = {200.f, 200.f};
    on->anchoredPosition = {300.f, 0.f};
    auto* off = canvas.AddChild<Button>("off");
    off->sizeDelta = {200.f, 200.f};
    off->anchoredPosition = {700.f, 0.f};
    off->interactable = false;
    DrawUi();
    EXPECT_GT(AtBig(92, 108).r, 200);  // inner at canvas x 460
    Rgb onPx = AtBig(252, 108), offPx = AtBig(332, 108);
    EXPECT_GT(onPx.r, 240);
    EXPECT_LT(offPx.r, onPx.r - 60);  // greyed and see-through
    // A pressed button must be drawn darker than it was at rest, when its red was above 240.
    on->isPressed = true;
    DrawUi();
    EXPECT_LT(AtBig(252, 108).r, 240);
    // Unlike the transparent colour above, which leaves the children visible, deactivating the
    // panel takes the inner image with it. Deactivating the canvas then does the same to
    // everything that is left.
    panel->SetActive(false);
    DrawUi();
    EXPECT_LT(AtBig(92, 108).r, 40);
    canvas.SetActive(false);
    DrawUi();
    EXPECT_LT(AtBig(252, 108).r, 40);
}

TEST_F(UiFixture, TextsRenderUtf8AlignedInTheirRectangle) {
    auto* t = canvas.AddChild<Text>("title");
    t->sizeDelta = {1600.f, 200.f};
    t->fontSize = 120;
    t->color = {1.f, 1.f, 1.f, 1.f};
    t->text = "Şeker Ёлка";
    struct Case { Text::Align a; int minX, maxX; } cases[] = {
        {Text::Align::Left, 32, 45},     // the rectangle starts at pixel 32
        {Text::Align::Center, 80, 200},
        {Text::Align::Right, 150, 352},
    };
    for (const auto& c : cases) {
        t->alignment = c.a;
        DrawUi();
        // Finds the leftmost lit column within the text's rectangle, rows 88 to 127. The break
        // leaves the inner loop and the outer condition ends the search. If nothing is lit, first
        // stays -1 and fails the lower bound.
        int first = -1;
        for (int x = 0; x < 384 && first < 0; ++x)
            for (int y = 88; y < 128; ++y)
                if (Lit(x, y)) { first = x; break; }
        EXPECT_GE(first, c.minX) << static_cast<int>(c.a);
        EXPECT_LE(first, c.maxX) << static_cast<int>(c.a);
    }
    t->outlineColor = {0.f, 0.f, 1.f, 1.f};
    t->outlineWidth = 10.f;
    DrawUi();
    // Outline pixels are strongly blue with little red, so the white letters, which also have full
    // blue, aren't counted. The rows reach 8 pixels past the rectangle to catch the outline of 10
    // units, or 2 pixels. The white count afterwards makes sure the outline hasn't covered the
    // letters.
    int blue = 0;
    for (int y = 80; y < 136; ++y)
        for (int x = 0; x < 384; ++x) blue += (AtBig(x, y).b > 150 && AtBig(x, y).r < 100) ? 1 : 0;
    EXPECT_GT(blue, 50);
    EXPECT_GT(LitIn(0, 80, 384, 136), 200);
}

TEST_F(UiFixture, LabelsShrinkToFitToThreeQuartersAndTheLegibleSizeThenWrapAndFollowTheirPanelsScale) {
    canvas.minTextPixels = 12.f;
    auto* panel = canvas.AddChild<Widget>("panel");
    panel->sizeDelta = {1900.f, 1000.f};
    auto* t = panel->AddChild<Text>("label");
    t->fontSize = 200;  // 40 px at the canvas's 0.2
    t->color = {1.f, 1.f, 1.f, 1.f};
    t->bestFit = true;
    t->minFontSize = 12;  // lower than three quarters: the three quarters hold
    t->text = "GRATIS GRATIS";
    // The rows the text lights, top to bottom.
    auto rows = [&] {
        int top = -1, bottom = -1;
        for (int y = 0; y < 216; ++y)
            for (int x = 0; x < 384; ++x)
                if (Lit(x, y)) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return bottom - top;
    };
    // The size asked for is font * 0.2 * scale: 200 gives 40 pixels, or 20 in the halved panel.
    // The floor is the larger of three quarters of that and 12 pixels, so 40 may go down to 30,
    // while 60 gives 12 and can't shrink to 9. Text that is still too long at the floor must wrap.
    struct Case { float width, scale; int font, minPx, maxPx; bool twoLines; } cases[] = {
        {1800.f, 1.f, 200, 40, 40, false},  // fits as it is
        {1200.f, 1.f, 200, 30, 39, false},  // a little too long: shrinks, down to 30 at most
        {400.f, 1.f, 200, 30, 30, true},    // far too long: 30 px, on two lines
        {1200.f, 0.5f, 200, 15, 20, false}, // a panel at half its size draws its text at half
        {200.f, 1.f, 60, 12, 12, true},     // 12 px, never the 9 of three quarters
    };
    int oneLine = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
        t->sizeDelta = {c.width, 400.f};
        t->fontSize = c.font;
        panel->localScale = {c.scale, c.scale};
        DrawUi();
        EXPECT_GE(t->drawnPx, c.minPx);
        EXPECT_LE(t->drawnPx, c.maxPx);
        // The first case must stay first: its single line at 40 pixels is the yardstick for the
        // wrapped ones.
        if (c.width == 1800.f) oneLine = rows();
        if (c.twoLines) {
            // Scales the yardstick to the size now drawn and asks for more than one and a half
            // times as much. If one line measured 28 at 40 pixels, 30 pixels would give 28 * 30 /
            // 40 = 21, then 31 as the limit. The multiplication comes first because this is
            // integer arithmetic.
            EXPECT_GT(rows(), oneLine * t->drawnPx / 40 * 3 / 2);
        }
    }
}

TEST(RendererWindow, PumpTurnsEventsIntoInput) {
    // The dummy video driver gives a real window and event queue without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Log::SetQuiet(true);
    auto r = Renderer::CreateWindowed("test", 320, 180);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->windowed());
    Input::Reset();
    Canvas canvas;
    // The canvas needs the window's size to turn pointer positions into canvas units. The button
    // covers the whole picture, so a click anywhere lands on it.
    canvas.SetScreenSize(r->width(), r->height());
    EventSystem es(canvas);
    auto* button = canvas.AddChild<Button>("b");
    button->sizeDelta = {1920.f, 1080.f};
    int clicks = 0;
    button->onClick = [&] { ++clicks; };

    // SDL copies the event into its queue, so callers may change and push the same variable again.
    // A result other than 1 means the event was filtered out or refused.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    auto key = [&](SDL_Scancode sc, SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        push(e);
    };
    struct KeyCase { SDL_Scancode sc; SDL_Keycode sym; Input::Key k; } keys[] = {
        {SDL_SCANCODE_A, SDLK_a, Input::Key::Left},          {SDL_SCANCODE_LEFT, SDLK_LEFT, Input::Key::Left},
        {SDL_SCANCODE_D, SDLK_d, Input::Key::Right},         {SDL_SCANCODE_W, SDLK_w, Input::Key::Up},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, Input::Key::Down},    {SDL_SCANCODE_SPACE, SDLK_SPACE, Input::Key::Boost},
        {SDL_SCANCODE_B, SDLK_b, Input::Key::Bomb},          {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, Input::Key::Escape},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, Input::Key::Confirm},
    };
    // The key goes down and up in separate pumps, so the held state is seen both on and off. A and
    // the left arrow both lead to Left, and each must work alone.
    for (const auto& k : keys) {
        key(k.sc, k.sym, true);
        EXPECT_TRUE(r->PumpEvents(&es));
        EXPECT_TRUE(Input::GetKey(k.k)) << SDL_GetScancodeName(k.sc);
        key(k.sc, k.sym, false);
        EXPECT_TRUE(r->PumpEvents(&es));
        EXPECT_FALSE(Input::GetKey(k.k)) << SDL_GetScancodeName(k.sc);
    }

    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 100;
    m.button.y = 50;
    push(m);
    m.type = SDL_MOUSEBUTTONUP;
    push(m);
    m.button.which = SDL_TOUCH_MOUSEID;  // made up from a touch: the finger events count instead
    m.type = SDL_MOUSEBUTTONDOWN;
    push(m);
    m.type = SDL_MOUSEBUTTONUP;
    push(m);
    EXPECT_TRUE(r->PumpEvents(&es));
    // Two press and release pairs were pushed but just one counts. Counting the pair made up from
    // a touch as well would give two clicks for every tap.
    EXPECT_EQ(clicks, 1);

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 777;
    // SDL gives finger positions as fractions of the window, so these become (80, 90) in a window
    // of 320 x 180. The finger shows up as pointer 1, and that entry must still be there after
    // release, since it is read again below.
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.5f;
    push(f);
    EXPECT_TRUE(r->PumpEvents(&es));
    ASSERT_NE(es.pointer(1), nullptr);
    EXPECT_TRUE(es.pointer(1)->pressed);
    EXPECT_NEAR(es.pointer(1)->position.x, 0.25f * r->width(), 0.5f);
    EXPECT_NEAR(es.pointer(1)->position.y, 0.5f * r->height(), 0.5f);
    f.type = SDL_FINGERUP;
    push(f);
    EXPECT_TRUE(r->PumpEvents(&es));
    EXPECT_FALSE(es.pointer(1)->pressed);
    EXPECT_EQ(clicks, 2);

    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's vertical axis grows downwards, so the sign has to be turned for up to be positive. The
    // result must be 1 itself: plain division by 32767 would give slightly more. The half push to
    // the right is 16384 and reads as about 0.5.
    a.caxis.value = -32768;  // pushed fully up
    push(a);
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    a.caxis.value = 16384;
    push(a);
    EXPECT_TRUE(r->PumpEvents(&es));
    EXPECT_FLOAT_EQ(Input::gamepadStick.y, 1.f);
    EXPECT_NEAR(Input::gamepadStick.x, 0.5f, 1e-3f);
    // The pad's buttons: A, B and Start are keys of their own (what they do depends on whether a
    // panel is open), Back is the back key, the cross steers as the arrows do.
    struct PadCase { SDL_GameControllerButton button; Input::Key k; } pads[] = {
        {SDL_CONTROLLER_BUTTON_A, Input::Key::PadA},          {SDL_CONTROLLER_BUTTON_B, Input::Key::PadB},
        {SDL_CONTROLLER_BUTTON_START, Input::Key::PadStart},  {SDL_CONTROLLER_BUTTON_BACK, Input::Key::Escape},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Input::Key::Left},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Input::Key::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Input::Key::Up},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Input::Key::Down},
    };
    for (const auto& p : pads) {
        SDL_Event b{};
        b.type = SDL_CONTROLLERBUTTONDOWN;
        b.cbutton.button = static_cast<Uint8>(p.button);
        push(b);
        b.type = SDL_CONTROLLERBUTTONUP;
        push(b);  // released within the same frame: the press is still seen
        EXPECT_TRUE(r->PumpEvents(&es));
        EXPECT_TRUE(Input::GetKeyDown(p.k)) << SDL_GameControllerGetStringForButton(p.button);
        EXPECT_FALSE(Input::GetKey(p.k)) << SDL_GameControllerGetStringForButton(p.button);
        // Ends the input frame after each button, so every press is examined in a frame of its
        // own.
        Input::EndFrame();
    }

    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    // A quit request makes PumpEvents return false, the signal for a main loop to stop; every pump
    // before it returned true.
    EXPECT_FALSE(r->PumpEvents(&es));
    Input::Reset();
    Log::SetQuiet(false);
}

TEST(RendererWindow, OpensWhereItWasLeftAndKnowsWhenNothingCanBeSeen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Log::SetQuiet(true);
    // The window is 640 wide, so x = -500 leaves 140 pixels on the display and x = -600 leaves 40.
    // The first is enough to keep the place, the second isn't.
    struct Case { int x, y; bool kept; } cases[] = {
        {30, 20, true},        // on the (1024 x 768) display
        {-500, 100, true},     // partly off it, enough of it still there to grab
        {-600, 100, false},    // 40 px left in sight: centred
        {50000, 50000, false}, // on a screen unplugged since: centred instead
    };
    for (const Case& c : cases) {
        Renderer::Placement where;
        where.w = 640;
        where.h = 400;
        where.x = c.x;
        where.y = c.y;
        where.positioned = true;
        // The x value makes each title unique, which the search for the window further down relies
        // on.
        const std::string title = "placement " + std::to_string(c.x);
        auto r = Renderer::CreateWindowed(title, where);
        ASSERT_NE(r, nullptr);
        Renderer::Placement now = r->placement();
        EXPECT_EQ(now.w, 640) << c.x;
        EXPECT_EQ(now.h, 400) << c.x;
        EXPECT_TRUE(now.positioned) << c.x;
        // Both coordinates must match for the place to count as kept; a moved window still has to
        // keep its size, as checked above.
        EXPECT_EQ(now.x == c.x && now.y == c.y, c.kept) << c.x << " opened at " << now.x << ", " << now.y;
        EXPECT_FALSE(now.fullScreen);
        EXPECT_TRUE(r->SetIcon(std::string(GLEAMIO_SOURCE_DIR) + "/dist/io.gleam.Gleamio.svg"));
        EXPECT_FALSE(r->SetIcon("/no/such/icon.svg"));
        // The icon goes through the checked readers only: another format under a PNG name, or a
        // picture declaring more than the limits, is not decoded.
        const std::string fixtures = std::string(GLEAMIO_SOURCE_DIR) + "/tests/fixtures/images/";
        EXPECT_TRUE(r->SetIcon(fixtures + "good.png"));
        for (const char* bad : {"xcf-named.png", "huge-declared.png", "huge-declared.svg", "svg-text-named.png"})
            EXPECT_FALSE(r->SetIcon(fixtures + bad)) << bad;
        // Full screen keeps the size and place to come back to.
        r->SetFullScreen(true);
        EXPECT_TRUE(r->placement().fullScreen);
        EXPECT_EQ(r->placement().w, 640);
        r->SetFullScreen(false);
        // A hidden window draws for nobody.
        SDL_Window* win = nullptr;
        // Looks the window up by its title, since the test needs SDL's own handle to hide it. SDL
        // returns null for ids without a window, and those are passed over.
        for (Uint32 id = 1; id < 10000 && !win; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id); w && title == SDL_GetWindowTitle(w)) win = w;
        ASSERT_NE(win, nullptr);
        EXPECT_FALSE(r->minimized());
        // Hiding must count as minimized even though the window was never iconified, and showing
        // it must undo that.
        SDL_HideWindow(win);
        EXPECT_TRUE(r->minimized());
        SDL_ShowWindow(win);
        EXPECT_FALSE(r->minimized());
    }
    // Without a size or position the defaults apply: the window opens in full screen and still
    // reports 1280 as the width to come back to.
    Renderer::Placement fresh;
    fresh.fullScreen = true;
    auto r = Renderer::CreateWindowed("fresh", fresh);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->placement().fullScreen);
    EXPECT_EQ(r->placement().w, 1280);
    Log::SetQuiet(false);
}

TEST_F(RenderFixture, ATurnedImageTurnsCounterClockwiseWithItsPartialFill) {
    // A disc filled over a quarter turn clockwise from the top: the upper right quarter. Turned
    // 90 degrees counter-clockwise it covers the upper left quarter instead.
    Canvas ui;
    ui.SetScreenSize(W, H);
    auto* img = ui.AddChild<Image>("sector");
    img->sizeDelta = {1000.f, 1000.f};
    img->circle = true;
    img->color = {1.f, 0.f, 0.f, 1.f};
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillAmount = 0.25f;
    // The samples lie 18 pixels across and 18 up or down from the centre, about 25 pixels out
    // along the diagonal. That is the middle of a quarter turn, far from the sector's straight
    // edges.
    const int cx = W / 2, cy = H / 2, d = 18;
    Draw(&ui);
    EXPECT_GT(At(cx + d, cy - d).r, 200);
    EXPECT_TRUE(IsBackground(cx - d, cy - d));
    img->rotation = 90.f;
    Draw(&ui);
    EXPECT_GT(At(cx - d, cy - d).r, 200);
    EXPECT_TRUE(IsBackground(cx + d, cy - d));
    EXPECT_TRUE(IsBackground(cx - d, cy + d));
}

TEST_F(UiFixture, ARenderTextureDroppedFromTheCacheIsDrawnAgainWhenShown) {
    // The mini-map: a red picture over the middle of the screen.
    RenderTexture map(256, 256);
    map.onRedraw = [](RenderTexture& rt) { rt.Add(0.f, 0.f, 1.f, 1.f, {1.f, 0.f, 0.f, 1.f}); };
    auto* shown = canvas.AddChild<RawImage>("map");
    shown->sizeDelta = {800.f, 800.f};
    shown->texture = &map;
    DrawUi();
    // The callback runs when the picture is needed, and redraws counts its runs. A second frame
    // with nothing changed must reuse the kept texture.
    EXPECT_EQ(map.redraws(), 1);
    EXPECT_GT(AtBig(192, 108).r, 200);
    DrawUi();
    EXPECT_EQ(map.redraws(), 1);  // kept: not drawn again
    // Other pictures, one a frame, while the map is hidden: more than the targets' budget.
    shown->SetActive(false);
    // Each picture takes 512 * 512 * 4 bytes, exactly 1 MiB. The division tells how many fit in
    // the budget, and two more go past it: a budget of 8 MiB would give 10 pictures.
    const int others = static_cast<int>(UiPainter::kTargetBudgetBytes / (512 * 512 * 4)) + 2;
    // The widgets hold plain pointers, so the pictures must stay alive and in place. With
    // unique_ptr the vector can grow without moving the textures themselves.
    std::vector<std::unique_ptr<RenderTexture>> pictures;
    for (int i = 0; i < others; ++i) {
        pictures.push_back(std::make_unique<RenderTexture>(512, 512));
        pictures.back()->onRedraw = [](RenderTexture& rt) { rt.Add(0.f, 0.f, 1.f, 1.f, {0.f, 0.f, 1.f, 1.f}); };
        auto* other = canvas.AddChild<RawImage>("other" + std::to_string(i));
        other->sizeDelta = {100.f, 100.f};
        other->texture = pictures.back().get();
        DrawUi();
        // Hidden again before the next one is drawn, so each frame shows a single picture and the
        // earlier ones, the map included, are no longer in use.
        other->SetActive(false);
    }
    // Shown again, the map's dropped texture is made anew and its picture redrawn, still red.
    shown->SetActive(true);
    DrawUi();
    EXPECT_EQ(map.redraws(), 2);
    EXPECT_GT(AtBig(192, 108).r, 200);
    // Low blue shows that the map hasn't come back with the contents of one of the blue pictures
    // drawn in between.
    EXPECT_LT(AtBig(192, 108).b, 60);
}
