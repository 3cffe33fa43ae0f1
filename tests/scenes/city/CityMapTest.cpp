// The city map format: every fault is reported with its line and column, and nothing breaks.
#include <gtest/gtest.h>

#include "scenes/city/CityLayout.h"
#include "scenes/city/CityMap.h"

namespace cr {
namespace {

// A small valid map: a ring road round one block, with everything the game needs.
std::string SmallMap(const std::string& grid, const std::string& places) {
    return "name Small\ntile 20\norigin 0 0\ngrid\n" + grid + "end\n" + places;
}
// Seven by five tiles of 20 units, so the map is 140 by 100. Rows run from the north: the second
// row has its centre at z 70 and the third at z 50.
const std::string kGrid =
    "#######\n"
    "#=====#\n"
    "#=#.P=#\n"
    "#=====#\n"
    "#######\n";
const std::string kPlaces =
    "start 30 70\nstart 50 70\nstart 70 70\nstart 90 70\n"
    "dealer MCarStollenDealer 70 50\ndealer MCarStuntsDealer 90 50\ndealer MOfficersDealer 70 30\n";

TEST(CityMap, ReadsASmallMap) {
    std::vector<std::string> errors;
    auto map = ParseCityMap(SmallMap(kGrid, kPlaces + "carspawn 70 50 90\nroute loop 30 30 90 30 90 70\n"),
                            "small.map", &errors);
    ASSERT_TRUE(map) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(map->width(), 7);
    EXPECT_EQ(map->height(), 5);
    EXPECT_EQ(map->At(1, 1), '=');
    // With the origin at 0, the middle of the corner tile is half a tile, 10 units, in from both
    // edges.
    EXPECT_EQ(map->TileCenter(0, 4), Vec3(10, 0, 10)) << "the last row is the southern one";
    EXPECT_EQ(map->max().x, 140.f);
    // The three numbers of a carspawn are x, z and yaw, while a route takes pairs, so six numbers
    // make three waypoints.
    ASSERT_EQ(map->PlacesOf("carspawn").size(), 1u);
    EXPECT_EQ(map->PlacesOf("carspawn")[0]->yaw, 90.f);
    ASSERT_EQ(map->routes.size(), 1u);
    EXPECT_EQ(map->routes[0].waypoints.size(), 3u);
    CityLayout layout;
    EXPECT_TRUE(LayOutCity(*map, layout, &errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(layout.junctionTiles, 4) << "the four corners of the ring";
    // The corners cut the ring into one road per side.
    EXPECT_EQ(layout.roads.roads().size(), 4u);
}

TEST(CityMap, MalformedMapsReportLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"unknown tile", SmallMap("#######\n#=====#\n#=#x.=#\n#=====#\n#######\n", kPlaces), "m:7:4: unknown tile 'x'"},
        {"short row", SmallMap("#######\n#=====#\n#=#.=#\n#=====#\n#######\n", kPlaces), "m:7:7: grid row has 6 tiles"},
        {"unknown setting", "colour red\n" + SmallMap(kGrid, kPlaces), "m:1:1: unknown setting \"colour\""},
        {"tile size not a number", "tile big\n" + SmallMap(kGrid, kPlaces), "m:1:6: tile size is not a number: \"big\""},
        {"grid never closed", "grid\n=====\n", "m:3:1: the grid is not closed by \"end\""},
        {"no grid", "name X\n", "m:2:1: the map has no grid"},
        {"unknown place", SmallMap(kGrid, kPlaces + "bank 10 10\n"), "m:18:1: unknown place \"bank\""},
        {"bad coordinate", SmallMap(kGrid, kPlaces + "police 30 north\n"), "m:18:11: z is not a number: \"north\""},
        {"missing coordinate", SmallMap(kGrid, kPlaces + "police 30\n"), "m:18:10: missing z"},
        {"trailing word", SmallMap(kGrid, kPlaces + "police 30 30 90 fast\n"), "m:18:17: unexpected \"fast\""},
        {"unknown dealer", SmallMap(kGrid, kPlaces + "dealer MBankDealer 30 30\n"), "m:18:8: unknown dealer \"MBankDealer\""},
        {"second dealer", SmallMap(kGrid, kPlaces + "dealer MOfficersDealer 30 30\n"), "m:18:8: a second dealer named MOfficersDealer"},
        {"place in a building", SmallMap(kGrid, kPlaces + "police 50 50\n"), "m:18:8: police is inside a building (row 3, column 3"},
        {"place off the map", SmallMap(kGrid, kPlaces + "stunt s1 500 30\n"), "m:18:10: stunt s1 lies outside the map"},
        {"route of one waypoint", SmallMap(kGrid, kPlaces + "route r 30 30\n"), "m:18:7: route r needs two waypoints or more"},
        {"three start points", SmallMap(kGrid, "start 30 70\nstart 50 70\nstart 70 70\n"
                                                "dealer MCarStollenDealer 70 50\ndealer MCarStuntsDealer 90 50\n"
                                                "dealer MOfficersDealer 70 30\n"),
         "m:11:1: the map needs four start points or more, it has 3"},
        {"no stunt dealer", SmallMap(kGrid, "start 30 70\nstart 50 70\nstart 70 70\nstart 90 70\n"
                                             "dealer MCarStollenDealer 70 50\ndealer MOfficersDealer 70 30\n"),
         "the map has no dealer MCarStuntsDealer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseCityMap(c.text, "m", &errors));
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // Any of the reported errors may match, since one fault can lead to more than one message.
        for (auto& e : errors) found |= e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << "got: " << errors[0];
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix.
        EXPECT_EQ(errors[0].rfind("city: m:", 0), 0u) << errors[0];
    }
}

// These maps all parse; it is LayOutCity that judges the roads. An empty error marks a layout that
// must be accepted: the dead-end spur is allowed, while touching junctions and a lone road tile
// are not.
TEST(CityMap, RoadLayoutsThatCannotCarryTrafficAreRefused) {
    // The spur grid has seven rows, which moves its second row up to z 110. The start points
    // follow it there to stay on the road.
    const std::string tallPlaces =
        "start 30 110\nstart 50 110\nstart 70 110\nstart 90 110\n"
        "dealer MCarStollenDealer 70 30\ndealer MCarStuntsDealer 90 30\ndealer MOfficersDealer 50 30\n";
    struct Case {
        const char* what;
        std::string grid, places;
        const char* error;
    } cases[] = {
        {"a dead-end spur off the ring",
         "#######\n#=====#\n#=#.#=#\n#=#===#\n#=#.#=#\n#=====#\n#######\n", tallPlaces, ""},
        {"junctions touching", "#######\n#=====#\n#=#.==#\n#=====#\n#######\n", kPlaces,
         "touch: leave a straight road tile between them"},
        {"road tile on its own", "#########\n#=====#.#\n#=#.P=#=#\n#=====#.#\n#########\n", kPlaces,
         "m:7:8: a road tile on its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        auto map = ParseCityMap(SmallMap(c.grid, c.places), "m", &errors);
        ASSERT_TRUE(map) << (errors.empty() ? "" : errors[0]);
        CityLayout layout;
        const bool ok = LayOutCity(*map, layout, &errors);
        EXPECT_EQ(ok, std::string(c.error).empty()) << (errors.empty() ? "" : errors[0]);
        if (!ok) {
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        } else {
            // An accepted layout must also turn into lanes, so the graph is built from its roads
            // and validated.
            LaneGraph graph;
            std::string why;
            ASSERT_TRUE(layout.roads.Build(graph, layout.laneOptions, &why)) << why;
            EXPECT_TRUE(graph.Validate(&why)) << why;
        }
    }
}

// With no file there is no line or column to name, so the message gives just the path, and no
// follow-up errors about an empty map may come after it.
TEST(CityMap, AMissingFileIsOneLine) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ReadCityMap("/nonexistent/city.map", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "city: cannot open map file /nonexistent/city.map");
}

}  // namespace
}  // namespace cr
