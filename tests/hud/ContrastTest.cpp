#include "support/GameFixture.h"
#include "hud/InGameUIManager.h"
#include "match/GameManager.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <string>
#include <vector>

// Every text of the match's screens reads against what is drawn behind it, by day and at night:
// at least 4.5:1 for texts and 3:1 for buttons against their backdrop. The backdrop is the floor
// with every shown picture drawn before the widget and under its centre laid over it, each by its
// tint and opacity (the interface's art is white, tinted). A text with a solid outline is seen
// against its own rim, so its rim must stand off the backdrop as well.
class ContrastTest : public GameFixture {
protected:
    struct Layer { const Widget* w; Color c; };
    std::vector<Layer> drawn_;  // shown pictures in drawing order

    static bool Backdrop(const Image& img) {
        // Pictures with their own colours (icons, cells, flags) are not backdrops of a text.
        const std::string& s = img.sprite;
        return s.rfind("icon_", 0) != 0 && s.rfind("Skin", 0) != 0 && s.rfind("flag_", 0) != 0 && !img.circle;
    }
    void Collect(const Widget& w) {
        if (!w.activeSelf()) return;
        if (auto* img = dynamic_cast<const Image*>(&w); img && img->color.a > 0.f && Backdrop(*img))
            drawn_.push_back({&w, img->color});
        else if (dynamic_cast<const Text*>(&w))
            drawn_.push_back({&w, {}});
        for (const auto& c : w.children()) Collect(*c);
    }
    static Color Over(Color top, Color below) {
        return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
                top.b * top.a + below.b * (1 - top.a), 1.f};
    }
    // The colour under the widget's centre, from the pictures drawn before it.
    Color Behind(const Widget& w, Color floor) {
        const Widget::Rect r = w.canvasRect();
        const Vector2 mid{r.x + r.w / 2, r.y + r.h / 2};
        Color c = floor;
        for (const Layer& l : drawn_) {
            if (l.w == &w) break;
            if (l.c.a <= 0.f) continue;
            if (!l.w->canvasRect().Contains(mid)) continue;
            c = Over(l.c, c);
        }
        return c;
    }
    // Every shown text and button under `root` that fails, as "name: ratio".
    std::vector<std::string> Failures(const Widget& root, Color floor) {
        drawn_.clear();
        Collect(*world->canvas);
        std::vector<std::string> bad;
        for (const Layer& l : drawn_) {
            if (!l.w->activeInHierarchy() || !Under(*l.w, root)) continue;
            if (auto* t = dynamic_cast<const Text*>(l.w)) {
                if (t->text.empty() || t->color.a <= 0.f) continue;
                const Color back = Behind(*t, floor);
                float ratio = Color::Contrast(Over(t->color, back), back);
                if (t->outlineWidth >= 2.f && t->outlineColor.a >= 0.5f) {
                    const Color rim = Over(t->outlineColor, back);
                    const float inRim = Color::Contrast(Over(t->color, rim), rim);
                    if (inRim > ratio && Color::Contrast(rim, back) >= 1.5f) ratio = inRim;
                }
                if (ratio < 4.5f) bad.push_back(t->name + " \"" + t->text + "\": " + std::to_string(ratio));
            } else if (auto* b = dynamic_cast<const Button*>(l.w)) {
                const Color back = Behind(*b, floor);
                const float ratio = Color::Contrast(Over(b->color, back), back);
                if (ratio < 3.f) bad.push_back(b->name + " (button): " + std::to_string(ratio));
            }
        }
        return bad;
    }
    static bool Under(const Widget& w, const Widget& root) {
        for (const Widget* p = &w; p; p = p->parent())
            if (p == &root) return true;
        return false;
    }
    void Dark(bool dark) {
        PlayerPrefs::SetInt("DarkMode", dark ? 1 : 0);
        gm().CheckDarkMode();
    }
    Color Floor() const { return world->gameManager->mainCamera->backgroundColor; }
    Widget& Named(const std::string& name) {
        Widget* w = W(name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
};

TEST_F(ContrastTest, ThePauseAndEndCardsReadByDayAndAtNight) {
    Build();
    StartMatch(GameMode::FFA);
    gm().isFreezeAI = true;
    Seconds(1);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        world->inGameUI->ClickPauseButton();
        Seconds(0.5);
        ASSERT_TRUE(Shown("exitPanel"));
        EXPECT_EQ(Failures(Named("exitPanel"), Floor()), std::vector<std::string>{});
        for (const char* hud : {"scoreText", "scoreCaption", "scoreBarBackgrounds/0", "scoreBarBackgrounds/5"})
            EXPECT_EQ(Failures(Named(hud), Floor()), std::vector<std::string>{}) << hud;
        world->inGameUI->ClickExitPanelAnswer(false);
    }
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Dark(dark);
        world->inGameUI->ShowPlayerStatisticPanel(120, 2, 75.f, 40, 90, 30, 3);
        Seconds(0.5);
        ASSERT_TRUE(Shown("playerStatisticPanel"));
        EXPECT_EQ(Failures(Named("playerStatisticPanel"), Floor()), std::vector<std::string>{});
    }
}
