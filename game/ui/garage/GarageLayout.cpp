// GarageLayout: the garage screen's arrangement, the grid's rows and its scrolling.
#include "game/ui/garage/GarageLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/garage/CarPreviewBtn.h"
#include "game/ui/garage/GarageUI.h"

namespace {
// Caps the columns of wide screens only; the upright branch of Arrange sets its own limit of four.
constexpr int kMaxColumns = 8;
// Height above the stand's top the view is aimed at: about the middle of a car.
constexpr float kAimHeight = 0.7f;

dl::UiRect* RectOf(const dl::Ref<dl::SceneObject>& o) { return o ? o->GetComponent<dl::UiRect>() : nullptr; }

// A rectangle stretched between two anchors, inset by the given canvas units.
void Stretch(dl::UiRect* r, dl::Vec2 aMin, dl::Vec2 aMax, float left, float right, float top, float bottom) {
    if (!r) return;
    r->SetAnchors(aMin, aMax);
    r->SetPivot({0.5f, 0.5f});
    r->SetSizeDelta({-(left + right), -(top + bottom)});
    r->SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

// The objects stay active, so only their look changes and their components are not disabled.
void ShowGraphics(dl::SceneObject& o, bool shown) {
    std::vector<dl::Graphic*> graphics;
    o.GetComponentsInChildren(graphics, true);
    for (dl::Graphic* g : graphics) g->SetShown(shown);
}

// The walk goes on past the first canvas it meets, so the outermost one wins over nested ones. It
// starts at the object itself and gives null when there is none.
const dl::Canvas* RootCanvasAbove(const dl::SceneObject& object) {
    const dl::Canvas* found = nullptr;
    for (const dl::SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = o->GetComponent<dl::Canvas>()) found = c;
    return found;
}
}  // namespace

void GarageLayout::Wake() {
    // The callback captures this, so it must not be called once the component is gone.
    dl::UiActions::RegisterInt("GarageLayout.Scroll", [this](int rows) { Scroll(rows); }, this);
}

// No screen has the size -1 by -1, so the next FrameStep arranges and aims again. The scroll row
// is kept, and Arrange clamps it to the rows there are then.
void GarageLayout::OnEnabled() {
    arrangedFor_ = {-1, -1};  // the window may have changed while the garage was away
    aimed_ = false;
    dragging_ = false;
}

// The list is indexed by carIndex, not by child order, and of two children with the same index the
// later one stays.
void GarageLayout::CollectButtons() {
    buttons_.clear();
    dl::SceneObject* g = grid.Get();
    if (!g) return;
    for (dl::SceneObject* child : g->Children()) {
        auto* preview = child->GetComponent<CarPreviewBtn>();
        if (!preview || preview->carIndex < 0 || preview->carIndex > 63) continue;
        // Growing leaves empty references for indices not met yet: car 5 found first makes six
        // slots, five of them empty. A gap that is never filled still takes up a cell, so loops
        // over the list must test each entry.
        if (static_cast<int>(buttons_.size()) <= preview->carIndex) buttons_.resize(preview->carIndex + 1);
        buttons_[preview->carIndex] = child;
    }
}

int GarageLayout::Rows() const {
    const int n = static_cast<int>(buttons_.size());
    // Rounds up so a part-filled last row counts: 24 buttons in 5 columns give 28 / 5 = 5 rows.
    return columns_ > 0 ? (n + columns_ - 1) / columns_ : 0;
}

// Whole rows count. With 4 columns, 2 visible rows and scrollRow_ at 1, cars 4 to 11 are in view.
// The index is not checked against the number of buttons.
bool GarageLayout::InView(int index) const {
    if (columns_ <= 0 || index < 0) return false;
    const int row = index / columns_;
    return row >= scrollRow_ && row < scrollRow_ + visibleRows_;
}

void GarageLayout::Scroll(int rows) {
    const int last = std::max(0, Rows() - visibleRows_);
    // The last scroll position keeps the view full: 6 rows with 4 visible stop at 2, so scrolling
    // by 5 from row 1 lands on 2.
    const int to = std::clamp(scrollRow_ + rows, 0, last);
    if (to == scrollRow_) return;
    scrollRow_ = to;
    PlaceButtons();
}

// A row above the view becomes the top one, a row below it the bottom one. With 4 columns, 3
// visible rows and scrollRow_ at 0, car 17 is in row 4, so the grid scrolls by 2 and shows rows 2
// to 4.
void GarageLayout::ScrollToShow(int index) {
    if (columns_ <= 0 || index < 0) return;
    const int row = index / columns_;
    if (row < scrollRow_) Scroll(row - scrollRow_);
    else if (row >= scrollRow_ + visibleRows_) Scroll(row - (scrollRow_ + visibleRows_ - 1));
}

void GarageLayout::Arrange(dl::Vec2 units) {
    arrangedFor_ = units;
    CollectButtons();
    upright_ = units.x < units.y;
    const float gridTop = topBarHeight;
    float gridW, gridH;
    Stretch(RectOf(topBar), {0, 1}, {1, 1}, 0, 0, 0, -topBarHeight);
    if (upright_) {
        const float standH = std::min(standHeightUpright, std::max(120.0f, units.y * 0.42f));
        Stretch(RectOf(standArea), {0, 1}, {1, 1}, 0, 0, gridTop, -(gridTop + standH));
        Stretch(RectOf(actionRow), {0, 1}, {1, 1}, margin, margin, gridTop + standH,
                -(gridTop + standH + actionRowHeight));
        const float top = gridTop + standH + actionRowHeight;
        Stretch(RectOf(grid), {0, 0}, {1, 1}, margin, margin, top, margin);
        gridW = units.x - 2 * margin;
        gridH = units.y - top - margin;
        cell_ = cellUpright;
    } else {
        const float share = standShareWide;
        Stretch(RectOf(standArea), {0, 0}, {share, 1}, 0, 0, gridTop, actionRowHeight + margin);
        Stretch(RectOf(actionRow), {0, 0}, {share, 0}, margin, margin, -(actionRowHeight + margin), margin);
        Stretch(RectOf(grid), {share, 0}, {1, 1}, margin, margin, gridTop, margin);
        gridW = units.x * (1 - share) - 2 * margin;
        gridH = units.y - gridTop - margin;
        cell_ = cellWide;
    }
    const float pitch = cell_ + spacing;
    const int n = std::max(1, static_cast<int>(buttons_.size()));
    columns_ = std::clamp(static_cast<int>((gridW + spacing) / pitch), 1, std::min(kMaxColumns, n));
    // Upright grids hold four across, shrinking the buttons on narrow screens.
    if (upright_) {
        columns_ = std::min(4, n);
        cell_ = std::min(cellUpright, (gridW + spacing) / columns_ - spacing);
    }
    const float rowsRoom = gridH - 2 * margin - 2 * (tabHeight + spacing);
    visibleRows_ = std::max(1, static_cast<int>((rowsRoom + spacing) / (cell_ + spacing)));
    // A short upright grid shows three smaller rows rather than two big ones.
    if (upright_ && visibleRows_ < 3) {
        const float fit = (rowsRoom + spacing) / 3 - spacing;
        if (fit >= minCell) {
            cell_ = std::min(cell_, fit);
            visibleRows_ = 3;
        }
    }
    scrollRow_ = std::clamp(scrollRow_, 0, std::max(0, Rows() - visibleRows_));
    PlaceButtons();
    aimed_ = false;
}

void GarageLayout::PlaceButtons() {
    dl::UiRect* gridRect = RectOf(grid);
    if (!gridRect) return;
    const dl::Vec2 gridSize = gridRect->SizeIn(dl::UiRect::ParentFrameOf(*grid));
    const float pitch = cell_ + spacing;
    const float blockW = columns_ * pitch - spacing;
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        dl::SceneObject* b = buttons_[i].Get();
        if (!b) continue;
        const int row = i / columns_ - scrollRow_, col = i % columns_;
        const bool shown = InView(i);
        if (auto* r = b->GetComponent<dl::UiRect>()) {
            r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            r->SetPivot({0.5f, 0.5f});
            r->SetSizeDelta({cell_, cell_});
            // Out-of-view rows wait below the grid; only their look is switched off.
            const float x = -blockW * 0.5f + col * pitch + cell_ * 0.5f;
            // Rows hang below the top tab's strip; a short grid leaves its spare room below.
            const float y =
                shown ? gridSize.y * 0.5f - margin - (tabHeight + spacing) - row * pitch - cell_ * 0.5f : -gridSize.y;
            r->SetAnchoredPosition({x, y});
        }
        ShowGraphics(*b, shown);
        if (auto* preview = b->GetComponent<CarPreviewBtn>()) preview->inView = shown;
    }
    const int last = std::max(0, Rows() - visibleRows_);
    if (dl::SceneObject* up = scrollUpButton.Get(); up && up->ActiveSelf() != (scrollRow_ > 0)) up->SetActive(scrollRow_ > 0);
    if (dl::SceneObject* down = scrollDownButton.Get(); down && down->ActiveSelf() != (scrollRow_ < last))
        down->SetActive(scrollRow_ < last);
}

