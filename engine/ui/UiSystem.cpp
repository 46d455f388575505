#include "engine/ui/UiSystem.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/EngineContext.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Translate.h"
#include "engine/render/Texture.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/AdVideoOverlay.h"
#include "engine/ui/ScreenNotice.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawMemo.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEffects.h"
#include "engine/ui/UiRect.h"

namespace dl {

struct UiSystem::Frame {
    Mat4 toScreen;
    UiParentFrame frame;
    float pixelsPerUnit = 1;
    float alpha = 1;
    bool interact = true;
    bool blocks = true;
};

namespace {
bool HitsBox(const Mat4& m, UiBox box, Vec2 p) {
    float det = m.m[0] * m.m[5] - m.m[4] * m.m[1];
    if (std::fabs(det) < 1e-12f) return false;
    float sx = p.x - m.m[12], sy = p.y - m.m[13];
    Vec2 local{(m.m[5] * sx - m.m[4] * sy) / det, (-m.m[1] * sx + m.m[0] * sy) / det};
    return box.Contains(local);
}

// Bit for bit, as the quads are handed to the renderer.
bool SameQuads(std::span<const ScreenQuad> a, const std::vector<ScreenQuad>& b) {
    if (a.size() != b.size()) return false;
    constexpr std::size_t kBytes = offsetof(ScreenQuad, fillClockwise);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], kBytes) != 0 || a[i].fillClockwise != b[i].fillClockwise) return false;
    return true;
}

// What every canvas's quads depend on besides its own objects: the language, the
// font atlases, the textures' sizes and the canvas's size in units.
void EpochOf(Canvas& canvas, std::uint64_t (&epoch)[4]) {
    const Vec2 size = canvas.Size();
    std::uint32_t w, h;
    std::memcpy(&w, &size.x, sizeof w);
    std::memcpy(&h, &size.y, sizeof h);
    epoch[0] = i18n::Generation();
    epoch[1] = Font::AtlasChanges();
    epoch[2] = Texture::Resizes();
    epoch[3] = static_cast<std::uint64_t>(w) << 32 | h;
}

UiBox BoxOf(const UiParentFrame& f) {
    return {{-f.pivot.x * f.size.x, -f.pivot.y * f.size.y}, {(1 - f.pivot.x) * f.size.x, (1 - f.pivot.y) * f.size.y}};
}
}  // namespace

UiSystem::UiSystem() : adVideo_(std::make_unique<AdVideoOverlay>()) { overlay_ = adVideo_.get(); }

UiSystem& UiSystem::Get() { return EngineContext::Current().Part<UiSystem>(ContextSlot::UiSystem); }

void UiSystem::AddCanvas(Canvas* canvas) {
    for (const Ref<Canvas>& c : canvases_)
        if (c.Get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i].Get();
        if (c == canvas || !c) {
            canvases_.erase(canvases_.begin() + static_cast<long>(i));
            --i;
        }
    }
}

void UiSystem::SetPointerState(Selectable& s, bool pressed, bool over) {
    if (s.pressed_ != pressed || s.over_ != over) s.NoteChange();  // its look follows
    s.pressed_ = pressed;
    s.over_ = over;
}

void UiSystem::SortCanvases() {
    sorted_.clear();
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.Get();
        if (c && c->IsActiveAndEnabled() && !c->Object().DestroyPending() && c->IsRoot()) sorted_.push_back(c);
    }
    // Insertion sort: stable (equal orders keep the order they were shown in) and allocation-free.
    for (size_t i = 1; i < sorted_.size(); ++i) {
        Canvas* c = sorted_[i];
        size_t j = i;
        while (j > 0 && sorted_[j - 1]->sortOrder > c->sortOrder) {
            sorted_[j] = sorted_[j - 1];
            --j;
        }
        sorted_[j] = c;
    }
}

