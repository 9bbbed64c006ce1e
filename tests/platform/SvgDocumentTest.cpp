#include <gtest/gtest.h>
#include "platform/SvgDocument.h"
#include <SDL.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kRoot = "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256' viewBox='0 0 256 256'>";
std::string Art(const std::string& body) { return kRoot + body + "</svg>"; }
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
    uint32_t p;
    std::memcpy(&p, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
    return p;
}
}  // namespace

// The forms the art is drawn with pass; each thing the renderer could spend unbounded time or
// memory on, that reaches another decoder or file, or that could hide a number from the check,
// is refused for its reason before the parser sees the text.
TEST(SvgDocumentCheck, AdmitsPlainArtAndRefusesWhatCouldRunAway) {
    struct Case {
        std::string text;
        const char* refusal;  // "" = admitted
    };
    const Case cases[] = {
        {Art("<defs><radialGradient id='g' cx='128' cy='128' r='121' gradientUnits='userSpaceOnUse'>"
             "<stop offset='0' stop-color='#fff'/></radialGradient></defs>"
             "<circle cx='128' cy='128' r='121' fill='url(#g)' stroke='#a3a3a3' stroke-width='10' stroke-linejoin='round'/>"),
         ""},
        {Art("<g transform='translate(-20.7 -10.7) scale(1.15)'><path d='M10-5l20 .5a4 4 0 01 8 8Z' fill-opacity='.5'/></g>"), ""},
        {"<?xml version='1.0'?>\n<!-- a comment may hold > and <g> -->\n" + Art("<rect width='5' height='5'/>") + "\n<!-- -->\n", ""},
        // Work without bound in the renderer: enormous round-joined strokes, directly or through
        // transforms or a tiny viewBox, and dashes.
        {Art("<path d='M10 10 L200 200' stroke='#000' stroke-width='1e13' stroke-linejoin='round'/>"), "its stroke-width reaches 1e+13"},
        {Art("<g transform='scale(1e6)'><path d='M0 0 L1 1' stroke-width='10'/></g>"), "too far"},
        {Art("<g transform='matrix(1e5 0 0 1e5 0 0)'><rect width='1' height='1'/></g>"), "too far"},
        {Art("<g transform='rotate(30) skewX(89.99999)'><rect width='1' height='1'/></g>"), "too far"},
        {Art(Repeat("<g transform='scale(4)'>", 12) + "<rect width='1' height='1'/>" + Repeat("</g>", 12)), "too far"},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 0.001 0.001'><rect width='1' height='1'/></svg>", "too far"},
        {Art("<path d='M0 0 L1e400 0'/>"), "its d reaches inf"},
        {Art("<path d='M0 0 L9 9' stroke='#000' stroke-dasharray='0.1'/>"), "attribute 'stroke-dasharray'"},
        {Art("<path d='M0 0 L9 9' style='stroke-width:1e14'/>"), "attribute 'style'"},
        {Art("<filter id='f'><feMorphology radius='1000'/></filter>"), "it has a <filter> element"},
        {Art("<text>words need fonts</text>"), "it has a <text> element"},
        {Art(Repeat("<g/>", SvgDocument::kMaxElements)), "more than 512 elements"},
        {Art(Repeat("<g>", SvgDocument::kMaxDepth) + Repeat("</g>", SvgDocument::kMaxDepth)), "nested more than 16 deep"},
        {Art(Repeat("<path d='M0 0 L1 1'/>", 4000)), "bytes; at most 65536"},
        // Other decoders and files.
        {Art("<image href='data:image/png;base64,iVBORw0KGgo='/>"), "it has a <image> element"},
        {Art("<use href='other.svg#a'/>"), "it has a <use> element"},
        {"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='5' height='5'/>",
         "attribute 'xmlns:xlink'"},
        {"<!DOCTYPE svg [<!ENTITY big 'xxxxxxxx'>]>" + Art(""), "no <svg> element at its root"},
        {Art("<?xml-stylesheet href='a.css'?>"), "declaration, CDATA or processing instruction"},
        {Art("<![CDATA[ x ]]>"), "declaration, CDATA or processing instruction"},
        // Numbers the check would not read as the parser does.
        {Art("<rect width='&#49;e9' height='1'/>"), "holds '<' or '&'"},
        {Art("<rect width='10in' height='1'/>"), "the width of <rect> is not plain numbers"},
        {Art("<rect width='50%' height='1'/>"), "the width of <rect> is not plain numbers"},
        {Art("<path d='M0 0 L0x1p9 0'/>"), "the d of <path> is not plain numbers"},
        {Art("<g transform='scale(2) zoom(9)'/>"), "the transform of <g> is not plain numbers"},
        // Markup that is not well formed, so the elements read here may not be the parser's.
        {Art("<g><rect/></svg>"), "</svg> where <g> is open"},
        {kRoot + "<g>", "its <g> is never closed"},
        {Art("") + "<rect/>", "a second element at its root"},
        {Art("") + "tail", "text after the <svg> element"},
        {Art("<rect width='1'height='1'/>"), "a malformed attribute in <rect>"},
        {Art("<rect width=1/>"), "an unquoted attribute in <rect>"},
        {Art("<rect width='1' / >"), "a '/' inside <rect>"},
        {Art("<!-- never ends"), "it ends inside a comment"},
        {kRoot + "<rect width='1", "it ends inside a tag"},
    };
    for (const Case& c : cases) {
        double w = 0, h = 0;
        std::string why;
        const bool admitted = SvgDocument::Check(c.text, 4096, w, h, why);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(admitted) << c.text << ": " << why;
            EXPECT_EQ(w, 256);
            EXPECT_EQ(h, 256);
        } else {
            EXPECT_FALSE(admitted) << c.text;
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.text.substr(0, 200) << "\n  refused as: " << why;
        }
    }
}