void GarageLayout::AimStand() {
    aimed_ = true;
    dl::World& world = GetWorld();
    if (!standRoot) standRoot = world.Find(kStandRootName);
    dl::SceneObject* room = standRoot.Get();
    dl::SceneObject* base = world.Find(GarageUI::kStandName);
    dl::Camera* camera = dl::Camera::Main();
    const dl::Canvas* canvas = RootCanvasAbove(Object());
    if (!room || !base || !camera || !canvas) return;
    if (!homeKnown_) {
        home_ = room->transform.Position();
        homeRotation_ = room->transform.Rotation();
        aimPoint_ = base->transform.Position() + dl::Vec3{0, kAimHeight, 0} - home_;
        homeKnown_ = true;
    }
    // Where the stand view's middle is on screen, from the screen's middle, in units.
    const dl::Vec2 units = canvas->Size();
    dl::Vec2 centre{0, 0};
    if (upright_) {
        const float standH = std::min(standHeightUpright, std::max(120.0f, units.y * 0.42f));
        centre = {0, units.y * 0.5f - topBarHeight - standH * 0.5f};
    } else {
        const float standW = units.x * standShareWide;
        centre = {-units.x * 0.5f + standW * 0.5f,
                  (actionRowHeight + margin - topBarHeight) * 0.5f};
    }
    const dl::Vec2 ndc{centre.x / (units.x * 0.5f), centre.y / (units.y * 0.5f)};
    const float aspect = units.x / units.y;
    // The view the camera really draws: upright screens may widen it.
    const float halfTan = std::tan(camera->VerticalFieldOfView(aspect) * 0.5f * dl::kDeg2Rad);
    dl::Vec3 dir{ndc.x * halfTan * aspect, ndc.y * halfTan, 1};
    dir = camera->GetTransform().Rotation() * dir.Normalized();
    // The whole room moves, at the distance it was designed at, so the car keeps its size.
    const dl::Vec3 eye = camera->GetTransform().Position();
    const dl::Vec3 aim = home_ + aimPoint_;
    const float distance = (aim - eye).Magnitude();
    // The turn that takes the designed line of sight onto the new one. A stand view high
    // on an upright screen looks well up from the camera's axis: moved there alone, the
    // stand would be seen from below its top. Wide screens keep the room upright.
    dl::Quat turn = dl::Quat::Identity();
    const dl::Vec3 from = (aim - eye).Normalized();
    const dl::Vec3 axis = dl::Vec3::Cross(from, dir);
    const float cosine = dl::Clamp(dl::Vec3::Dot(from, dir), -1.0f, 1.0f);
    if (upright_ && axis.Magnitude() > 1e-5f) {
        const float degrees = std::acos(cosine) / dl::kDeg2Rad;
        // Whichever sense of the axis this frame's handedness gives, take the one that lands.
        turn = dl::Quat::AngleAxis(degrees, axis.Normalized());
        const dl::Quat other = dl::Quat::AngleAxis(-degrees, axis.Normalized());
        if (((other * from) - dir).Magnitude() < ((turn * from) - dir).Magnitude()) turn = other;
    }
    room->transform.SetRotation(turn * homeRotation_);
    room->transform.SetPosition(eye + dir * distance - turn * aimPoint_);
}

