// The frame audit: one draw of the canvases through UiSystem with a recorder, then
// glyph boxes, backdrops and coverage measured on the quads the game really draws.
#include "tests/game/ui/layout/ScreenAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <unordered_map>

#include "engine/input/Input.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiEffects.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace layoutcheck {
namespace {

using dl::Color;
using dl::ScreenQuad;
using dl::Vec2;

// Glyph ink may touch a neighbour's or an edge by a pixel of antialiasing.
constexpr float kSlackPixels = 1.0f;
// Below this alpha a drawn element is taken as not there (faded out).
constexpr float kVisibleAlpha = 0.05f;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    Vec2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    void Add(const Box& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
};

Box BoxOf(const ScreenQuad& q) { return {q.rect.x, q.rect.y, q.rect.x + q.rect.width, q.rect.y + q.rect.height}; }

bool Clipped(const ScreenQuad& q) { return q.clip.width > 0 && q.clip.height > 0; }
Box ClipOf(const ScreenQuad& q) { return {q.clip.x, q.clip.y, q.clip.x + q.clip.width, q.clip.y + q.clip.height}; }

// How far a lies outside b, in pixels (0 when inside).
float Outside(const Box& a, const Box& b) {
    return std::max({b.x0 - a.x0, a.x1 - b.x1, b.y0 - a.y0, a.y1 - b.y1, 0.0f});
}

bool Overlap(const Box& a, const Box& b, float slack) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > slack && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > slack;
}

float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

// Blending as the screen does it: source over destination by the source's alpha.
Color Over(Color src, Color dst) {
    const float a = std::clamp(src.a, 0.0f, 1.0f);
    return {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a), 1};
}

// The quad's colour at a screen point: its tint times its texture's texel there.
Color ColourAt(const ScreenQuad& q, Vec2 p) {
    Color c = q.color;
    const dl::Texture* t = q.texture;
    if (!t || t->Width() <= 0 || t->Height() <= 0 || t->Pixels().empty() || q.rect.width <= 0 || q.rect.height <= 0)
        return c;
    const float fx = (p.x - q.rect.x) / q.rect.width, fy = (p.y - q.rect.y) / q.rect.height;
    const float u = q.uv.u0 + fx * (q.uv.u1 - q.uv.u0), v = q.uv.v0 + fy * (q.uv.v1 - q.uv.v0);
    const int x = std::clamp(static_cast<int>(u * t->Width()), 0, t->Width() - 1);
    const int y = std::clamp(static_cast<int>(v * t->Height()), 0, t->Height() - 1);
    const dl::Rgba32 px = t->GetPixel(x, y);
    return {c.r * px.r / 255.0f, c.g * px.g / 255.0f, c.b * px.b / 255.0f, c.a * px.a / 255.0f};
}

bool IsUnder(const dl::SceneObject& o, const dl::SceneObject* root) {
    for (const dl::SceneObject* p = &o; p; p = p->Parent())
        if (p == root) return true;
    return false;
}

float PixelsPerUnitOf(const dl::SceneObject& o) {
    const dl::Canvas* found = nullptr;
    for (const dl::SceneObject* p = &o; p; p = p->Parent())
        if (auto* c = p->GetComponent<dl::Canvas>()) found = c;
    return found ? found->PixelsPerUnit() : 1.0f;
}

std::string Ratio(float r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f:1", r);
    return buf;
}

// How much of what lies at `p` under quad `below` still shows once the quads drawn
// after it up to `above` are laid over it (1: all of it, 0: covered).
float ShowsThrough(std::span<const ScreenQuad> quads, const std::vector<bool>& glyph, std::size_t below,
                   std::size_t above, Vec2 p) {
    float through = 1;
    for (std::size_t m = below + 1; m < above && m < quads.size(); ++m) {
        if (glyph[m] || !BoxOf(quads[m]).Contains(p)) continue;
        through *= 1 - std::clamp(ColourAt(quads[m], p).a, 0.0f, 1.0f);
    }
    return through;
}

// Two quads that share more than a sliver, unless the lower one belongs to a screen
// under a dialog (a full-screen shade that takes the pointer lies between them) and
// is hidden there by what the dialog draws.
bool SeenOverlapping(std::span<const ScreenQuad> quads, const std::vector<bool>& glyph, const std::vector<bool>& modal,
                     std::size_t i, std::size_t j) {
    const Box a = BoxOf(quads[i]), b = BoxOf(quads[j]);
    if (quads[i].color.a < kVisibleAlpha || quads[j].color.a < kVisibleAlpha || !Overlap(a, b, kSlackPixels))
        return false;
    const std::size_t lo = std::min(i, j), hi = std::max(i, j);
    bool dialogBetween = false;
    for (std::size_t m = lo + 1; m < hi && !dialogBetween; ++m) dialogBetween = modal[m];
    if (!dialogBetween) return true;
    const Box both{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return ShowsThrough(quads, glyph, lo, hi, both.Centre()) > 0.25f;
}

struct Drawn {
    const dl::UiDrawRecord* record = nullptr;
    const dl::SceneObject* object = nullptr;
    Box ink;  // union of its own quads
    bool any = false;
};

}  // namespace

