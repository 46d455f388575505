// Remembered quads: a widget drawn again after a change draws exactly what the same
// widget drawn for the first time draws. Each case changes one input of a small panel
// (a button's box with a sliced image, a label with an outline and a shadow, a fill
// bar) after a first frame; a twin panel built afterwards and changed the same way
// has never drawn, so its quads are the fresh emission to compare with. A canvas
// that noted no change gives its kept quads without a walk: each change goes through
// a setter that notes it, or the drawn panel would show the stale frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEffects.h"
#include "engine/ui/UiSystem.h"

using namespace dl;

namespace {

// Compares two identically built panels, one drawn before a change and one that was not, and
// expects equal quads. The pointers kept here let one change function act on either panel. After
// the change both are drawn in one frame, so the quads split into two equal halves that are
// compared pair by pair. The world owns the objects; a test destroys its panels when a later frame
// must not contain them.
struct Panel {
    SceneObject* canvas = nullptr;
    SceneObject* box = nullptr;
    CanvasGroup* group = nullptr;
    Image* frame = nullptr;
    Text* label = nullptr;
    Outline* outline = nullptr;
    Shadow* shadow = nullptr;
    Image* bar = nullptr;
};

// Floats are compared exactly, since the same inputs must give the same results whether remembered
// or computed anew. Textures are compared by address, so both panels have to draw from the same
// texture objects.
bool SameQuad(const ScreenQuad& a, const ScreenQuad& b) {
    return a.rect == b.rect && a.texture == b.texture && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a && a.uv == b.uv && a.clip == b.clip &&
           a.rotation == b.rotation && a.radialFill == b.radialFill && a.fillStart == b.fillStart &&
           a.fillClockwise == b.fillClockwise;
}

class DrawMemoScene : public uitest::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing font gives this
        // one message and not a string of quad mismatches.
        ASSERT_TRUE(Font::Get("DejaVuSans")) << "fonts-dejavu-core is needed for the text tests";
    }

    // Uses fixed values throughout, so that two calls give panels which differ in nothing but
    // their history.
    Panel MakePanel() {
        Panel p;
        p.canvas = MakeCanvas(600);  // scales with the screen
        p.box = MakeWidget(p.canvas, "Box", {10, 20}, {300, 120});
        p.group = p.box->AddComponent<CanvasGroup>();
        p.frame = p.box->AddComponent<Image>();
        p.frame->SetTexture(panelTexture);
        p.frame->type = ImageType::Sliced;
        p.frame->sliceBorder = 6;
        SceneObject* label = MakeWidget(p.box, "Label", {0, 20}, {280, 50});
        p.label = label->AddComponent<Text>();
        p.label->SetText("COINS 120");
        p.label->fontSize = 24;
        p.label->alignment = TextAlignment::MiddleCenter;
        p.outline = label->AddComponent<Outline>();
        p.shadow = label->AddComponent<Shadow>();
        SceneObject* bar = MakeWidget(p.box, "Bar", {0, -30}, {260, 16});
        p.bar = bar->AddComponent<Image>();
        p.bar->type = ImageType::Filled;
        // Half full on purpose: on a full bar a new origin would cut nothing away and its case
        // could not tell old quads from new ones.
        p.bar->fillAmount = 0.5f;
        return p;
    }

public:
    // Public because the cases reach the textures through a DrawMemoScene reference, which
    // protected access from the derived test class would not allow. Sharing one texture between
    // panels also keeps the address comparison in SameQuad valid.
    std::shared_ptr<Texture> panelTexture = std::make_shared<Texture>(24, 24, Rgba32{200, 220, 255, 255});
    // Its size differs from panelTexture, so a swap changes the uv of the slices too: a border of
    // 6 texels is 0.25 of a width of 24 but 0.15 of a width of 40.
    std::shared_ptr<Texture> otherTexture = std::make_shared<Texture>(40, 16, Rgba32{255, 200, 0, 255});
};