void GarageLayout::FollowDrag() {
    const dl::Input& input = dl::Input::Get();
    dl::UiRect* gridRect = RectOf(grid);
    if (!gridRect) return;
    const dl::Canvas* canvas = RootCanvasAbove(Object());
    const float ppu = canvas ? canvas->PixelsPerUnit() : 1;
    if (input.PointerWentDown()) {
        const dl::Vec3 at = grid->transform.Position();
        const dl::Vec2 half = gridRect->Size() * (0.5f * ppu);
        const dl::Vec2 p = input.PointerPosition();
        // The grid's pivot is its middle, so half its size in pixels to each side bounds it. A
        // press that begins elsewhere never becomes a drag, even if it moves over the grid.
        dragging_ = std::fabs(p.x - at.x) <= half.x && std::fabs(p.y - at.y) <= half.y;
        dragAnchorY_ = p.y;
    }
    // The wheel turned away from the player shows the rows above, as in any list.
    wheelRows_ -= input.Wheel();
    while (wheelRows_ >= 1) Scroll(1), wheelRows_ -= 1;
    while (wheelRows_ <= -1) Scroll(-1), wheelRows_ += 1;
    if (!input.PointerHeld()) dragging_ = false;
    if (!dragging_) return;
    // Dragging up by a row's height shows the next row, as on a touch screen.
    const float rowPixels = (cell_ + spacing) * ppu;
    const float moved = input.PointerPosition().y - dragAnchorY_;
    // Scrolling starts at 0.6 of a row but moves the anchor by a whole one. With rows of 100
    // pixels the grid scrolls at 60 and goes back only at 40, so a finger resting near the
    // threshold doesn't make it flicker.
    if (std::fabs(moved) >= rowPixels * 0.6f) {
        const int rows = moved > 0 ? 1 : -1;
        Scroll(rows);
        // A drag that scrolls is no tap on the button it started on.
        dl::UiSystem::Get().CancelPress();
        dragAnchorY_ += rows * rowPixels;
    }
}

// Arranging comes first because aiming reads upright_ and dragging reads the cell size.
void GarageLayout::FrameStep() {
    const dl::Canvas* canvas = RootCanvasAbove(Object());
    const dl::Vec2 units = canvas ? canvas->Size() : dl::Canvas::ScreenSizeInUnits(1.0f);
    if (units != arrangedFor_) Arrange(units);
    if (!aimed_) AimStand();
    FollowDrag();
    MarkSelected();
}

void GarageLayout::MarkSelected() {
    const GarageUI* garage = Object().GetComponent<GarageUI>();
    if (!garage) return;
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        dl::SceneObject* b = buttons_[i].Get();
        auto* image = b ? b->GetComponent<dl::Image>() : nullptr;
        if (!image) continue;
        const dl::Color want = i == garage->previewCarIndex ? selectedColor : buttonColor;
        if (image->color.r != want.r || image->color.g != want.g || image->color.b != want.b)
            image->SetColor({want.r, want.g, want.b, image->color.a});
    }
}