void UiSystem::Walk(Mode mode, ScreenQuads* out, Vec2 point, Hit* hit) {
    SortCanvases();
    for (Canvas* canvas : sorted_) {
        canvas->PlaceOnScreen();
        if (mode == Mode::Draw && DrawKept(*canvas, *out)) continue;
        const std::size_t from = mode == Mode::Draw ? out->Mark() : 0;
        // Taken before the walk: an atlas that grows while this canvas's texts are
        // laid out leaves the quads drawn before it on the old one.
        std::uint64_t epoch[4];
        if (mode == Mode::Draw) EpochOf(*canvas, epoch);
        SceneObject& root = canvas->Object();
        Frame f;
        f.toScreen = root.transform.LocalToWorld();
        f.frame = {canvas->Size(), {0.5f, 0.5f}};
        f.pixelsPerUnit = canvas->PixelsPerUnit();
        Visit(root, f, mode, out, point, hit);  // the canvas object may carry a group or a backdrop itself
        if (mode == Mode::Draw) KeepDraw(*canvas, *out, from, epoch);
    }
}

// A canvas whose objects noted no change since its last draw, under the same
// epoch, draws what it drew then. With checking on it is walked anyway and the
// kept quads are compared with the fresh ones in KeepDraw.
bool UiSystem::DrawKept(Canvas& canvas, ScreenQuads& out) {
    Canvas::KeptDraw& kept = canvas.Kept();
    checking_ = false;
    if (!kept.valid || recorder_ || canvas.Object().ChangeNoted()) return false;
    std::uint64_t epoch[4];
    EpochOf(canvas, epoch);
    if (std::memcmp(epoch, kept.epoch, sizeof epoch) != 0) return false;
    if (checkKept_) {
        checking_ = true;
        return false;
    }
    out.Mark();  // drops the quads of earlier frames, as a first Add would
    kept.place = out.Reuse(kept.quads.data(), kept.quads.size(), kept.place);
    ++keptUsed_;
    return true;
}

void UiSystem::KeepDraw(Canvas& canvas, const ScreenQuads& out, std::size_t from, const std::uint64_t (&epoch)[4]) {
    Canvas::KeptDraw& kept = canvas.Kept();
    const std::span<const ScreenQuad> fresh = out.Quads().subspan(from);
    if (checking_ && !SameQuads(fresh, kept.quads)) {
        ++staleKept_;
        Log::Error("UI: canvas \"" + canvas.Object().Name() +
                   "\" changed with no change noted: a shown field was written without its setter");
    }
    checking_ = false;
    kept.quads.assign(fresh.begin(), fresh.end());
    kept.place = out.PlaceOf(from);
    std::memcpy(kept.epoch, epoch, sizeof epoch);
    kept.valid = !recorder_;
}

