#include <gtest/gtest.h>
#include "platform/FontCache.h"
#include "platform/Log.h"
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
struct FontCacheFixture : ::testing::Test {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    void SetUp() override {
        ASSERT_NE(sdl, nullptr);
        Log::SetQuiet(true);
        Log::Clear();
    }
    void TearDown() override {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        Log::SetQuiet(false);
    }
};
}  // namespace

TEST_F(FontCacheFixture, RendersUtf8OnceAndReusesIt) {
    FontCache fonts(sdl);
    for (const char* text : {"Gleam", "Привет, мир", "İğdır Şişli çığ", "Ελληνικά"}) {
        const auto& l = fonts.Get(text, "", 32);
        ASSERT_NE(l.fill, nullptr) << text;
        EXPECT_GT(l.w, 32) << text;
        EXPECT_GT(l.h, 20) << text;
        int64_t renders = fonts.renderCount();
        fonts.BeginFrame();
        EXPECT_EQ(fonts.Get(text, "", 32).fill, l.fill);
        EXPECT_EQ(fonts.renderCount(), renders);
    }
    EXPECT_EQ(Log::Captured(), "");
}

TEST_F(FontCacheFixture, OutlineLayerWrapsTheFill) {
    FontCache fonts(sdl);
    const auto& l = fonts.Get("Bot 12", "", 40, 3);
    ASSERT_NE(l.fill, nullptr);
    ASSERT_NE(l.outline, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(l.outline, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, l.w + 6);
    EXPECT_EQ(h, l.h + 6);
    EXPECT_EQ(fonts.Get("Bot 12", "", 40).outline, nullptr);
}

TEST_F(FontCacheFixture, LongLinesWrapToTheWidth) {
    FontCache fonts(sdl);
    const std::string text = "A rather long sentence that cannot fit on one narrow line";
    const auto& one = fonts.Get(text, "", 24);
    int oneW = one.w, oneH = one.h;
    const auto& wrapped = fonts.Get(text, "", 24, 0, 200);
    ASSERT_NE(wrapped.fill, nullptr);
    EXPECT_LE(wrapped.w, 200);
    EXPECT_GE(wrapped.h, oneH * 3);
    EXPECT_GT(oneW, 200);
    const auto& lines = fonts.Get("one\ntwo", "", 24);
    EXPECT_GE(lines.h, oneH * 2);
    // One word wider than its box overflows on one line rather than breaking into letters.
    const auto& word = fonts.Get("1234567", "", 24);
    int wordW = word.w, wordH = word.h;
    const auto& narrow = fonts.Get("1234567", "", 24, 0, 20);
    EXPECT_EQ(narrow.h, wordH);
    EXPECT_EQ(narrow.w, wordW);
    const auto& two = fonts.Get("1234567 1234567", "", 24, 2, 30);
    EXPECT_GE(two.w, wordW);
    EXPECT_LT(two.h, wordH * 3);
}

TEST_F(FontCacheFixture, BadFontsFallBackAndBadInputDrawsNothing) {
    FontCache fonts(sdl);
    for (int i = 0; i < 3; ++i) EXPECT_NE(fonts.Get("Nick", "/no/such/font.ttf", 30).fill, nullptr);
    EXPECT_NE(fonts.Get("Nick", "data/not-a-font.ttf", 30).fill, nullptr);
    const std::string junk = ::testing::TempDir() + "gleamio_junk_font.ttf";
    std::ofstream(junk) << "this is not a font file";
    for (int i = 0; i < 3; ++i) EXPECT_NE(fonts.Get("Nick", junk, 30 + i).fill, nullptr);
    EXPECT_EQ(Log::Captured().find(junk), Log::Captured().rfind(junk)) << Log::Captured();
    EXPECT_NE(Log::Captured().find(junk), std::string::npos);
    std::remove(junk.c_str());
    const std::string& log = Log::Captured();
    EXPECT_EQ(log.find("/no/such/font.ttf"), log.rfind("/no/such/font.ttf")) << log;
    EXPECT_NE(log.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_EQ(fonts.Get("", "", 30).fill, nullptr);
    EXPECT_EQ(fonts.Get("x", "", 0).fill, nullptr);
    // Broken UTF-8 and an absurd length still give a bounded label, never a crash.
    EXPECT_NE(fonts.Get("ok \xC3\x28 \xFF\xFE end", "", 30).fill, nullptr);
    const auto& huge = fonts.Get(std::string(100000, 'W'), "", 20);
    if (huge.fill) {
        EXPECT_LT(huge.w, 20 * static_cast<int>(FontCache::kMaxTextBytes));
    }
}

TEST_F(FontCacheFixture, LabelCacheIsBoundedByBytesAndRendersAnEvictedLabelAgain) {
    FontCache fonts(sdl);
    const size_t budget = 64u << 10;
    fonts.SetBudget(budget);
    const FontCache::Label first = fonts.Get("Score 0", "", 20);
    ASSERT_NE(first.fill, nullptr);
    // What one label costs: its pixels and a small record.
    EXPECT_GE(fonts.bytes(), static_cast<size_t>(first.w) * first.h * 4);
    for (int i = 1; i < 40; ++i) {
        fonts.BeginFrame();
        EXPECT_NE(fonts.Get("Score " + std::to_string(i), "", 20).fill, nullptr);
        EXPECT_LE(fonts.bytes(), budget);
    }
    EXPECT_LT(fonts.labelCount(), 40u);
    // The first score went long ago; asked again, it is rendered afresh, the same size.
    const int64_t renders = fonts.renderCount();
    fonts.BeginFrame();
    const FontCache::Label& again = fonts.Get("Score 0", "", 20);
    ASSERT_NE(again.fill, nullptr);
    EXPECT_EQ(fonts.renderCount(), renders + 1);
    EXPECT_EQ(again.w, first.w);
    EXPECT_EQ(again.h, first.h);
    // Labels of the frame under way stay, even past the budget: their textures may be drawn yet.
    fonts.BeginFrame();
    std::vector<SDL_Texture*> frame;
    for (int i = 100; i < 140; ++i) frame.push_back(fonts.Get("Score " + std::to_string(i), "", 20).fill);
    EXPECT_GT(fonts.bytes(), budget);
    const int64_t drawn = fonts.renderCount();
    for (int i = 100; i < 140; ++i) EXPECT_EQ(fonts.Get("Score " + std::to_string(i), "", 20).fill, frame[i - 100]);
    EXPECT_EQ(fonts.renderCount(), drawn);
}

TEST_F(FontCacheFixture, OpenFontsAreBoundedByBytesAndAClosedOneDrawsTheSameAgain) {
    FontCache fonts(sdl);
    const FontCache::Label small = fonts.Get("Gleam", "", 24, 2);
    ASSERT_NE(small.fill, nullptr);
    const int w = small.w, h = small.h;
    // A label growing through every world size, one size a frame: fonts of sizes left behind close.
    for (int px = 24; px <= FontCache::kMaxPixels; px += 8) {
        fonts.BeginFrame();
        ASSERT_NE(fonts.Get("Gleam", "", px, px / 12).fill, nullptr) << px;
        // Within budget, or only the fill and outline fonts this frame opened.
        const size_t frameFonts = 2 * (FontCache::kFaceBytes + static_cast<size_t>(px) * px * FontCache::kGlyphsCounted);
        EXPECT_LE(fonts.faceBytes(), std::max(FontCache::kFaceBudgetBytes, frameFonts)) << px;
    }
    EXPECT_LT(fonts.faceCount(), 20u);
    // The 24 px font was closed long ago; a new text at that size opens it again and matches.
    fonts.BeginFrame();
    const FontCache::Label& again = fonts.Get("Gleam!", "", 24, 2);
    ASSERT_NE(again.fill, nullptr);
    EXPECT_GT(again.w, w);
    EXPECT_EQ(again.h, h);
    EXPECT_EQ(fonts.Get("Gleam", "", 24, 2).w, w);
}

TEST_F(FontCacheFixture, FamiliesAreFoundByNameAndAMissingOneFallsBackWithOneLogLine) {
    // The default font, and the file each kind of font value names (setup installs these fonts).
    EXPECT_EQ(std::filesystem::path(FontCache::DefaultFontPath()).filename(), "NotoSans-Bold.ttf");
    const std::string dejavu = FontCache::FontFile("DejaVu Sans:bold");
    struct Case { const char* font; const char* file; };
    const Case cases[] = {
        {"", "NotoSans-Bold.ttf"},
        {"Comfortaa:bold", "Comfortaa-Bold.ttf"},
        {"comfortaa:bold", "Comfortaa-Bold.ttf"},  // family names match without regard to case
        {"DejaVu Sans:bold", "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans", "DejaVuSans.ttf"},
        {"Cantarell:extrabold", "Cantarell-ExtraBold.otf"},
        {"Gleamio No Such Family:bold", ""},  // fontconfig would offer a substitute: not this family
        {":bold", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::path(FontCache::FontFile(c.font)).filename().string(), c.file) << c.font;
    // A family installed as web fonts too draws from its TrueType or OpenType files.
    const std::string ext = std::filesystem::path(FontCache::FontFile("Fantasque Sans Mono:bold")).extension().string();
    EXPECT_TRUE(ext == ".ttf" || ext == ".otf") << ext;

    FontCache fonts(sdl);
    const int defaultW = fonts.Get("Gleam Nick", "", 30).w;
    // A family draws with its own face; a font file named by its path still works.
    EXPECT_NE(fonts.Get("Gleam Nick", "Comfortaa:bold", 30).w, defaultW);
    EXPECT_EQ(fonts.Get("Gleam Nick", dejavu, 30).w, fonts.Get("Gleam Nick", "DejaVu Sans:bold", 30).w);
    EXPECT_NE(fonts.Get("Gleam Nick", dejavu, 30).w, defaultW);
    EXPECT_EQ(Log::Captured(), "");
    // A missing family draws with the default font and is logged once, whatever the sizes.
    for (int px : {30, 31, 32, 30}) {
        fonts.BeginFrame();
        const auto& l = fonts.Get("Gleam Nick", "Gleamio No Such Family:bold", px);
        ASSERT_NE(l.fill, nullptr);
        if (px == 30) {
            EXPECT_EQ(l.w, defaultW);
        }
    }
    const std::string& log = Log::Captured();
    EXPECT_NE(log.find("Gleamio No Such Family"), std::string::npos) << log;
    EXPECT_EQ(log.find("Gleamio No Such Family"), log.rfind("Gleamio No Such Family")) << log;
}

namespace {
// Labels drawn onto a picture of our own, to see where their glyphs land.
struct LabelPicture {
    static constexpr int W = 640, H = 480;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    FontCache fonts{sdl};
    ~LabelPicture() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // Draws the label white on black at the top left; its size.
    SDL_Point Draw(const std::string& text, const std::string& font, int px, int wrap = 0,
                   FontCache::Align align = FontCache::Align::Center) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        const auto& l = fonts.Get(text, font, px, 0, wrap, align);
        if (!l.fill) return {0, 0};
        SDL_Rect d{0, 0, l.w, l.h};
        SDL_RenderCopy(sdl, l.fill, nullptr, &d);
        return {l.w, l.h};
    }
    bool Lit(int x, int y) const {
        uint32_t v = static_cast<const uint32_t*>(surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + x];
        return ((v >> 8) & 255) > 128;
    }
    // The lowest lit row in columns [x0, x1) of rows [y0, y1); -1 when nothing is lit.
    int Bottom(int x0, int x1, int y0 = 0, int y1 = H) const {
        for (int y = y1 - 1; y >= y0; --y)
            for (int x = x0; x < x1; ++x)
                if (Lit(x, y)) return y;
        return -1;
    }
    // The first lit column in rows [y0, y1); -1 when nothing is lit.
    int Left(int y0, int y1) const {
        for (int x = 0; x < W; ++x)
            for (int y = y0; y < y1; ++y)
                if (Lit(x, y)) return x;
        return -1;
    }
};
}  // namespace

TEST_F(FontCacheFixture, MixedScriptsDrawEveryCharacterFromTheFirstFontOfTheChainThatHasIt) {
    // The CJK font is found by family too (setup installs it).
    EXPECT_EQ(std::filesystem::path(FontCache::CjkFont().file).filename(), "NotoSansCJK-Bold.ttc");
    FontCache fonts(sdl);
    const std::string mixed = "Zoë 日本 Привет";
    for (const char* font : {"", "Comfortaa:bold", "DejaVu Sans", "Gleamio No Such Family"}) {
        EXPECT_EQ(fonts.MissingGlyphs(mixed, font), 0) << font;
        EXPECT_EQ(fonts.MissingGlyphs("생존자：12 İğ ΑΩ", font), 0) << font;
    }
    // What no font has is counted: an unassigned and a private-use code point; breaks are not.
    EXPECT_EQ(fonts.MissingGlyphs("a\u0378b\U0010FFFD\n", ""), 2);
    Log::Clear();  // the missing family's one line

    // Two ideographs are a full em each (the default font alone would draw two narrower boxes).
    const int px = 40;
    const int latin = fonts.Get("Zoë  Привет", "", px).w;
    const auto& l = fonts.Get(mixed, "", px, 2);
    ASSERT_NE(l.fill, nullptr);
    EXPECT_GE(l.w - latin, 2 * px * 9 / 10);
    ASSERT_NE(l.outline, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(l.outline, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, l.w + 4);
    EXPECT_EQ(h, l.h + 4);
    EXPECT_EQ(Log::Captured(), "");
    // A burst of sizes fills the set of open fonts, which then starts over while the next mixed
    // text is being split into runs: it still draws whole.
    const int wide = fonts.Get(mixed, "", 100).w;
    FontCache burst(sdl);
    for (int size = 1; size <= 95; ++size) burst.Get("x", "", size);
    const auto& after = burst.Get(mixed, "", 100);
    ASSERT_NE(after.fill, nullptr);
    EXPECT_EQ(after.w, wide);
}

TEST(FontCacheRuns, RunsOfDifferentFontsShareOneBaselineWrapAndAlign) {
    Log::SetQuiet(true);
    LabelPicture pic;
    ASSERT_NE(pic.sdl, nullptr);
    // Comfortaa rises far less above its baseline than the CJK font: without a shared baseline
    // its H would sit a sixth of an em higher than the ideograph beside it.
    const int px = 48;
    const int hW = pic.Draw("H", "Comfortaa:bold", px).x;
    const SDL_Point size = pic.Draw("H日H", "Comfortaa:bold", px);
    ASSERT_GT(size.x, 2 * hW + px * 9 / 10);
    const int first = pic.Bottom(0, hW), ideograph = pic.Bottom(hW + 2, hW + px - 2), last = pic.Bottom(size.x - hW, size.x);
    ASSERT_GT(first, 0);
    EXPECT_EQ(first, last);
    EXPECT_NEAR(ideograph, first, px / 8);  // an ideograph reaches a little below the baseline

    // A mixed text too wide for its box breaks between words and aligns each line.
    const std::string text = "Zoë 日本 Привет 日本語 Zoë";
    const int one = pic.Draw(text, "", px).y;
    const SDL_Point left = pic.Draw(text, "", px, 300, FontCache::Align::Left);
    EXPECT_LE(left.x, 300);
    EXPECT_GE(left.y, 3 * one - 3);
    const int leftStart = pic.Left(one, 2 * one);  // "Привет", the shortest line
    const SDL_Point right = pic.Draw(text, "", px, 300, FontCache::Align::Right);
    EXPECT_EQ(right.x, left.x);
    const int rightStart = pic.Left(one, 2 * one);
    EXPECT_GT(rightStart, leftStart + px) << leftStart << " " << rightStart;
    Log::SetQuiet(false);
}

TEST_F(FontCacheFixture, EveryBotNicknameDrawsWithoutBoxes) {
    std::ifstream in(std::string(GLEAMIO_SOURCE_DIR) + "/data/nicknames.txt");
    ASSERT_TRUE(in);
    FontCache fonts(sdl);
    int names = 0;
    for (std::string name; std::getline(in, name); ++names) EXPECT_EQ(fonts.MissingGlyphs(name, ""), 0) << name;
    EXPECT_GT(names, 100);
}

TEST_F(FontCacheFixture, TrimmedLabelsHoldOnlyTheirInkAndDrawTheSame) {
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 320, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(big);
    ASSERT_NE(r, nullptr);
    FontCache fonts(r);
    auto size = [](SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return std::make_pair(w, h);
    };
    auto pixels = [&] {
        std::vector<uint32_t> px(320 * 120);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 320 * 4);
        return px;
    };
    auto copy = [&](SDL_Texture* t, int x, int y, SDL_Color c) {
        const auto [w, h] = size(t);
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        const SDL_Rect to{x, y, w, h};
        SDL_RenderCopy(r, t, nullptr, &to);
    };
    const SDL_Color outline{20, 30, 90, 255}, fill{250, 210, 40, 255};
    // One font's text, a text put together from runs of two scripts, and a paragraph.
    for (const char* text : {"Gleam.io", "Gleam 日本", "two\nlines"}) {
        const FontCache::Label& whole = fonts.Get(text, "", 40, 3);
        const FontCache::Label& cut = fonts.Get(text, "", 40, 3, 0, FontCache::Align::Center, true);
        ASSERT_NE(cut.fill, nullptr) << text;
        ASSERT_NE(cut.fill, whole.fill) << text;
        EXPECT_EQ(cut.w, whole.w);
        EXPECT_EQ(cut.h, whole.h);
        for (auto [tex, ink, w, h] : {std::tuple{cut.fill, cut.fillInk, cut.w, cut.h},
                                      std::tuple{cut.outline, cut.outlineInk, cut.w + 6, cut.h + 6}}) {
            EXPECT_EQ(size(tex), std::make_pair(ink.w, ink.h)) << text;
            EXPECT_GE(ink.x, 0);
            EXPECT_GE(ink.y, 0);
            EXPECT_LE(ink.x + ink.w, w);
            EXPECT_LE(ink.y + ink.h, h);
            EXPECT_LT(ink.w * ink.h, w * h) << text;  // a line's box has room above and below its ink
        }
        // Drawn where their ink lies, the trimmed layers make the whole label's picture.
        SDL_SetRenderDrawColor(r, 200, 220, 240, 255);
        SDL_RenderClear(r);
        copy(whole.outline, 5, 5, outline);
        copy(whole.fill, 8, 8, fill);
        const std::vector<uint32_t> expected = pixels();
        SDL_RenderClear(r);
        copy(cut.outline, 5 + cut.outlineInk.x, 5 + cut.outlineInk.y, outline);
        copy(cut.fill, 8 + cut.fillInk.x, 8 + cut.fillInk.y, fill);
        EXPECT_EQ(pixels(), expected) << text;
        // Both layers in their colours as one texture: the same picture within a level or two.
        const auto argb = [](SDL_Color c) { return 0xFF000000u | c.r << 16 | c.g << 8 | c.b; };
        const FontCache::Label& both =
            fonts.Get(text, "", 40, 3, 0, FontCache::Align::Center, true, argb(fill), argb(outline));
        ASSERT_TRUE(both.composed) << text;
        EXPECT_EQ(both.outline, nullptr);
        EXPECT_EQ(both.w, whole.w);
        SDL_RenderClear(r);
        copy(both.fill, 5 + both.fillInk.x, 5 + both.fillInk.y, {255, 255, 255, 255});
        const std::vector<uint32_t> composed = pixels();
        int worst = 0;
        for (size_t i = 0; i < composed.size(); ++i)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((composed[i] >> shift) & 255) - static_cast<int>((expected[i] >> shift) & 255)));
        EXPECT_LE(worst, 2) << text;
    }
    // A see-through colour keeps the two layers (a fading text fades each of them).
    EXPECT_FALSE(fonts.Get("Gleam", "", 40, 3, 0, FontCache::Align::Center, true, 0x80FFFFFFu, 0xFF000000u).composed);
    // A text of spaces has no ink to draw.
    EXPECT_EQ(fonts.Get("   ", "", 40, 0, 0, FontCache::Align::Center, true).fillInk.w, 0);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(big);
}
