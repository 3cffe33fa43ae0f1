/*
 * Stores the tile grid and maps world points to its cells.
 */
#include "platform/minimap/MinimapGround.h"

#include <cmath>
#include <utility>

namespace cr::minimap {

void Ground::Set(Vec2 origin, float tileSize, int columns, int rows, std::vector<GroundTile> tiles) {
    // Written as a negation so that a NaN size is refused too.
    if (columns <= 0 || rows <= 0 || !(tileSize > 0) || tiles.size() != size_t(columns) * size_t(rows)) {
        Clear();
        return;
    }
    origin_ = origin;
    tileSize_ = tileSize;
    columns_ = columns;
    rows_ = rows;
    tiles_ = std::move(tiles);
}

void Ground::TileOf(float x, float z, int& c, int& r) const {
    c = int(std::floor((x - origin_.x) / tileSize_));
    // Rows count from the north: with 4 rows of 10 units, z 5 above the origin is row 3.
    r = rows_ - 1 - int(std::floor((z - origin_.y) / tileSize_));
}

}  // namespace cr::minimap
