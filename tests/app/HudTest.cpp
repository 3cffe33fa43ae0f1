// The HUD that tells the player about himself, in the assembled open world and judged by what
// the UI hands the renderer (`drawn NAME`, `state ui`): the health bar falls with every hit and
// the screen's edges flash; the wanted stars are outlines until he is wanted; the reticle shows
// while he holds a gun on foot, gives way to the scope when he zooms with the sniper rifle and
// goes in a vehicle.
#include <gtest/gtest.h>

#include <string>

#include "support/ConsoleRun.h"

namespace {
using cr::test::Has;
using cr::test::Outcome;
using Hud = cr::test::ConsoleTest;

// Returns the first element with that name, or null when there is none, so callers assert before
// they dereference. The pointer reaches into the array passed in: keep that array in a named
// variable for as long as the result is used.
const nlohmann::json* Item(const nlohmann::json& drawn, const std::string& name) {
    for (const nlohmann::json& i : drawn)
        if (i["name"] == name) return &i;
    return nullptr;
}

TEST_F(Hud, AHitLowersTheBarAndFlashesTheScreensEdges) {
    // Next to a patrol of armed gang members, who open fire once they see him.
    std::string script = "wait 1; drawn HealthBar; teleport -180 0 185; gang spawn patrol1 3";
    // Sixty rounds, a tenth of a second apart. No wait stands between the three printouts of a
    // round, so they describe the same moment. The bar was also drawn once before the teleport,
    // which is why round i pairs players[i] and ui[i] with bars[i + 1].
    for (int i = 0; i < 60; ++i) script += "; wait 0.1; state player; state ui; drawn HealthBar";
    Outcome r = Play(script);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> players = r.Sections("player"), ui = r.Sections("ui"), bars = r.Sections("drawn");
    ASSERT_EQ(players.size(), 60u) << r.out;
    ASSERT_EQ(bars.size(), 61u);
    const nlohmann::json* full = Item(bars[0], "Fill");
    ASSERT_NE(full, nullptr) << "the bar is drawn from the start: " << bars[0];
    EXPECT_DOUBLE_EQ((*full)["fill"].get<double>(), 1.0);

    int hits = 0;
    // Full health, so a hit that lands before the first sample is counted too.
    double before = 100;
    for (size_t i = 0; i < players.size(); ++i) {
        const double health = players[i]["health"].get<double>();
        const nlohmann::json* fill = Item(bars[i + 1], "Fill");
        ASSERT_NE(fill, nullptr) << "the bar is always drawn: " << bars[i + 1];
        // The fill is a fraction and health runs to 100: health 73 must draw about 0.73, give or
        // take roughly one point. The empty bar of a dead player is checked in the next test.
        if (health > 0) {
            EXPECT_NEAR((*fill)["fill"].get<double>(), health / 100, 0.011) << bars[i + 1];
        }
        EXPECT_TRUE(Has(ui[i], "HealthBar")) << ui[i];
        // Only a drop counts as a hit; the small margin keeps rounding out of it. The flash is
        // looked for in the very sample that first shows the lower health, so it has to appear at
        // once.
        if (health < before - 1e-3) {
            ++hits;
            EXPECT_TRUE(Has(ui[i], "HitFlash")) << "a hit at " << health << " shows no flash: " << ui[i];
            EXPECT_TRUE(Has(ui[i], "HitDirection")) << "nor where it came from: " << ui[i];
        }
        before = health;
    }
    // Without a hit the flash checks above would never have run, and the test would pass having
    // shown nothing.
    EXPECT_GT(hits, 0) << "nobody hit him: " << r.out;
}

TEST_F(Hud, DeathEmptiesTheBarAndTheRevivalRefillsItWithAGlow) {
    std::string script = "wait 1; teleport -180 0 185; gang spawn patrol1 5; wait 30; state player; drawn HealthBar; "
                         // The dead dialog's interstitial first, then the video that revives.
                         "ad close; press DeadDialog/RefillHealth; wait 1; ad finish";
    for (int i = 0; i < 30; ++i) script += "; wait 0.1; state player; drawn HealthBar";
    Outcome r = Play(script);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> players = r.Sections("player"), bars = r.Sections("drawn");
    // One sample of the dead player and thirty after the video; here players[i] and bars[i] share
    // an index.
    ASSERT_EQ(players.size(), 31u) << r.out;
    ASSERT_EQ(players[0]["health"], 0) << "the patrol did not kill him: " << r.out;
    ASSERT_NE(Item(bars[0], "Fill"), nullptr) << bars[0];
    EXPECT_DOUBLE_EQ((*Item(bars[0], "Fill"))["fill"].get<double>(), 0.0);
    // Sample 0 is the dead one, so the search for the first sample with health starts after it.
    size_t revived = 1;
    while (revived < players.size() && players[revived]["health"] == 0) ++revived;
    ASSERT_LT(revived, players.size()) << "no revival: " << r.out;
    // Measured against the health of the same sample, so the check does not depend on how much
    // health the revival gives.
    EXPECT_NEAR((*Item(bars[revived], "Fill"))["fill"].get<double>(), players[revived]["health"].get<double>() / 100,
                0.011) << bars[revived];
    EXPECT_NE(Item(bars[revived], "Glow"), nullptr) << "the refill shows: " << bars[revived];
    EXPECT_EQ(Item(bars.back(), "Glow"), nullptr) << "and fades: " << bars.back();
}

TEST_F(Hud, WantedStarsAreOutlinesUntilLitAndLitOnesFilled) {
    Outcome r = Play("wait 1; drawn Stars; cheat kills 8; wait 11; state police; drawn Stars");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> stars = r.Sections("drawn");
    ASSERT_EQ(stars.size(), 2u) << r.out;
    ASSERT_EQ(r.Sections("police").at(0)["stars"], 3) << r.out;
    ASSERT_EQ(stars[0].size(), 5u) << stars[0];
    for (const nlohmann::json& s : stars[0]) EXPECT_EQ(s["sprite"], "star-outline") << stars[0];
    ASSERT_EQ(stars[1].size(), 5u) << stars[1];
    // With three stars, indices 0 to 2 must be lit, in either of the two lit sprites, and 3 and 4
    // stay outlines.
    for (int i = 0; i < 5; ++i) {
        const std::string sprite = stars[1][i]["sprite"];
        if (i < 3) EXPECT_TRUE(sprite == "star" || sprite == "star-bright") << stars[1];
        else EXPECT_EQ(sprite, "star-outline") << stars[1];
    }
}

TEST_F(Hud, TheReticleShowsWithAGunOnFootGivesWayToTheScopeAndGoesInACar) {
    Outcome r = Play("wait 1; state ui; drawn Reticle; button zoom down; wait 2; state ui; button zoom up; wait 2; "
                     "give car; enter; wait 4; state ui");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> ui = r.Sections("ui");
    ASSERT_EQ(ui.size(), 3u) << r.out;
    EXPECT_TRUE(Has(ui[0], "Reticle")) << ui[0];
    EXPECT_FALSE(Has(ui[0], "ScopeOverlay")) << ui[0];
    // A copy of its own, because mark points into it.
    const nlohmann::json drawn = r.Sections("drawn").at(0);
    const nlohmann::json* mark = Item(drawn, "Reticle");
    ASSERT_NE(mark, nullptr) << drawn;
    EXPECT_EQ((*mark)["sprite"], "reticle");
    // In the middle of the 1280x720 screen.
    EXPECT_NEAR((*mark)["rect"][0].get<double>() + (*mark)["rect"][2].get<double>() / 2, 640, 1);
    // The rectangle is left, top, width, height: a top of 328 and a height of 64 would put the
    // centre at 360.
    EXPECT_NEAR((*mark)["rect"][1].get<double>() + (*mark)["rect"][3].get<double>() / 2, 360, 1);
    EXPECT_TRUE(Has(ui[1], "ScopeOverlay")) << "zoomed with the sniper rifle: " << ui[1];
    EXPECT_FALSE(Has(ui[1], "Reticle")) << ui[1];
    EXPECT_FALSE(Has(ui[2], "Reticle")) << "in a car: " << ui[2];
    EXPECT_FALSE(Has(ui[2], "ScopeOverlay")) << ui[2];
    EXPECT_TRUE(Has(ui[2], "HealthBar")) << ui[2];
}

}  // namespace

