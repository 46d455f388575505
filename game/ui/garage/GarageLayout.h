// Arranges the garage screen for the window's shape and scrolls its grid. Upright
// screens stack the stand view, the buy row and the grid; wide ones put the stand
// and the buy row on the left and the grid on the right. The grid holds the 24 car
// buttons in rows; rows that do not fit are scrolled by whole rows (arrow buttons,
// a drag over the grid, the mouse wheel, or the keyboard focus moving there), and the buttons out of
// view are neither drawn nor hit. The stand is moved so the car shows in the middle
// of the stand view; on upright screens it is also turned with the line of sight, so
// the camera sees it from above as designed (moved up alone, the stand's top would be
// seen from below and hide the car). On the garage screen's root; runs while the garage is up.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class CarPreviewBtn;

class GarageLayout : public dl::Component {
public:
    dl::Ref<dl::SceneObject> topBar;
    dl::Ref<dl::SceneObject> standArea;
    dl::Ref<dl::SceneObject> actionRow;
    dl::Ref<dl::SceneObject> grid;  // the car buttons are its children
    dl::Ref<dl::SceneObject> scrollUpButton;
    dl::Ref<dl::SceneObject> scrollDownButton;
    // The object moved so the stand shows in the stand view; found by name when not set.
    dl::Ref<dl::SceneObject> standRoot;
    float topBarHeight = 76;
    float actionRowHeight = 80;
    float standHeightUpright = 270;  // canvas units of the stand view on upright screens
    float standShareWide = 0.42f;    // share of a wide screen's width for the stand view
    float cellUpright = 108;         // button pitch on upright screens, canvas units
    float cellWide = 150;            // ... on wide screens
    float spacing = 6;
    float margin = 10;
    // The "MORE" tabs' height: the grid keeps a strip this high (and a spacing) free
    // at its top and bottom for them, so they never lie over a row of cars.
    float tabHeight = 30;
    float minCell = 80;  // upright grids shrink their buttons to this for a third row
    // The buttons' colour, and the one of the car on the stand (alpha is the roulette's).
    dl::Color buttonColor{0.72f, 0.77f, 0.86f, 1};
    dl::Color selectedColor{1.0f, 0.8f, 0.3f, 1};

    static constexpr const char* kStandRootName = "GarageStand";

    // Scrolls by `rows` (negative: up), within the rows there are.
    void Scroll(int rows);
    // Scrolls as little as needed for the button of car `index` to be in view.
    void ScrollToShow(int index);
    // Lays everything out for a screen of this many canvas units (tests call it).
    void Arrange(dl::Vec2 canvasUnits);

    int Columns() const { return columns_; }
    int VisibleRows() const { return visibleRows_; }
    int ScrollRow() const { return scrollRow_; }
    int Rows() const;
    bool Upright() const { return upright_; }
    bool InView(int index) const;

    void Wake() override;
    void OnEnabled() override;
    void FrameStep() override;

private:
    void CollectButtons();
    void PlaceButtons();
    void AimStand();
    void FollowDrag();
    void MarkSelected();

    std::vector<dl::Ref<dl::SceneObject>> buttons_;  // by car index
    dl::Vec2 arrangedFor_{-1, -1};
    int columns_ = 4, visibleRows_ = 1, scrollRow_ = 0;
    float cell_ = 100;
    bool upright_ = true;
    bool dragging_ = false;
    float dragAnchorY_ = 0;
    float wheelRows_ = 0;  // wheel notches not yet turned into whole rows
    bool aimed_ = false;
    bool homeKnown_ = false;
    dl::Vec3 home_;      // the room's designed position
    dl::Quat homeRotation_ = dl::Quat::Identity();
    dl::Vec3 aimPoint_;  // the point aimed at, from the room's origin
};