float RequiredContrast(float pixelSize) { return pixelSize >= 24.0f ? 3.0f : 4.5f; }

float ContrastRatio(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::string PathOf(const dl::SceneObject& o) {
    std::string path;
    for (const dl::SceneObject* p = &o; p; p = p->Parent()) {
        if (p->GetComponent<dl::Canvas>() && p->GetComponent<dl::Canvas>()->IsRoot()) break;
        path = path.empty() ? p->Name() : p->Name() + "/" + path;
    }
    return path;
}

std::vector<Finding> AuditFrame(const AuditOptions& options) {
    std::vector<dl::UiDrawRecord> records;
    dl::ScreenQuads quadsList;
    dl::UiSystem& ui = dl::UiSystem::Get();
    ui.SetDrawRecorder(&records);
    quadsList.Clear();
    ui.Draw(quadsList);
    ui.SetDrawRecorder(nullptr);
    const auto quads = quadsList.Quads();

    const dl::Input& input = dl::Input::Get();
    const Box screen{0, 0, static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};

    // Which quads are glyphs (of any text, effect copies included): no text is a backdrop.
    std::vector<bool> glyph(quads.size(), false);
    std::vector<bool> modal(quads.size(), false);
    std::vector<Drawn> drawn;
    std::unordered_map<const dl::SceneObject*, std::size_t> byObject;
    for (const dl::UiDrawRecord& r : records) {
        Drawn d;
        d.record = &r;
        d.object = &r.graphic->Object();
        for (std::size_t i = r.ownBegin; i < r.end && i < quads.size(); ++i) {
            if (quads[i].color.a < kVisibleAlpha) continue;
            const Box b = BoxOf(quads[i]);
            if (!d.any) d.ink = b, d.any = true;
            else d.ink.Add(b);
        }
        if (dynamic_cast<const dl::Text*>(r.graphic))
            for (std::size_t i = r.effectsBegin; i < r.end && i < quads.size(); ++i) glyph[i] = true;
        // A shade over the whole screen that takes the pointer: a dialog's, over the screens below.
        if (d.any && r.graphic->raycastTarget && Outside(screen, d.ink) <= kSlackPixels)
            for (std::size_t i = r.ownBegin; i < r.end && i < quads.size(); ++i) modal[i] = true;
        byObject[d.object] = drawn.size();
        drawn.push_back(d);
    }

    std::vector<Finding> out;
    std::vector<std::size_t> texts;
    for (std::size_t k = 0; k < drawn.size(); ++k)
        if (drawn[k].any && dynamic_cast<const dl::Text*>(drawn[k].record->graphic)) texts.push_back(k);

    for (std::size_t k : texts) {
        const Drawn& d = drawn[k];
        const auto* text = static_cast<const dl::Text*>(d.record->graphic);
        const std::string path = PathOf(*d.object);
        const dl::UiDrawRecord& r = *d.record;

        // Cut by the screen or by a clip rectangle.
        bool reported = false;
        for (std::size_t i = r.ownBegin; i < r.end && !reported; ++i) {
            const Box g = BoxOf(quads[i]);
            if (Outside(g, screen) > kSlackPixels) {
                out.push_back({"clipped", path, "runs off the screen"});
                reported = true;
            } else if (Clipped(quads[i]) && Outside(g, ClipOf(quads[i])) > kSlackPixels) {
                out.push_back({"clipped", path, "cut by its clip rectangle"});
                reported = true;
            }
        }
        // Cut by its own box: lines left out, or lines wider than the box.
        if (const auto* rect = d.object->GetComponent<dl::UiRect>()) {
            if (std::shared_ptr<dl::Font> font = dl::Font::Get(text->font)) {
                dl::TextStyle style;
                style.size = static_cast<float>(text->ShownFontSize());
                style.alignment = text->alignment;
                style.wrap = text->wrap;
                style.overflowVertically = text->overflowVertically;
                style.lineSpacing = text->lineSpacing;
                dl::TextLayout probe;
                if (!probe.Fits(*font, text->ShownText(), style, rect->Size()))
                    out.push_back({"clipped", path, "does not fit its box at size " +
                                                        std::to_string(text->ShownFontSize())});
            }
        }
        // Spilling over the button or panel it sits on.
        for (const dl::SceneObject* a = d.object->Parent(); a; a = a->Parent()) {
            auto it = byObject.find(a);
            if (it == byObject.end() || !drawn[it->second].any) continue;
            const Drawn& behind = drawn[it->second];
            if (!behind.ink.Contains(d.ink.Centre())) continue;
            if (Outside(d.ink, behind.ink) > kSlackPixels)
                out.push_back({"clipped", path, "spills over " + PathOf(*a)});
            break;
        }

        // Contrast against the colours drawn behind it, over a white and a black world.
        const float pixels = static_cast<float>(text->ShownFontSize()) * PixelsPerUnitOf(*d.object);
        const float need = RequiredContrast(pixels);
        float worst = 100;
        for (std::size_t i = r.ownBegin; i < r.end; ++i) {
            const ScreenQuad& g = quads[i];
            const Vec2 p = BoxOf(g).Centre();
            if (!screen.Contains(p) || (Clipped(g) && !ClipOf(g).Contains(p))) continue;
            for (const Color world : {Color{1, 1, 1, 1}, Color{0, 0, 0, 1}}) {
                Color back = world;
                for (std::size_t j = 0; j < r.effectsBegin; ++j) {
                    const ScreenQuad& q = quads[j];
                    if (glyph[j] || !BoxOf(q).Contains(p) || (Clipped(q) && !ClipOf(q).Contains(p))) continue;
                    back = Over(ColourAt(q, p), back);
                }
                // An outline rings every glyph: the text is read against it.
                for (const auto& c : d.object->Components())
                    if (auto* outline = dynamic_cast<const dl::Outline*>(c.get()); outline && outline->Enabled())
                        back = Over(outline->CopyColor(g.color), back);
                worst = std::min(worst, ContrastRatio(Over(g.color, back), back));
            }
        }
        if (worst < need)
            out.push_back({"contrast", path, Ratio(worst) + ", needs " + Ratio(need) + " (" +
                                                 std::to_string(static_cast<int>(std::lround(pixels))) + " px)"});
    }

    // Texts over texts.
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            const Drawn& da = drawn[texts[a]];
            const Drawn& db = drawn[texts[b]];
            // A glyph laid over its own text on purpose (a star and its fill) is one sign.
            if (!Overlap(da.ink, db.ink, kSlackPixels) || IsUnder(*da.object, db.object) || IsUnder(*db.object, da.object))
                continue;
            bool hit = false;
            for (std::size_t i = da.record->ownBegin; i < da.record->end && !hit; ++i)
                for (std::size_t j = db.record->ownBegin; j < db.record->end && !hit; ++j)
                    hit = SeenOverlapping(quads, glyph, modal, i, j);
            if (hit) out.push_back({"overlap", PathOf(*da.object) + " & " + PathOf(*db.object), ""});
        }

    // Texts over buttons they do not belong to (or under them).
    for (std::size_t k : texts) {
        const Drawn& t = drawn[k];
        for (const Drawn& b : drawn) {
            if (!b.any || &b == &t || !b.object->GetComponent<dl::Selectable>() || IsUnder(*t.object, b.object) ||
                IsUnder(*b.object, t.object) || !Overlap(t.ink, b.ink, kSlackPixels))
                continue;
            bool hit = false;
            for (std::size_t i = t.record->ownBegin; i < t.record->end && !hit; ++i)
                for (std::size_t j = b.record->ownBegin; j < b.record->end && !hit; ++j)
                    hit = SeenOverlapping(quads, glyph, modal, i, j);
            if (hit) out.push_back({"overlap", PathOf(*t.object) + " & " + PathOf(*b.object), "a text over a button"});
        }
    }

    // Gauges (a slider's fill) must stand out from what lies round them, 3:1.
    auto seen = [&](Vec2 p, Color world) {
        Color c = world;
        for (std::size_t j = 0; j < quads.size(); ++j)
            if (!glyph[j] && BoxOf(quads[j]).Contains(p) && !(Clipped(quads[j]) && !ClipOf(quads[j]).Contains(p)))
                c = Over(ColourAt(quads[j], p), c);
        return c;
    };
    for (const Drawn& d : drawn) {
        const dl::Slider* slider = nullptr;
        for (const dl::SceneObject* a = d.object->Parent(); a && !slider; a = a->Parent())
            if (auto* s = a->GetComponent<dl::Slider>(); s && s->fillRect && &s->fillRect->Object() == d.object) slider = s;
        if (!d.any || !slider) continue;
        // The bar: everything drawn under the slider's object.
        const dl::SceneObject* bar = &slider->Object();
        Box outer = d.ink;
        for (const Drawn& e : drawn)
            if (e.any && IsUnder(*e.object, bar)) outer.Add(e.ink);
        const Vec2 inside = d.ink.Centre();
        const Vec2 around{inside.x, outer.y1 + 4};
        float worst = 100;
        for (const Color world : {Color{1, 1, 1, 1}, Color{0, 0, 0, 1}})
            worst = std::min(worst, ContrastRatio(seen(inside, world), seen(around, world)));
        if (worst < 3.0f)
            out.push_back({"gauge", PathOf(*bar), Ratio(worst) + " against what lies round it, needs 3.00:1"});
    }

    // Elements over the road ahead.
    if (!options.band.empty())
        for (const Drawn& d : drawn) {
            if (!d.any) continue;
            bool under = false;
            for (const dl::SceneObject* root : options.bandRoots) under = under || IsUnder(*d.object, root);
            if (!under) continue;
            bool covers = false;
            for (std::size_t i = d.record->ownBegin; i < d.record->end && !covers; ++i) {
                if (quads[i].color.a < kVisibleAlpha) continue;
                const Box b = BoxOf(quads[i]);
                for (Vec2 p : options.band) covers = covers || b.Contains(p);
            }
            if (covers) out.push_back({"road", PathOf(*d.object), "lies over the road ahead of the car"});
        }
    return out;
}

}  // namespace layoutcheck
