#pragma once
// The ground the minimap is drawn on: the city's tiles (streets, blocks, parks, squares) in a
// grid, set by the scene that builds the city and read by the renderer
// (World::System<minimap::Ground>()). Empty until a scene sets it; a scene load clears it.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/World.h"

namespace cr::minimap {

enum class GroundTile : uint8_t { Block, Road, Park, Square };

class Ground : public EngineSystem {
public:
    explicit Ground(World&) {}
    /// `tiles` row by row from the north edge (+z) southward, each row west to east; `origin` is
    /// the world x, z of the south-west corner. A size that does not match the tiles clears it.
    void Set(Vec2 origin, float tileSize, int columns, int rows, std::vector<GroundTile> tiles);
    void Clear() { tiles_.clear(); columns_ = rows_ = 0; }
    bool empty() const { return tiles_.empty(); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float tileSize() const { return tileSize_; }
    /// Tile at column c (west to east), row r (north to south); Block outside.
    GroundTile At(int c, int r) const {
        return c >= 0 && r >= 0 && c < columns_ && r < rows_ ? tiles_[size_t(r) * size_t(columns_) + size_t(c)]
                                                             : GroundTile::Block;
    }
    /// World x, z of a tile's centre.
    Vec2 Centre(int c, int r) const {
        return {origin_.x + (float(c) + 0.5f) * tileSize_, origin_.y + (float(rows_ - r) - 0.5f) * tileSize_};
    }
    /// The column and row of a world point (may be outside the grid).
    void TileOf(float x, float z, int& c, int& r) const;
    void SceneUnloaded() override { Clear(); }

private:
    Vec2 origin_{0, 0};
    float tileSize_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<GroundTile> tiles_;
};

}  // namespace cr::minimap
