#include "game/tutorial/GroundGrid.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace {
// Rounds to the nearest integer with ties to even (the default rounding mode);
// false for values no int can hold.
bool RoundToCell(float v, std::int32_t& out) {
    const float r = std::nearbyint(v);
    if (!std::isfinite(r) || std::fabs(r) > 2.0e9f) return false;
    out = static_cast<std::int32_t>(r);
    return true;
}
}  // namespace

void GroundGrid::Configure(const dl::Template* tileTemplate, dl::SceneObject* parent, float tileWidth,
                           int cellsEachSide) {
    tileTemplate_ = tileTemplate;
    parent_ = parent;
    tileWidth_ = tileWidth;
    cellsEachSide_ = cellsEachSide;
    const int side = cellsEachSide > 0 ? 2 * cellsEachSide + 1 : 1;
    ActiveGroundTiles.reserve(static_cast<size_t>(side) * side);
    TilePool.reserve(static_cast<size_t>(side) * side);
}

dl::Vec3 GroundGrid::GetWorldPositionOfCoordinates(dl::Vec2i cell) const {
    return {static_cast<float>(cell.x) * tileWidth_, 0, static_cast<float>(cell.y) * tileWidth_};
}

dl::Vec2i GroundGrid::CoordinatesOf(dl::Vec3 position) const {
    dl::Vec2i cell;
    if (!RoundToCell(position.x / tileWidth_, cell.x) || !RoundToCell(position.z / tileWidth_, cell.y))
        return CurrentCoordinates;
    return cell;
}

bool GroundGrid::IsTargetStillInTheSameGrid(dl::Vec3 position) {
    const dl::Vec2i cell = CoordinatesOf(position);
    if (cell == CurrentCoordinates) return true;
    CurrentCoordinates = cell;
    return false;
}

int GroundGrid::Distance(dl::Vec2i a, dl::Vec2i b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

void GroundGrid::PoolObject(dl::SceneObject* tile) {
    if (!tile) return;
    tile->SetActive(false);
    TilePool.emplace_back(tile);
}

dl::SceneObject* GroundGrid::GetTileObject() {
    while (!TilePool.empty()) {
        dl::SceneObject* tile = TilePool.back().Get();
        TilePool.pop_back();
        if (tile && !tile->DestroyPending()) return tile;  // one destroyed meanwhile is skipped
    }
    if (!tileTemplate_) return nullptr;
    dl::World* world = dl::World::CurrentOrNull();
    if (!world) return nullptr;
    dl::SceneObject* tile = world->Instantiate(*tileTemplate_, {}, dl::Quat::Identity(), parent_.Get());
    if (tile) ++instantiated_;
    return tile;
}

dl::SceneObject* GroundGrid::TileAt(dl::Vec2i cell) const {
    for (const ActiveTile& a : ActiveGroundTiles)
        if (a.cell == cell) return a.tile.Get();
    return nullptr;
}

void GroundGrid::UpdateGroundTiles() {
    const dl::Vec2i c = CurrentCoordinates;
    const int n = cellsEachSide_;
    // Out of range by |dx| + |dy|: the corners of the square go too and are taken
    // back below (all tiles are alike). Swap-and-pop keeps the list dense.
    // Tiles pooled here are switched off only if they are still in the pool at the
    // end: a one-cell crossing takes every one of them back at once, and switching a
    // tile off and on again would cost its renderers a round of disable / enable.
    const size_t freshFrom = TilePool.size();
    for (size_t i = 0; i < ActiveGroundTiles.size();) {
        if (Distance(ActiveGroundTiles[i].cell, c) > n) {
            if (dl::SceneObject* tile = ActiveGroundTiles[i].tile.Get()) TilePool.emplace_back(tile);
            ActiveGroundTiles[i] = ActiveGroundTiles.back();
            ActiveGroundTiles.pop_back();
        } else {
            ++i;
        }
    }
    bool canPlace = true;
    for (int i = -n; i <= n && canPlace; ++i) {
        for (int j = -n; j <= n && canPlace; ++j) {
            const dl::Vec2i cell = c + dl::Vec2i{i, j};
            ActiveTile* entry = nullptr;
            for (ActiveTile& a : ActiveGroundTiles)
                if (a.cell == cell) entry = &a;
            if (entry && entry->tile) continue;
            dl::SceneObject* tile = GetTileObject();
            if (!tile) {
                canPlace = false;  // no template: nothing more can be placed
                continue;
            }
            tile->transform.SetPosition(GetWorldPositionOfCoordinates(cell));
            tile->SetActive(true);
            if (entry)
                entry->tile = tile;  // its tile was destroyed from outside
            else
                ActiveGroundTiles.push_back({cell, tile});
        }
    }
    for (size_t i = freshFrom; i < TilePool.size(); ++i)
        if (dl::SceneObject* tile = TilePool[i].Get()) tile->SetActive(false);
}

void GroundGrid::UpdateEndlessGround(dl::Vec3 position) {
    if (!IsTargetStillInTheSameGrid(position)) UpdateGroundTiles();
}
