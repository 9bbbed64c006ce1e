/*
 * Checks what drawing costs and that the savings leave the picture right. Small pictures are
 * painted pixel by pixel and handed to the texture classifier. Geometry lists, clipped triangles
 * and thinned colour grids are checked as plain numbers, with no window. The renderer tests draw a
 * scene and a canvas, then compare the last frame's counts with areas worked out by hand and read
 * pixels back to prove the look. Counts describe the latest draw, so a test that compares two
 * frames must save the first one's figures before it draws again.
 */
#include <gtest/gtest.h>
#include "platform/Camera.h"
#include "platform/DrawCounter.h"
#include "platform/GeometryBatch.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextureCache.h"
#include "platform/FontCache.h"
#include "platform/UiPainter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Paints a w by h ARGB picture by asking `at` for each pixel. `at` is a plain function pointer, so
// a lambda given here can't capture anything; it gets the size as arguments instead. The caller
// owns the surface and must free it.
SDL_Surface* Picture(int w, int h, uint32_t (*at)(int x, int y, int w, int h)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The pitch is a row's length in bytes and may be more than w * 4, so the index steps by pitch
    // / 4 pixels and not by w.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = at(x, y, w, h);
    return s;
}

// Anchors at opposite corners with no extra size stretch the image over the whole canvas. It is
// added after the children already there, and the tests count on it being drawn over them.
Image* FullImage(Canvas& canvas, const std::string& sprite, Color c) {
    auto* img = canvas.AddChild<Image>("layer");
    img->anchorMin = {0.f, 0.f};
    img->anchorMax = {1.f, 1.f};
    img->sizeDelta = {0.f, 0.f};
    img->sprite = sprite;
    img->color = c;
    return img;
}
}  // namespace

TEST(DrawCounter, CountsTheAreaInsideThePicture) {
    // The second triangle has an area of 200, but right of x = 0 there remains only the corner
    // (0,0), (10,0), (0,10), which is 50. The last one has an area of 80000 and is cut down to the
    // picture's 20 * 20 = 400.
    struct Case { SDL_FPoint a, b, c; double area; } cases[] = {
        {{0, 0}, {10, 0}, {0, 10}, 50.0},           // inside
        {{-10, 0}, {10, 0}, {-10, 20}, 50.0},       // three quarters of it off the left edge
        {{50, 50}, {60, 50}, {50, 60}, 0.0},        // wholly outside
        {{-100, -100}, {300, -100}, {-100, 300}, 400.0},  // covers the whole 20 x 20 picture
    };
    for (const Case& c : cases) EXPECT_NEAR(DrawCounter::ClippedArea(c.a, c.b, c.c, 20.f, 20.f), c.area, 1e-3);
}