// Every picture the game ships is plain art and draws: new art that needs more than the check
// admits shows here first.
TEST(SvgDocumentCheck, AdmitsAllTheShippedArt) {
    namespace fs = std::filesystem;
    int n = 0;
    for (const char* folder : {"assets", "dist"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(GLEAMIO_SOURCE_DIR) / folder)) {
            if (e.path().extension() != ".svg") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string why;
            auto doc = SvgDocument::Parse(text.str(), 4096, why);
            ASSERT_NE(doc, nullptr) << e.path() << ": " << why;
            SDL_Surface* s = doc->Render(64, why);
            EXPECT_NE(s, nullptr) << e.path() << ": " << why;
            SDL_FreeSurface(s);
            ++n;
        }
    EXPECT_GE(n, 90);
}

// What the check admits may still be refused by the parser: the document is then not made, and
// with the leak checker on, nothing of the parser's stays behind.
TEST(SvgDocumentParse, TextTheParserRefusesMakesNoDocument) {
    for (const std::string& text : {Art("<rect width='1' width='2'/>"), Art("<rect fill='#fff'>\xff\xfe</rect>")}) {
        std::string why;
        EXPECT_EQ(SvgDocument::Parse(text, 4096, why), nullptr) << text;
        EXPECT_NE(why.find("not a valid SVG ("), std::string::npos) << why;
    }
}

// The picture fills the square as far as its shape allows, from its viewBox or, without one,
// from its width and height; colours come out with straight alpha, as textures blend them.
TEST(SvgDocumentRender, FitsTheSquareKeepingItsShapeWithStraightAlpha) {
    struct Case {
        std::string text;
        int pixels, w, h;
        uint32_t inside, outside;  // ARGB at (1, 1) and at the far corner
    };
    const Case cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'><rect width='10' height='10' fill='#00ff00'/></svg>",
         40, 40, 20, 0xFF00FF00u, 0u},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='#ff0000' "
         "fill-opacity='0.5'/></svg>",
         40, 40, 40, 0x80FF0000u, 0x80FF0000u},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='30' height='60' viewBox='0 0 3 6'><rect y='3' width='3' height='3' "
         "fill='#0000ff'/></svg>",
         100, 50, 100, 0u, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        std::string why;
        auto doc = SvgDocument::Parse(c.text, 4096, why);
        ASSERT_NE(doc, nullptr) << why;
        SDL_Surface* s = doc->Render(c.pixels, why);
        ASSERT_NE(s, nullptr) << why;
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(s->w, c.w) << c.text;
        EXPECT_EQ(s->h, c.h) << c.text;
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 2) return false;
            return true;
        };
        EXPECT_TRUE(near(PixelAt(s, 1, 1), c.inside)) << std::hex << PixelAt(s, 1, 1) << " " << c.text;
        EXPECT_TRUE(near(PixelAt(s, s->w - 2, s->h - 2), c.outside)) << std::hex << PixelAt(s, s->w - 2, s->h - 2) << " " << c.text;
        SDL_FreeSurface(s);
    }
    std::string why;
    auto doc = SvgDocument::Parse(cases[0].text, 4096, why);
    ASSERT_NE(doc, nullptr);
    for (int pixels : {0, -1, SvgDocument::kMaxRenderPixels + 1}) {
        EXPECT_EQ(doc->Render(pixels, why), nullptr) << pixels;
        EXPECT_NE(why.find("cannot be drawn"), std::string::npos) << why;
    }
}