TEST_F(DrawMemoScene, AChangedWidgetDrawsWhatAFreshOneDraws) {
    struct Case {
        const char* change;
        std::function<void(Panel&, DrawMemoScene&)> apply;
    };
    const Case cases[] = {
        {"nothing", [](Panel&, DrawMemoScene&) {}},
        {"one more character", [](Panel& p, DrawMemoScene&) { p.label->SetText("COINS 1200"); }},
        {"text colour", [](Panel& p, DrawMemoScene&) { p.label->SetColor({1, 0.8f, 0, 1}); }},
        {"font size", [](Panel& p, DrawMemoScene&) { p.label->SetFontSize(30); }},
        {"alignment", [](Panel& p, DrawMemoScene&) { p.label->SetAlignment(TextAlignment::LowerRight); }},
        {"group fades", [](Panel& p, DrawMemoScene&) { p.group->SetAlpha(0.4f); }},
        {"button tint", [](Panel& p, DrawMemoScene&) { p.frame->SetTint({0.7f, 0.7f, 0.7f, 1}); }},
        {"box moved", [](Panel& p, DrawMemoScene&) { p.box->GetComponent<UiRect>()->SetAnchoredPosition({40, -15}); }},
        {"box grown", [](Panel& p, DrawMemoScene&) { p.box->GetComponent<UiRect>()->SetSizeDelta({340, 150}); }},
        {"box scaled", [](Panel& p, DrawMemoScene&) { p.box->transform.SetLocalScale({1.2f, 1.2f, 1}); }},
        {"box turned", [](Panel& p, DrawMemoScene&) { p.box->transform.SetLocalEulerAngles({0, 0, 15}); }},
        {"canvas moved",
         [](Panel& p, DrawMemoScene&) {
             Vec3 at = p.canvas->transform.LocalPosition();
             p.canvas->transform.SetLocalPosition({at.x + 5, at.y, at.z});
         }},
        {"outline wider", [](Panel& p, DrawMemoScene&) { p.outline->SetEffectDistance({2, -2}); }},
        {"outline off", [](Panel& p, DrawMemoScene&) { p.outline->SetEnabled(false); }},
        {"shadow colour", [](Panel& p, DrawMemoScene&) { p.shadow->SetEffectColor({0.2f, 0, 0.4f, 0.8f}); }},
        {"shadow keeps its own alpha", [](Panel& p, DrawMemoScene&) { p.shadow->SetUseGraphicAlpha(false); p.group->SetAlpha(0.5f); }},
        {"bar fills", [](Panel& p, DrawMemoScene&) { p.bar->SetFillAmount(0.75f); }},
        {"bar from the right", [](Panel& p, DrawMemoScene&) { p.bar->SetFill(p.bar->fillMethod, 1, p.bar->fillClockwise); }},
        {"bar goes radial", [](Panel& p, DrawMemoScene&) { p.bar->SetFill(FillMethod::Radial360, p.bar->fillOrigin, p.bar->fillClockwise); }},
        {"new texture", [](Panel& p, DrawMemoScene& s) { p.frame->SetTexture(s.otherTexture); }},
                {"slices", [](Panel& p, DrawMemoScene&) { p.frame->SetSlicing(10, p.frame->sliceScale); }},
        {"slice scale", [](Panel& p, DrawMemoScene&) { p.frame->SetSlicing(p.frame->sliceBorder, 2); }},
        {"no longer sliced", [](Panel& p, DrawMemoScene&) { p.frame->SetType(ImageType::Simple); }},
        {"aspect kept", [](Panel& p, DrawMemoScene& s) { p.frame->SetTexture(s.otherTexture); p.frame->SetPreserveAspect(true); }},
        {"hidden graphic", [](Panel& p, DrawMemoScene&) { p.frame->SetShown(false); }},
        {"label switched off", [](Panel& p, DrawMemoScene&) { p.label->Object().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Panel drawn = MakePanel();
        DrawFrame();
        DrawFrame();  // the second frame replays what the first remembered
        c.apply(drawn, *this);
        Panel fresh = MakePanel();
        c.apply(fresh, *this);
        const auto& q = DrawFrame();
        ASSERT_EQ(q.size() % 2, 0u);
        const std::size_t half = q.size() / 2;
        ASSERT_GT(half, 0u);
        for (std::size_t i = 0; i < half; ++i) EXPECT_TRUE(SameQuad(q[i], q[half + i])) << "quad " << i;
        EXPECT_EQ(UiSystem::Get().StaleKeptDraws(), 0) << "checking builds walk every canvas and count stale ones";
        world.Destroy(drawn.canvas);
        world.Destroy(fresh.canvas);
    }
}

TEST_F(DrawMemoScene, AnUnchangedCanvasIsNotWalkedAndACheckCatchesAFieldWrittenDirectly) {
    UiSystem& ui = UiSystem::Get();
    ui.SetCheckKeptDraws(false);
    Panel p = MakePanel();
    DrawFrame();  // the first layout places the widgets' transforms: drawn once more
    const auto drawn = DrawFrame();
    const std::vector<ScreenQuad> first(drawn.begin(), drawn.end());
    const std::uint64_t kept = ui.KeptDrawsUsed();
    const auto again = DrawFrame();
    EXPECT_EQ(ui.KeptDrawsUsed(), kept + 1) << "nothing changed: the kept quads";
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(SameQuad(again[i], first[i])) << "quad " << i;

    // A field written past its setter is not seen without a walk: the check walks the
    // canvas, draws it right and reports it.
    p.bar->texture = otherTexture;
    EXPECT_EQ(DrawFrame()[first.size() - 1].texture, first.back().texture) << "the stale kept draw";
    ui.SetCheckKeptDraws(true);
    p.bar->texture = panelTexture;
    EXPECT_EQ(DrawFrame()[first.size() - 1].texture, panelTexture.get()) << "checked: walked and drawn afresh";
    EXPECT_EQ(ui.StaleKeptDraws(), 1);
    EXPECT_EQ(errors.size(), 1u);
}

// A font atlas that grows into a new texture moves every text's glyphs to new
// texture coordinates, also those laid out earlier in the same draw, before the
// text that made it grow.
TEST_F(DrawMemoScene, AGrownAtlasRedrawsTheTextsLaidOutBeforeItGrew) {
    UiSystem::Get().SetCheckKeptDraws(false);
    Panel p = MakePanel();
    DrawFrame();
    DrawFrame();
    const std::shared_ptr<Font> font = Font::Get("DejaVuSans");
    const std::uint64_t atlas = Font::AtlasChanges();
    Text* big = MakeWidget(p.canvas, "Big", {0, 0}, {800, 600})->AddComponent<Text>();
    big->font = "DejaVuSans";
    big->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789");
    for (int size = 20; size <= 200 && Font::AtlasChanges() == atlas; size += 6) {
        big->SetFontSize(size);
        DrawFrame();
    }
    ASSERT_NE(Font::AtlasChanges(), atlas) << "the atlas never grew";
    int glyphs = 0;
    for (const ScreenQuad& q : DrawFrame())
        if (q.texture && q.texture != panelTexture.get() && q.texture != otherTexture.get()) {
            EXPECT_EQ(q.texture, font->Atlas()) << "a glyph on a retired atlas";
            ++glyphs;
        }
    EXPECT_GT(glyphs, 0);
}

TEST_F(DrawMemoScene, AScreenSizeChangeRedrawsAtTheNewScale) {
    Panel p = MakePanel();
    DrawFrame();  // the first layout places the widgets' transforms: drawn once more
    const auto drawn = DrawFrame();
    const std::vector<ScreenQuad> before(drawn.begin(), drawn.end());
    SetScreen(1600, 1200);
    const auto redrawn = DrawFrame();
    const std::vector<ScreenQuad> after(redrawn.begin(), redrawn.end());
    ASSERT_EQ(after.size(), before.size());
    // Twice the screen, twice every quad: the label's glyphs are laid out again at the
    // new pixel size, the rest is scaled.
    const ScreenQuad& frame = after.front();
    EXPECT_FLOAT_EQ(frame.rect.x, before.front().rect.x * 2);
    EXPECT_FLOAT_EQ(frame.rect.width, before.front().rect.width * 2);
    world.Destroy(p.canvas);
    MakePanel();
    const auto& fresh = DrawFrame();
    ASSERT_EQ(fresh.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(SameQuad(after[i], fresh[i])) << "quad " << i;
}

}  // namespace
