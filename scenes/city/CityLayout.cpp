/*
 * Turns the character grid of a city map into plain geometry without touching the world.
 * LayOutCity makes nodes of the road tiles that are not straights, links them along the straights,
 * then cuts the tiles into ground rectangles and boxes, which Merge reduces to fewer, larger ones.
 * Road faults are gathered across the grid and end the work before any geometry is made. Results
 * are added to the layout passed in, so it must start out empty.
 */
#include "scenes/city/CityLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace cr {
namespace {

// One bit per side, so a tile's road neighbours add up to a mask: north and south give 5, east and
// west 10.
enum Dir { kN = 1, kE = 2, kS = 4, kW = 8 };

// Greedy merge of rectangles that share a whole edge: first along x, then along z.
void Merge(std::vector<CityRect>& rects) {
    auto pass = [&](bool alongX) {
        auto key = [alongX](const CityRect& r) {
            return alongX ? std::make_tuple(int(r.kind), r.y, r.z0, r.z1, r.x0)
                          : std::make_tuple(int(r.kind), r.y, r.x0, r.x1, r.z0);
        };
        // Sorting puts rectangles of the same strip next to each other in order of position, so
        // comparing with the last one written is enough. Along x, 0 to 10 and 10 to 20 with equal
        // z bounds become 0 to 20.
        std::sort(rects.begin(), rects.end(), [&](const CityRect& a, const CityRect& b) { return key(a) < key(b); });
        std::vector<CityRect> out;
        for (const CityRect& r : rects) {
            if (!out.empty()) {
                CityRect& l = out.back();
                const bool same = l.kind == r.kind && l.y == r.y;
                if (alongX && same && l.z0 == r.z0 && l.z1 == r.z1 && std::fabs(l.x1 - r.x0) < 1e-3f) {
                    l.x1 = r.x1;
                    continue;
                }
                if (!alongX && same && l.x0 == r.x0 && l.x1 == r.x1 && std::fabs(l.z1 - r.z0) < 1e-3f) {
                    l.z1 = r.z1;
                    continue;
                }
            }
            out.push_back(r);
        }
        rects = std::move(out);
    };
    // The second pass can join only strips whose x bounds already agree, so it works on the result
    // of the first.
    pass(true);
    pass(false);
}

// A stable pseudo-random number per tile, so the same map always gives the same city.
uint32_t TileHash(int c, int r, uint32_t salt) {
    // Unsigned arithmetic wraps, so large products are well defined. Changing a constant or a salt
    // moves the trees and changes the hashed building heights of existing maps.
    uint32_t h = uint32_t(c) * 73856093u ^ uint32_t(r) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

}  // namespace

bool LayOutCity(const CityMap& map, CityLayout& out, std::vector<std::string>* errors) {
    size_t errorCount = 0;
    auto error = [&](int c, int r, const std::string& what) {
        // Counted apart from the list, which may be null or already hold 20 lines; the layout must
        // fail in those cases too.
        ++errorCount;
        if (errors && errors->size() < 20)
            errors->push_back("city: " + map.source + ":" + std::to_string(map.gridLine + r) + ":" +
                              std::to_string(c + 1) + ": " + what);
    };
    const float tile = map.tileSize, h = tile * 0.5f, k = CityLayout::kKerb;
    const int w = map.width(), ht = map.height();
    auto road = [&](int c, int r) { return map.At(c, r) == '='; };
    auto mask = [&](int c, int r) {
        return (road(c, r - 1) ? kN : 0) | (road(c + 1, r) ? kE : 0) | (road(c, r + 1) ? kS : 0) |
               (road(c - 1, r) ? kW : 0);
    };

    bool anyRoad = false;
    for (int r = 0; r < ht && !anyRoad; ++r)
        for (int c = 0; c < w; ++c) anyRoad |= road(c, r);
    // The kerb lies k from the tile's centre and the edge h, so this keeps a sidewalk at least 1.5
    // units wide.
    if (anyRoad && h < k + 1.5f) {
        error(0, 0, "tiles of " + std::to_string(int(tile)) + " units are too small for a road (17 at least)");
        return false;
    }

    // Junction, bend, tee and dead-end tiles are nodes; straights join them.
    std::map<std::pair<int, int>, int> nodeAt;
    for (int r = 0; r < ht; ++r)
        for (int c = 0; c < w; ++c) {
            if (!road(c, r)) continue;
            ++out.roadTiles;
            const int m = mask(c, r);
            if (m == 0) {
                error(c, r, "a road tile on its own: roads need a neighbour to lead anywhere");
                continue;
            }
            // A straight has road on two opposite sides only. Other masks become nodes: 3 is a
            // bend, 7 a tee, 1 a dead end.
            if (m == (kN | kS) || m == (kE | kW)) continue;
            nodeAt[{c, r}] = out.roads.AddNode(map.TileCenter(c, r), h);
            ++out.junctionTiles;
        }
    for (auto& [tileRc, node] : nodeAt) {
        auto [c, r] = tileRc;
        // Looking only east and south adds each road once, from its western or northern end. Nodes
        // in columns 2 and 5 of a row are joined after passing two straights.
        for (auto [dc, dr, bit] : {std::tuple{1, 0, int(kE)}, std::tuple{0, 1, int(kS)}}) {
            if (!(mask(c, r) & bit)) continue;
            int cc = c + dc, rr = r + dr, straight = 0;
            while (road(cc, rr) && !nodeAt.count({cc, rr})) {
                cc += dc;
                rr += dr;
                ++straight;
            }
            if (!nodeAt.count({cc, rr})) continue;
            if (straight == 0) {
                error(cc, rr, "road junctions at row " + std::to_string(r + 1) + " column " +
                                  std::to_string(c + 1) + " and row " + std::to_string(rr + 1) +
                                  " column " + std::to_string(cc + 1) +
                                  " touch: leave a straight road tile between them");
                continue;
            }
            // The key was found just above, so the lookup inserts nothing into the map being
            // iterated.
            out.roads.AddRoad(node, nodeAt[{cc, rr}]);
        }
    }
    if (errorCount) return false;

    out.laneOptions = {};
    out.laneOptions.lanesEachWay = 2;
    // Two lanes of k / 2 fill the road from its centre line to the kerb, and the walking lane runs
    // midway between kerb and tile edge.
    out.laneOptions.laneWidth = k / 2;
    out.laneOptions.sidewalkOffset = (k + h) * 0.5f;
    out.laneOptions.sidewalkHeight = CityLayout::kSidewalkHeight;
    out.laneOptions.walkLanesPerSidewalk = 1;

    std::vector<CityRect> roadRects, walkRects, otherRects;
    for (int r = 0; r < ht; ++r)
        for (int c = 0; c < w; ++c) {
            const char t = map.At(c, r);
            const Vec3 o = map.TileCenter(c, r);
            if (t == '=') {
                // Nine parts: the middle is road, an edge middle is road where a road leads on,
                // corners and the other edge middles are sidewalk.
                const int m = mask(c, r);
                const float xs[4] = {o.x - h, o.x - k, o.x + k, o.x + h};
                const float zs[4] = {o.z - h, o.z - k, o.z + k, o.z + h};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        bool isRoad = i == 1 && j == 1;
                        // j rises with z, and the row above lies at higher z, so north is j 2 and
                        // south j 0. A north-south straight gets three road parts and six of
                        // sidewalk, a crossing five and four.
                        if (i == 1 && j == 2) isRoad = m & kN;
                        if (i == 1 && j == 0) isRoad = m & kS;
                        if (i == 2 && j == 1) isRoad = m & kE;
                        if (i == 0 && j == 1) isRoad = m & kW;
                        CityRect rect{xs[i], zs[j], xs[i + 1], zs[j + 1], 0, CityGround::Road};
                        if (!isRoad) {
                            rect.kind = CityGround::Walkable;
                            rect.y = CityLayout::kSidewalkHeight;
                        }
                        (isRoad ? roadRects : walkRects).push_back(rect);
                    }
            } else if (t == 'P') {
                otherRects.push_back({o.x - h, o.z - h, o.x + h, o.z + h, 0, CityGround::Park});
                // A few trees, never near the tile's edge where paths run.
                for (uint32_t n = 0; n < 2; ++n) {
                    uint32_t hash = TileHash(c, r, 17 + n);
                    // Ten bits of the hash place the tree along x and the next ten along z. On a
                    // tile of 20 the offset stays within 7 of the centre, 3 short of the edge.
                    float fx = (float(hash & 1023) / 1023.f - 0.5f) * (tile - 6);
                    float fz = (float((hash >> 10) & 1023) / 1023.f - 0.5f) * (tile - 6);
                    out.trees.push_back({{o.x + fx, 2.5f, o.z + fz}, {0.4f, 2.5f, 0.4f}});
                }
            } else if (t == '.') {
                otherRects.push_back({o.x - h, o.z - h, o.x + h, o.z + h, 0, CityGround::Walkable});
            } else {  // a building on its lot, an alley of one unit all round
                otherRects.push_back({o.x - h, o.z - h, o.x + h, o.z + h, 0, CityGround::Walkable});
                // A digit is the number of storeys: '5' gives a height of 20, centred at 10. Any
                // other character left over gets 3 to 12 storeys from the hash.
                const float storeys = t >= '1' && t <= '9' ? float(t - '0') : float(3 + TileHash(c, r, 5) % 10);
                const float height = storeys * 4.f;
                out.buildings.push_back({{o.x, height * 0.5f, o.z}, {h - 1.f, height * 0.5f, h - 1.f}});
            }
        }
    Merge(roadRects);
    Merge(walkRects);
    Merge(otherRects);
    // Slabs are made after merging, so one box can cover the sidewalk of several tiles. Each
    // reaches from y 0 up to the sidewalk's height; squares and lots lie flat and get none.
    for (const CityRect& s : walkRects)
        out.sidewalks.push_back({{(s.x0 + s.x1) * 0.5f, s.y * 0.5f, (s.z0 + s.z1) * 0.5f},
                                 {(s.x1 - s.x0) * 0.5f, s.y * 0.5f, (s.z1 - s.z0) * 0.5f}});
    out.ground = std::move(roadRects);
    out.ground.insert(out.ground.end(), walkRects.begin(), walkRects.end());
    out.ground.insert(out.ground.end(), otherRects.begin(), otherRects.end());
    return true;
}

}  // namespace cr