void UiSystem::Visit(SceneObject& o, const Frame& parent, Mode mode, ScreenQuads* out, Vec2 point, Hit* hit) {
    // A hidden object keeps its mark, so that changes below it stop there and cost
    // the canvas nothing; showing it again notes a change that reaches the root.
    if (!o.ActiveSelf() || o.DestroyPending()) return;
    if (mode == Mode::Draw) o.ClearChangeNote();  // its change is taken into this draw
    UiRect* rect = nullptr;
    const auto& components = o.Components();
    // UiRect has no subclasses: an exact type test is enough and much cheaper than a cast.
    // UiRect's type information is emitted once (with its first virtual function), so
    // its address names the type.
    for (const auto& c : components) {
        Component* comp = c.get();
        if (&typeid(*comp) == &typeid(UiRect)) {
            rect = static_cast<UiRect*>(comp);
            break;
        }
    }
    // The object's parts are looked up once and kept on its rectangle until its
    // components change (casting each of them every frame was most of a frame's cost).
    // An object without a rectangle has nowhere to keep them: found again each time
    // (such objects are rare in a canvas). Nothing reads them after the children.
    static UiRoles scratch;
    UiRoles& roles = rect ? rect->Roles() : scratch;
    const std::uint32_t version = o.ComponentsVersion();
    if (!roles.valid || !rect || roles.version != version) {
        roles = UiRoles{};
        for (const auto& c : components) {
            Component* comp = c.get();
            if (!roles.graphic) roles.graphic = dynamic_cast<Graphic*>(comp);
            if (!roles.group) roles.group = dynamic_cast<CanvasGroup*>(comp);
            if (!roles.selectable) roles.selectable = dynamic_cast<Selectable*>(comp);
            if (!roles.slider) roles.slider = dynamic_cast<Slider*>(comp);
            if (!roles.canvas) roles.canvas = dynamic_cast<Canvas*>(comp);
            if (auto* effect = dynamic_cast<UiEffect*>(comp)) {
                if (roles.effectCount < UiRoles::kEffects)
                    roles.effects[roles.effectCount++] = effect;
                else
                    roles.moreEffects = true;
            }
        }
        roles.toggle = dynamic_cast<Toggle*>(roles.selectable);
        roles.version = version;
        roles.valid = true;
    }
    Graphic* graphic = roles.graphic;
    CanvasGroup* group = roles.group;
    Selectable* selectable = roles.selectable;
    Slider* slider = roles.slider;
    Canvas* canvas = roles.canvas;

    Frame f = parent;
    bool isCanvasRoot = canvas && canvas->IsRoot();
    UiBox box;
    if (isCanvasRoot) {
        box = BoxOf(parent.frame);  // the root's matrix was given by the walk
    } else {
        if (rect) rect->Place(parent.frame);
        const Transform& t = o.transform;
        // The parent's matrix times this local pose: the transform's own world matrix,
        // which it keeps until it or an ancestor moves.
        f.toScreen = t.LocalToWorld();
        if (rect) {
            f.frame = {rect->Size(), rect->pivot};
            box = rect->LocalBox();
        } else {
            box = BoxOf(parent.frame);
        }
    }
    if (group && group->Enabled()) {
        f.alpha *= group->alpha;
        f.interact = f.interact && group->interactable;
        f.blocks = f.blocks && group->blocksPointer;
    }
    if (slider && slider->Enabled()) slider->UpdateFill();  // before the fill below is laid out

    if (mode == Mode::Draw) {
        if (selectable && selectable->Enabled()) {
            if (Toggle* toggle = roles.toggle) toggle->SetIsOnWithoutNotify(toggle->IsOn());
            selectable->UpdateLook(f.interact, graphic);
        }
        if (graphic && graphic->IsActiveAndEnabled() && graphic->Shown()) DrawGraphic(o, roles, *graphic, f, box, *out);
    } else if (mode == Mode::Hit) {
        if (graphic && graphic->IsActiveAndEnabled() && graphic->Shown() && graphic->raycastTarget && f.blocks &&
            HitsBox(f.toScreen, box, point)) {
            // Later in the walk is drawn on top, so the last hit wins.
            hit->graphic = graphic;
            hit->interactable = f.interact;
        }
    }

    for (size_t i = 0; i < o.Children().size(); ++i) Visit(*o.Children()[i], f, mode, out, point, hit);
}

namespace {
// Calls `copy(offset, colour)` for each copy the object's enabled effects draw, in order.
template <class F>
void ForEachEffectCopy(const SceneObject& o, const UiRoles& roles, Color drawColor, F&& copy) {
    Vec2 offsets[4];
    auto each = [&](const UiEffect& effect) {
        if (!effect.Enabled()) return;
        const int n = effect.Offsets(offsets);
        const Color c = effect.CopyColor(drawColor);
        for (int i = 0; i < n; ++i) copy(offsets[i], c);
    };
    if (!roles.moreEffects) {
        for (int i = 0; i < roles.effectCount; ++i) each(*roles.effects[i]);
        return;
    }
    for (const auto& c : o.Components())
        if (auto* effect = dynamic_cast<UiEffect*>(c.get())) each(*effect);
}
}  // namespace