TEST(TextureShape, FloorsAndGradientsAreRecognisedAndPicturesAreNot) {
    struct Case {
        uint32_t (*at)(int, int, int, int);
        bool opaque, flat, smooth;
        size_t bands;
    } cases[] = {
        // A floor: one colour and a two-pixel row and column of another.
        {[](int x, int y, int, int) { return (x == 10 || x == 11 || y == 20 || y == 21) ? 0xFF808080u : 0xFFF0F0F0u; },
         true, true, false, 2},
        // Speckles.
        {[](int x, int y, int, int) { return 0xFF000000u | ((x * 7919u + y * 104729u) * 2654435761u >> 8); }, true, false, false, 0},
        // A see-through gradient.
        {[](int x, int, int w, int) { return (static_cast<uint32_t>(255 * x / (w - 1)) << 24) | 0xFFFFFFu; }, false, false, true, 0},
        // A disc with a sharp edge.
        {[](int x, int y, int w, int h) {
             // For the 64-pixel picture the limit is 64 * 64 / 9 = 455, a radius of about 21
             // pixels. Alpha jumps from 255 to 0 at that edge, so the picture is neither opaque
             // nor smooth.
             const int dx = x - w / 2, dy = y - h / 2;
             return dx * dx + dy * dy < w * w / 9 ? 0xFFFF0000u : 0u;
         }, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = Picture(64, 64, c.at);
        const TextureCache::Shape shape = TextureCache::ShapeOf(*s);
        // The shape is read after the surface is freed, so it has to hold its own values and never
        // point into the pixels.
        SDL_FreeSurface(s);
        EXPECT_EQ(shape.opaque, c.opaque);
        EXPECT_EQ(shape.flat, c.flat);
        EXPECT_EQ(shape.smooth, c.smooth);
        EXPECT_EQ(shape.bands.size(), c.bands);
    }
}

TEST(GeometryBatch, EqualListsShareASignatureAndAnyChangeAltersIt) {
    GeometryBatch batch;
    // Records the same small list each time, with only the rectangle's x and colour varying. One
    // batch serves all the calls, so Begin must drop what the previous list left in the signature,
    // or two equal lists would differ.
    auto list = [&](float x, SDL_Color c) {
        batch.Begin();
        batch.Clear({1, 2, 3, 255});
        batch.Rect(x, 0.f, 10.f, 10.f, c);
        batch.Flush();
        return batch.signature();
    };
    const uint64_t a = list(0.f, {255, 0, 0, 255});
    EXPECT_EQ(list(0.f, {255, 0, 0, 255}), a);
    EXPECT_NE(list(1.f, {255, 0, 0, 255}), a);
    // One step of alpha is the smallest change a colour can have, and it must still show in the
    // signature.
    EXPECT_NE(list(0.f, {255, 0, 0, 254}), a);
}

TEST(RendererCounts, PixelsUploadsAndTheCoveredWorld) {
    Log::SetQuiet(true);
    auto r = Renderer::CreateOffscreen(192, 108);
    ASSERT_NE(r, nullptr);
    Scene scene;
    Camera* cam = scene.CreateObject("camera")->AddComponent<Camera>();
    // Half the view's height is 5 units, so 108 pixels cover 10 units and one unit is 10.8 pixels.
    cam->orthographicSize = 5.f;
    GameObject* cell = scene.CreateObject("cell");
    SpriteRenderer* sprite = cell->AddComponent<SpriteRenderer>("cell_circle", Vector2{4.f, 4.f});
    Canvas canvas;
    Image* half = canvas.AddChild<Image>("half");
    half->anchorMin = {0.f, 0.f};
    half->anchorMax = {0.5f, 1.f};
    half->sizeDelta = {0.f, 0.f};
    // Half transparent, so the disc beneath must still be drawn and both areas count: about 1866 +
    // 10368 = 12234 pixels.
    half->color = {0.f, 0.f, 1.f, 0.5f};

    // The world's disc (its square quad, 4 units = 43.2 px a side) and half the window.
    r->Draw(scene, cam, &canvas);
    DrawCounter::Frame f = r->lastFrameCounts();
    EXPECT_NEAR(static_cast<double>(f.pixels), 43.2 * 43.2 + 96 * 108, 60.0);
    EXPECT_GT(f.uploads, 0);  // the disc's raster
    EXPECT_GE(f.calls, 2);
    r->Draw(scene, cam, &canvas);
    EXPECT_EQ(r->lastFrameCounts().uploads, 0);  // a steady frame uploads nothing

    // An opaque layer over the whole window hides the world: only it is filled, and the world
    // still knows what the camera sees.
    Image* cover = FullImage(canvas, "", {0.2f, 0.8f, 0.2f, 1.f});
    r->Draw(scene, cam, &canvas);
    f = r->lastFrameCounts();
    // The blue half lies under the cover too, so the count is exactly one window, 20736 pixels,
    // with nothing filled twice.
    EXPECT_EQ(f.pixels, 192 * 108);
    EXPECT_DOUBLE_EQ(f.overdraw, 1.0);
    // Visibility follows the camera's view and not whether the sprite was painted, so skipping the
    // hidden world must not clear it.
    EXPECT_TRUE(sprite->isVisible);
    std::vector<uint32_t> px;
    ASSERT_TRUE(r->ReadPixels(px));
    // Index 54 * 192 + 96 is the middle of the window. 0.2 * 255 = 51 = 0x33 and 0.8 * 255 = 204 =
    // 0xCC; the mask drops alpha.
    EXPECT_EQ(px[54 * 192 + 96] & 0xFFFFFF, 0x33CC33u);
    // See-through, it covers nothing.
    cover->color.a = 0.5f;
    r->Draw(scene, cam, &canvas);
    // The cover alone fills 20736 pixels, so a count well above that shows the layers below are
    // being drawn again.
    EXPECT_GT(r->lastFrameCounts().pixels, 192 * 108 + 1000);
}

TEST(RendererWindow, AnUnchangedFrameIsNotDrawnAgain) {
    // The dummy driver lets the test run without a display. The hint has to be set before the
    // window is created, since SDL reads it when video starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Log::SetQuiet(true);
    auto r = Renderer::CreateWindowed("test", 320, 180);
    ASSERT_NE(r, nullptr);
    Scene scene;
    Canvas canvas;
    Image* img = FullImage(canvas, "", {0.9f, 0.1f, 0.1f, 1.f});
    // Runs one whole frame and tells whether it was really drawn. The answer is taken before
    // Present, so it belongs to the Draw just made. With no camera, the canvas is the only
    // content.
    auto frame = [&] {
        r->Draw(scene, nullptr, &canvas);
        const bool drawn = r->drewLastFrame();
        r->Present();
        return drawn;
    };
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());  // the same picture
    img->color.g = 0.2f;
    EXPECT_TRUE(frame());   // a widget changed
    EXPECT_FALSE(frame());
    r->Invalidate();
    EXPECT_TRUE(frame());   // the window lost its picture
    auto* label = canvas.AddChild<Text>("label");
    label->text = "new";
    EXPECT_TRUE(frame());   // new text
    EXPECT_FALSE(frame());
    // A frame left undrawn is drawn when its pixels are asked for.
    r->Draw(scene, nullptr, &canvas);
    EXPECT_FALSE(r->drewLastFrame());
    std::vector<uint32_t> px;
    ASSERT_TRUE(r->ReadPixels(px));
    // The expected colour goes through the same conversion as the drawing, so the test doesn't
    // depend on how 0.9 * 255 = 229.5 is rounded.
    const SDL_Color c = GeometryBatch::ToSdl(img->color);
    EXPECT_EQ(px[10 * r->width() + 300] & 0xFFFFFF, static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
}

TEST(RendererCounts, ABlackVeilDarkensWhatIsUnderItWithoutFillingTheWindow) {
    Log::SetQuiet(true);
    auto r = Renderer::CreateOffscreen(192, 108);
    ASSERT_NE(r, nullptr);
    Scene scene;
    Camera* cam = scene.CreateObject("camera")->AddComponent<Camera>();
    cam->orthographicSize = 5.f;
    cam->backgroundColor = {0.8f, 0.6f, 0.4f, 1.f};
    Canvas canvas;
    Image* hud = canvas.AddChild<Image>("hud");
    // Anchor and pivot both at (0, 1) pin the image to the window's top left corner, where the
    // pixel at column 5, row 5 is sampled below.
    hud->anchorMin = hud->anchorMax = {0.f, 1.f};
    hud->pivot = {0.f, 1.f};
    hud->sizeDelta = {400.f, 400.f};
    hud->color = {1.f, 1.f, 1.f, 1.f};
    std::vector<uint32_t> bare, dimmed;
    r->Draw(scene, cam, &canvas);
    ASSERT_TRUE(r->ReadPixels(bare));
    // Saved now because the next Draw replaces the counts.
    const int64_t before = r->lastFrameCounts().pixels;

    FullImage(canvas, "", {0.f, 0.f, 0.f, 0.5f});
    Image* card = canvas.AddChild<Image>("card");
    card->sizeDelta = {200.f, 200.f};
    card->color = {0.f, 1.f, 0.f, 1.f};
    r->Draw(scene, cam, &canvas);
    ASSERT_TRUE(r->ReadPixels(dimmed));
    const int64_t cardPx = r->lastFrameCounts().pixels - before;
    // A veil filled as an ordinary layer would add 192 * 108 = 20736 pixels, far over this limit
    // of 5184.
    EXPECT_LT(cardPx, 192 * 108 / 4);  // the card, not a window of veil
    auto channel = [](uint32_t v, int shift) { return static_cast<int>((v >> shift) & 255); };
    for (int at : {5 * 192 + 5, 100 * 192 + 180}) {  // on the HUD image, on the floor
        // Black at alpha 0.5 halves each channel: the floor's red goes from 204 to about 102. The
        // margin of 2 allows for rounding. Shifts 0, 8 and 16 pick blue, green and red.
        for (int shift : {0, 8, 16}) EXPECT_NEAR(channel(dimmed[at], shift), channel(bare[at], shift) / 2, 2);
    }
    EXPECT_EQ(dimmed[54 * 192 + 96] & 0xFFFFFF, 0x00FF00u);  // the card over the veil is as bright as drawn
}

TEST(TextureShape, ACardsFaceIsFoundInsideItsCornersAndFrame) {
    // A card: a white rounded rectangle with a grey foot along its bottom, on nothing.
    auto card = [](int x, int y, int w, int h) -> uint32_t {
        const int r = w / 8, foot = h / 20;
        // (cx, cy) is the nearest point of the rectangle inset by r, so the distance test cuts
        // only the corners. At 200 x 140, r is 25: pixel (0, 0) is measured from (25, 25), and 625
        // + 625 > 625 leaves it empty, while (100, 0) is measured from (100, 25), and 625 is not
        // more than 625, so it is white.
        const int cx = std::clamp(x, r, w - 1 - r), cy = std::clamp(y, r, h - 1 - r);
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) return 0u;
        return y >= h - foot ? 0xFFC6CCD8u : 0xFFFFFFFFu;
    };
    struct Case {
        int w, h;
        uint32_t (*at)(int, int, int, int);
        bool inner;
    } cases[] = {
        {200, 140, card, true},
        {32, 32, card, false},  // too small to be worth its pieces
        {200, 140, [](int x, int y, int, int) { return 0xFF000000u | ((x * 7919u + y * 104729u) * 2654435761u >> 8); }, false},
        {200, 140, [](int x, int, int w, int) { return 0xFF000000u | static_cast<uint32_t>(255 * x / w); }, false},  // a ramp
    };
    for (const Case& c : cases) {
        SDL_Surface* s = Picture(c.w, c.h, c.at);
        const TextureCache::Shape shape = TextureCache::ShapeOf(*s);
        EXPECT_EQ(shape.inner, c.inner) << c.w;
        if (shape.inner) {
            EXPECT_EQ(shape.innerColor, 0xFFFFFFFFu);
            // The inner rectangle's far edges are exclusive. Each pixel in it must be pure white,
            // which keeps out the corners and the grey foot, rows 133 to 139 of the 140.
            for (int y = shape.innerY0; y < shape.innerY1; ++y)
                for (int x = shape.innerX0; x < shape.innerX1; ++x) ASSERT_EQ(c.at(x, y, c.w, c.h), 0xFFFFFFFFu) << x << "," << y;
            // The face must also be worth having: at least half the picture, 14000 of 28000 pixels
            // here.
            EXPECT_GE((shape.innerX1 - shape.innerX0) * (shape.innerY1 - shape.innerY0) * 2, c.w * c.h);
        }
        SDL_FreeSurface(s);
    }
}