TEST_F(Hud, ThePauseDialogOffersTheKeysHelpOnlyWhereThereAreNoFingers) {
    // Plays a separate game for each touchscreen setting and tells whether the open pause dialog
    // offers the Keys button. GoogleTest's ASSERT macros need a void function, so this lambda uses
    // EXPECT and must itself survive missing output.
    auto keysOffered = [&](const std::string& screen) {
        Outcome r = Game("--scene OpenWorld -e \"touchscreen " + screen +
                         "; wait 2; tap PauseButton; wait 1.5; ad close; wait 0.5; state touchable\"");
        EXPECT_EQ(r.code, 0) << r.out;
        const std::vector<nlohmann::json> t = r.Sections("touchable");
        EXPECT_EQ(t.size(), 1u) << r.out;
        bool resume = false, keys = false;
        // With no printout the loop walks an empty array instead of reading t[0] out of range.
        for (const nlohmann::json& b : t.empty() ? nlohmann::json::array() : t[0]) {
            resume = resume || b["name"] == "ResumeGam";
            keys = keys || b["name"] == "Keys";
        }
        // Shows that the dialog did open; otherwise a missing Keys button would prove nothing.
        EXPECT_TRUE(resume) << r.out;
        return keys;
    };
    EXPECT_FALSE(keysOffered("on"));
    EXPECT_TRUE(keysOffered("off"));
}