void UiSystem::DrawGraphic(SceneObject& o, const UiRoles& roles, Graphic& graphic, const Frame& f, UiBox box,
                           ScreenQuads& out) {
    UiDrawContext ctx{f.toScreen, f.pixelsPerUnit, f.alpha, box};
    graphic.Prepare(ctx);
    const Color drawColor = graphic.DrawColor(ctx);
    bool memorable = true;
    DrawInputs inputs;
    inputs.Set(ctx, drawColor);
    if (roles.moreEffects) {
        memorable = false;
    } else {
        for (int i = 0; i < roles.effectCount; ++i) inputs.AddEffect(*roles.effects[i]);
    }
    memorable = memorable && graphic.Stamp(ctx, inputs.content) && !recorder_;
    DrawMemo& memo = graphic.Memo();
    if (memorable && memo.Replay(inputs, out)) return;
    const std::size_t from = out.Mark();
    ForEachEffectCopy(o, roles, drawColor, [&](Vec2 offset, Color color) { graphic.Emit(ctx, out, color, offset); });
    const std::size_t own = out.Size();
    graphic.Emit(ctx, out, drawColor, {0, 0});
    if (recorder_) recorder_->push_back({&graphic, from, own, out.Size()});
    if (memorable)
        memo.Record(inputs, out, from);
    else
        memo.Forget();
}

Selectable* UiSystem::Pressed() const { return pressed_.Get(); }

void UiSystem::CancelPress() {
    if (Selectable* held = pressed_.Get()) SetPointerState(*held, false, false);
    pressed_.Reset();
}

void UiSystem::Layout() { Walk(Mode::Layout, nullptr, {}, nullptr); }

void UiSystem::Draw(ScreenQuads& out) {
    Walk(Mode::Draw, &out, {}, nullptr);
    ScreenNotice::Draw(out);
    if (OverlayShowing()) overlay_->Draw(out);
}

UiSystem::Hit UiSystem::HitTest(Vec2 point) {
    Hit hit;
    Walk(Mode::Hit, nullptr, point, &hit);
    if (!hit.graphic) return hit;
    for (SceneObject* o = &hit.graphic->Object(); o; o = o->Parent()) {
        Selectable* found = nullptr;
        for (const auto& c : o->Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->Enabled()) { found = s; break; }
        if (found) {
            hit.widget = found;
            hit.interactable = hit.interactable && found->interactable;
            return hit;
        }
        if (o->GetComponent<Canvas>()) break;
    }
    hit.interactable = false;
    return hit;
}

void UiSystem::HandlePointer(const Input& input) {
    Vec2 p = input.PointerPosition();
    Selectable* held = pressed_.Get();
    if (OverlayShowing()) {
        // The overlay takes the pointer: a widget held when it came up is let go.
        if (held) {
            SetPointerState(*held, false, false);
            held->HandleRelease();
            pressed_.Reset();
        }
        overlay_->HandlePointer(input);
        return;
    }
    if (held && !held->IsActiveAndEnabled()) {
        SetPointerState(*held, false, held->over_);
        held = nullptr;
        pressed_.Reset();
    }
    if (input.PointerWentDown()) {
        if (held) {  // a lost release (focus change): let go of the old one first
            SetPointerState(*held, false, held->over_);
            held->HandleRelease();
            pressed_.Reset();
        }
        Hit hit = HitTest(p);
        if (hit.widget && hit.interactable) {
            pressed_ = Ref<Selectable>(hit.widget);
            SetPointerState(*hit.widget, true, true);
            hit.widget->HandlePress();
        }
        held = pressed_.Get();
    }
    if (held && held->pressed_ && !input.PointerWentUp()) {
        SetPointerState(*held, held->pressed_, HitTest(p).widget == held);
    }
    if (input.PointerWentUp()) {
        if (held && held->pressed_) {
            Hit hit = HitTest(p);
            bool click = hit.widget == held && hit.interactable;
            SetPointerState(*held, false, false);
            held->HandleRelease();
            if (click && pressed_.Get() && held->IsActiveAndEnabled()) held->HandleClick();
        }
        pressed_.Reset();
    }
}

}  // namespace dl
