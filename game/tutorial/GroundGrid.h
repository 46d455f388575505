// The endless ground: a square of (2N + 1)² tiles kept around a target (the car),
// each on the grid cell it covers, rebuilt whenever the target enters a new cell.
// Tiles that fall out of range wait, inactive, in a pool and are reused, so only
// the first rebuild instantiates. Held by the tutorial and by free driving; the
// flat cell list and the pool are reserved once, so a rebuild allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {
struct Template;
}

class GroundGrid {
public:
    struct ActiveTile {
        dl::Vec2i cell;
        dl::Ref<dl::SceneObject> tile;
    };

    // The car's cell; (1, 1) at first, so a car starting in that cell builds nothing
    // until it leaves it.
    dl::Vec2i CurrentCoordinates{1, 1};
    // The active tile of each cell (a flat list: it never holds more than (2N + 1)²).
    std::vector<ActiveTile> ActiveGroundTiles;
    // Inactive tiles kept for reuse, used as a stack.
    std::vector<dl::Ref<dl::SceneObject>> TilePool;

    // The tile template, the object new tiles are placed under (may be null), the
    // side of a tile and N, the cells kept on each side of the car's cell.
    void Configure(const dl::Template* tileTemplate, dl::SceneObject* parent, float tileWidth, int cellsEachSide);
    bool Configured() const { return tileTemplate_ != nullptr; }
    float TileWidth() const { return tileWidth_; }
    int CellsEachSide() const { return cellsEachSide_; }

    // Centre of a cell on the ground (y = 0).
    dl::Vec3 GetWorldPositionOfCoordinates(dl::Vec2i cell) const;
    // The cell of a world position: x / width and z / width rounded to the nearest
    // integer, an exact half to the even one. A position that is not finite keeps
    // the current cell.
    dl::Vec2i CoordinatesOf(dl::Vec3 position) const;
    // True when `position` lies in CurrentCoordinates; otherwise moves
    // CurrentCoordinates there and returns false.
    bool IsTargetStillInTheSameGrid(dl::Vec3 position);
    // Pools the tiles more than N steps (|dx| + |dy|) from the current cell, then
    // fills every empty cell of the square around it.
    void UpdateGroundTiles();
    // The cell test and, when the target has moved on, the rebuild.
    void UpdateEndlessGround(dl::Vec3 position);

    static int Distance(dl::Vec2i a, dl::Vec2i b);
    void PoolObject(dl::SceneObject* tile);
    // A tile from the pool, or a new copy of the template; null when that fails.
    dl::SceneObject* GetTileObject();

    dl::SceneObject* TileAt(dl::Vec2i cell) const;
    int InstantiatedCount() const { return instantiated_; }

private:
    const dl::Template* tileTemplate_ = nullptr;
    dl::Ref<dl::SceneObject> parent_;
    float tileWidth_ = 20;
    int cellsEachSide_ = 2;
    int instantiated_ = 0;
};