TEST(UiPainterGrid, AVeilsGridKeepsOnlyTheLinesItsColoursNeed) {
    std::vector<float> xs, ys;
    for (int i = 0; i <= 16; ++i) xs.push_back(10.f * i), ys.push_back(10.f * i);
    struct Case {
        const char* name;
        float (*at)(float x, float y);
        // Plain and ramp change linearly, so the two outer lines each way are enough. The cone
        // bends everywhere and peaks at (80, 80), so the lines through its tip must survive.
        size_t mostX, mostY;   // lines kept at most
        std::vector<float> mustKeep;  // lines (both ways) that must stay
    } cases[] = {
        {"plain", [](float, float) { return 0.5f; }, 2, 2, {}},
        {"ramp", [](float x, float y) { return 0.2f + x / 400.f + y / 800.f; }, 2, 2, {}},
        {"cone", [](float x, float y) { return 0.9f - std::hypot(x - 80.f, y - 80.f) / 1000.f; }, 12, 12, {80.f}},
    };
    for (const Case& c : cases) {
        // One colour per grid point, a row of xs at a time: the point at column i, row j is entry
        // j * 17 + i.
        std::vector<Color> fine;
        for (float y : ys)
            for (float x : xs) {
                const float v = c.at(x, y);
                fine.push_back({v, v, v, 1.f});
            }
        std::vector<float> keptX, keptY;
        UiPainter::ThinGrid(xs, ys, fine, 0.75f, keptX, keptY);
        EXPECT_LE(keptX.size(), c.mostX) << c.name;
        EXPECT_LE(keptY.size(), c.mostY) << c.name;
        // The outer lines must stay, or the thinned mesh would no longer span the veil.
        EXPECT_EQ(keptX.front(), 0.f);
        EXPECT_EQ(keptX.back(), 160.f);
        for (float line : c.mustKeep) {
            EXPECT_NE(std::find(keptX.begin(), keptX.end(), line), keptX.end()) << c.name;
            EXPECT_NE(std::find(keptY.begin(), keptY.end(), line), keptY.end()) << c.name;
        }
        // Every grid point of a kept cell, drawn as the mesh draws it, is within the tolerance.
        for (size_t j = 0; j + 1 < keptY.size(); ++j)
            for (size_t i = 0; i + 1 < keptX.size(); ++i) {
                const float x0 = keptX[i], x1 = keptX[i + 1], y0 = keptY[j], y1 = keptY[j + 1];
                const float tl = c.at(x0, y0), tr = c.at(x1, y0), br = c.at(x1, y1), bl = c.at(x0, y1);
                for (float y : ys)
                    for (float x : xs) {
                        if (x < x0 || x > x1 || y < y0 || y > y1) continue;
                        const float u = (x - x0) / (x1 - x0), v = (y - y0) / (y1 - y0);
                        // A cell is two triangles split from top left to bottom right. Where u >=
                        // v the point lies in the one with the top right corner, otherwise in the
                        // one with the bottom left. On the diagonal both forms give tl + u * (br -
                        // tl), so they meet without a step.
                        const float mesh = u >= v ? tl + u * (tr - tl) + v * (br - tr) : tl + v * (bl - tl) + u * (br - bl);
                        EXPECT_LE(std::fabs(mesh - c.at(x, y)) * 255.f, 0.75f + 1e-3f) << c.name << " at " << x << "," << y;
                    }
            }
    }
}

