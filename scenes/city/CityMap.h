#pragma once
// The city map file: a small text format a designer can edit by hand.
//
//   # comment (after '#', anywhere outside the grid; grid rows take no comments)
//   name Downtown
//   tile 20                  # tile size, units
//   origin -500 -500         # world x, z of the grid's south-west corner
//   grid                     # rows from north (+z) to south, columns from west (+x eastward)
//   ##==##P.
//   ...
//   end
//   start X Z [YAW]                  player start point (four at least)
//   dealer NAME X Z [YAW]            MCarStollenDealer, MCarStuntsDealer, MOfficersDealer
//   carspawn | helispawn | jetpackspawn X Z [YAW]   parked vehicle spawn points
//   police X Z [YAW]                 police spawn point
//   parking NAME X Z [YAW]           goal of a stolen-car mission
//   stunt NAME X Z [YAW]             stunt capture point
//   spot NAME X Z [YAW]              any other named place a mission uses
//   route NAME X Z X Z ...           a patrol route, two waypoints or more
//
// Tiles: '=' road (straights, bends, tees and crossings are worked out from the neighbours),
// '#' building, '1'..'9' building of that many storeys x 4 units, 'P' park, '.' plaza.
// Every error names the file, line and column.
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

enum class CityTile : char { Road = '=', Building = '#', Park = 'P', Plaza = '.' };

struct CityPlace {
    std::string kind;  // "start", "dealer", "carspawn", ...
    std::string name;  // empty for unnamed kinds
    Vec3 position;
    float yaw = 0;     // degrees, 0 = facing +z
    int line = 0, column = 0;  // where the file says so
};

struct CityRoute {
    std::string name;
    std::vector<Vec3> waypoints;
    int line = 0;
};

struct CityMap {
    std::string source;  // file name, for messages
    std::string name = "City";
    float tileSize = 20.f;
    Vec2 origin{0, 0};  // world x, z of the south-west corner
    std::vector<std::string> rows;  // north first
    int gridLine = 0;               // file line of rows[0]
    std::vector<CityPlace> places;
    std::vector<CityRoute> routes;

    int width() const { return rows.empty() ? 0 : int(rows[0].size()); }
    int height() const { return int(rows.size()); }
    /// Tile at column c (west to east), row r (north to south); '#' outside the grid.
    char At(int c, int r) const {
        return r >= 0 && r < height() && c >= 0 && c < width() ? rows[size_t(r)][size_t(c)] : '#';
    }
    static bool IsBuilding(char t) { return t == '#' || (t >= '1' && t <= '9'); }
    /// World centre of a tile (y = 0).
    Vec3 TileCenter(int c, int r) const {
        return {origin.x + (c + 0.5f) * tileSize, 0, origin.y + (height() - r - 0.5f) * tileSize};
    }
    /// The tile under a world point; false outside the grid.
    bool TileOf(const Vec3& p, int& c, int& r) const;
    Vec2 min() const { return origin; }
    Vec2 max() const { return {origin.x + width() * tileSize, origin.y + height() * tileSize}; }
    std::vector<const CityPlace*> PlacesOf(const std::string& kind) const;
};

/// Reads a map file. On failure returns nothing and fills `errors` with one line per fault
/// ("city: data/city.map:12:7: ..."), at most 20.
std::optional<CityMap> ReadCityMap(const std::string& path, std::vector<std::string>* errors);
/// The same for a map held in memory; `source` names it in messages.
std::optional<CityMap> ParseCityMap(const std::string& text, const std::string& source,
                                    std::vector<std::string>* errors);

}  // namespace cr