TEST(UiPainterFaces, ACardsFaceIsPlainColourAndItsPiecesFillTheCardOnce) {
    Log::SetQuiet(true);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(sdl, nullptr);
    {
        // The inner block ends the lives of these objects before the renderer they were built on
        // is destroyed; the surface it draws into goes last.
        TextureCache textures(sdl);
        FontCache fonts(sdl);
        DrawCounter counter;
        GeometryBatch batch(sdl);
        batch.SetCounter(&counter);
        UiPainter painter(textures, fonts, batch);
        Canvas canvas;
        canvas.SetScreenSize(640, 480);
        Image* card = canvas.AddChild<Image>("card");
        card->sprite = "menu/panel.svg";
        card->sizeDelta = {1000.f, 700.f};
        card->color = {0.9f, 0.95f, 1.f, 1.f};
        struct Drawn {
            int64_t pixels, blended;
            uint32_t middle;
        };
        // Draws one frame with faces on or off. Both runs share the painter and textures, so the
        // setting is the only thing changed between them. The batch must be submitted before the
        // pixels are read back, or the surface would lack this frame.
        auto draw = [&](bool faces) {
            painter.SetFacesAsColour(faces);
            textures.BeginFrame();
            painter.BeginFrame();
            batch.Begin();
            counter.BeginFrame(640, 480);
            batch.Clear({0, 0, 0, 255});
            painter.Prepare(canvas);
            painter.Draw(canvas);
            batch.Submit();
            std::vector<uint32_t> px(640 * 480);
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 640 * 4);
            // The listing names each draw's blending; a face is drawn without.
            const std::string list = batch.Describe();
            int64_t blended = 0;
            std::istringstream lines(list);
            // The pixel count is taken from the text after the last ']' and one space: a line
            // ending in "] 120" adds 120. This ties the test to the listing's format.
            for (std::string line; std::getline(lines, line);)
                if (line.find(" blend ") != std::string::npos) blended += std::stoll(line.substr(line.rfind(']') + 2));
            return Drawn{counter.frame().pixels, blended, px[240 * 640 + 320] & 0xFFFFFF};
        };
        const Drawn whole = draw(false), faced = draw(true);
        const float k = canvas.scale();
        EXPECT_NEAR(static_cast<double>(faced.pixels), 1000.0 * 700.0 * k * k, 4.0);  // every pixel once
        EXPECT_NEAR(static_cast<double>(faced.pixels), static_cast<double>(whole.pixels), 2.0);
        // Less than a third of the blended pixels may remain, while the total stays the same: the
        // face moved to unblended drawing and was not dropped.
        EXPECT_LT(faced.blended * 3, whole.blended);  // the frame alone reads the texture
        EXPECT_EQ(faced.middle, whole.middle);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(s);
}
