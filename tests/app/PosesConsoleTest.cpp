// How people are posed for what they do in the assembled game, read off the drawn parts through
// `state looks` and `state figures`: each gun is aimed the way it is held once the player fires
// it (a pistol at arm's length in both hands, the rifle in the shoulder, the sniper rifle at the
// eye) and a shot kicks its muzzle up; with his fists FIRE throws punches, left and right in
// turn; a hit makes him flinch away from the shooter, who has shouldered his rifle to shoot; the
// spirit ball is lifted overhead and hurled forward.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ConsoleRun.h"

namespace {

using cr::test::Outcome;
using nlohmann::json;
using Poses = cr::test::ConsoleTest;

struct P {
    double x, y, z;
};
P At(const json& j) {
    return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
}
double Flat(const P& a, const P& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
double Dist(const P& a, const P& b) {
    return std::sqrt(std::pow(a.x - b.x, 2) + std::pow(a.y - b.y, 2) + std::pow(a.z - b.z, 2));
}
// The middle of his feet: where he stands.
P Stand(const json& looks) {
    const P l = At(looks["feet"][0]), r = At(looks["feet"][1]);
    return {(l.x + r.x) / 2, 0, (l.z + r.z) / 2};
}
// How far a point is from the gun's line between butt and muzzle.
double FromGun(const json& gun, const P& p) {
    const P a = At(gun["butt"]), b = At(gun["muzzle"]);
    const P ab{b.x - a.x, b.y - a.y, b.z - a.z}, ap{p.x - a.x, p.y - a.y, p.z - a.z};
    const double len2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    const double t = std::clamp((ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / len2, 0.0, 1.0);
    return Dist(p, {a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t});
}

TEST_F(Poses, EachGunIsAimedTheWayItIsHeldOnceHeFires) {
    // He starts with the sniper rifle; the gun button brings the pistol, then the rifle.
    Outcome r = Play(
        "ad fill off; wait 1; state looks; tap FireButton 0.3; state looks; "
        "tap GunButton; wait 0.5; tap FireButton 0.3; state looks; "
        "tap GunButton; tap GunButton; wait 0.5; tap FireButton 0.3; state looks");
    ASSERT_EQ(r.code, 0) << r.out;
    auto looks = r.Sections("looks");
    ASSERT_EQ(looks.size(), 4u) << r.out;

    const json& carried = looks[0]["player"];
    ASSERT_TRUE(carried["gun"].is_object()) << carried;
    EXPECT_EQ(carried["arms"], "carry") << carried;
    EXPECT_LT(At(carried["gun"]["muzzle"]).y, At(carried["gun"]["butt"]).y - 0.1)
        << "carried, the muzzle points low";

    const char* grips[] = {"scoped", "pistol", "rifle"};
    double gunHeight[3];
    for (int i = 0; i < 3; ++i) {
        const json& p = looks[i + 1]["player"];
        ASSERT_TRUE(p["gun"].is_object()) << p;
        const json& gun = p["gun"];
        EXPECT_EQ(p["arms"], "aim") << p;
        EXPECT_EQ(gun["grip"], grips[i]) << p;
        const P butt = At(gun["butt"]), muzzle = At(gun["muzzle"]), stand = Stand(p),
                head = At(p["head"]);
        EXPECT_NEAR(muzzle.y, butt.y, 0.1) << grips[i] << ": aimed level " << p;
        EXPECT_GT(Flat(muzzle, stand), Flat(butt, stand) + 0.15)
            << grips[i] << ": pointing ahead " << p;
        for (int hand = 0; hand < 2; ++hand)
            EXPECT_LT(FromGun(gun, At(p["hands"][hand])), 0.2)
                << grips[i] << ": both hands on it " << p;
        EXPECT_LT(butt.y, head.y) << p;
        gunHeight[i] = (butt.y + muzzle.y) / 2;
    }
    // The pistol at arm's length, the hands together on it.
    const json& pistol = looks[2]["player"];
    EXPECT_GT(Flat(At(pistol["gun"]["butt"]), Stand(pistol)), 0.4) << pistol;
    EXPECT_LT(Dist(At(pistol["hands"][0]), At(pistol["hands"][1])), 0.15) << pistol;
    // The rifle's butt in his right shoulder.
    const json& rifle = looks[3]["player"];
    EXPECT_LT(Dist(At(rifle["gun"]["butt"]), At(rifle["shoulders"][1])), 0.25) << rifle;
    // The sniper rifle higher than the rifle, up at the eye.
    EXPECT_GT(gunHeight[0], gunHeight[2] + 0.03);
    EXPECT_GT(gunHeight[0], At(looks[1]["player"]["head"]).y - 0.25) << looks[1];
}

TEST_F(Poses, AShotKicksTheMuzzleUpAndItSettlesAgain) {
    std::string samples;
    for (int i = 0; i < 12; ++i) samples += "state looks; frames 1; ";
    // Zoomed, the sniper rifle is up at the eye; it shoots once as the fire key goes down, the
    // next shot more than a second later.
    Outcome r = Play("ad fill off; wait 1; key Z down; wait 0.5; key F down; frames 1; " + samples +
                     "key F up; key Z up");
    ASSERT_EQ(r.code, 0) << r.out;
    auto looks = r.Sections("looks");
    ASSERT_EQ(looks.size(), 12u) << r.out;
    double most = -1, last = 0;
    for (const json& l : looks) {
        const json& gun = l["player"]["gun"];
        ASSERT_TRUE(gun.is_object()) << l;
        last = At(gun["muzzle"]).y - At(gun["butt"]).y;
        most = std::max(most, last);
    }
    EXPECT_GT(most, 0.1) << "the muzzle jumps up";
    EXPECT_LT(std::fabs(last), 0.05) << "and comes level again";
}

TEST_F(Poses, WithHisFistsFireThrowsPunchesLeftAndRightInTurn) {
    std::string samples;
    for (int i = 0; i < 40; ++i) samples += "state looks; frames 2; ";
    // Facing +z, so that "ahead" is along z.
    Outcome r = Play(
        "ad fill off; wait 1; face 0; equip 0; wait 0.5; state player; state looks; key F down; " +
        samples + "key F up; wait 2; state looks");
    ASSERT_EQ(r.code, 0) << r.out;
    auto looks = r.Sections("looks");
    auto players = r.Sections("player");
    ASSERT_EQ(looks.size(), 42u) << r.out;
    ASSERT_EQ(players.size(), 1u);
    EXPECT_TRUE(players[0]["gun"].is_null()) << players[0];
    const json& before = looks[0]["player"];
    EXPECT_EQ(before["arms"], "swing") << before;
    // Each fist's farthest reach ahead of its shoulder, and how far forward the head came.
    double reach[2] = {0, 0}, lunge = 0;
    const P head0 = At(before["head"]);
    bool punched = false;
    for (int i = 1; i <= 40; ++i) {
        const json& p = looks[i]["player"];
        punched = punched || p["arms"] == "punch";
        for (int side = 0; side < 2; ++side)
            reach[side] =
                std::max(reach[side], At(p["hands"][side]).z - At(p["shoulders"][side]).z);
        lunge = std::max(lunge, At(p["head"]).z - head0.z);
    }
    EXPECT_TRUE(punched);
    EXPECT_GT(reach[0], 0.45) << "the left fist shoots out";
    EXPECT_GT(reach[1], 0.45) << "and the right one";
    EXPECT_GT(lunge, 0.05) << "he lunges into the punch";
    EXPECT_EQ(looks[41]["player"]["arms"], "swing") << "the guard comes down after a while";
}

TEST_F(Poses, HitHeFlinchesAwayFromTheGangMemberWhoShoulderedHisRifleToShoot) {
    std::string samples;
    for (int i = 0; i < 80; ++i) samples += "state looks; frames 2; ";
    Outcome r = Play(
        "ad fill off; gang spawn stolen1/guards 1; wait 0.3; teleport 265 0 -228; wait 1.2; "
        "state figures; " +
        samples + "state player");
    ASSERT_EQ(r.code, 0) << r.out;
    auto figures = r.Sections("figures");
    auto looks = r.Sections("looks");
    auto players = r.Sections("player");
    ASSERT_EQ(figures.size(), 1u) << r.out;
    ASSERT_EQ(players.size(), 1u);
    ASSERT_LT(players[0]["health"].get<double>(), 100) << "the gang hit him";

    // The shooter: aiming, the rifle in his right shoulder.
    int shooters = 0;
    P shooter{};
    for (const json& f : figures[0]) {
        if (f["name"] != "GangMember(Clone)") continue;
        EXPECT_EQ(f["arms"], "aim") << f;
        ASSERT_TRUE(f["gun"].is_object()) << f;
        EXPECT_EQ(f["gun"]["grip"], "rifle");
        EXPECT_LT(Dist(At(f["gun"]["butt"]), At(f["shoulders"][1])), 0.25) << f;
        shooter = At(f["at"]);
        ++shooters;
    }
    ASSERT_EQ(shooters, 1) << figures[0];

    // At the height of a flinch the head is thrown away from the shooter.
    const json* worst = nullptr;
    for (const json& l : looks)
        if (!worst || l["player"]["hurt"].get<double>() > (*worst)["player"]["hurt"].get<double>())
            worst = &l;
    ASSERT_NE(worst, nullptr);
    const json& p = (*worst)["player"];
    ASSERT_GT(p["hurt"].get<double>(), 0.5) << "a hit makes him flinch";
    const P head = At(p["head"]), stand = Stand(p);
    const double awayX = stand.x - shooter.x, awayZ = stand.z - shooter.z;
    EXPECT_GT((head.x - stand.x) * awayX + (head.z - stand.z) * awayZ, 0) << p;
    EXPECT_EQ(looks.back()["player"]["hurt"], 0.0) << "the flinch is over again";
}

TEST_F(Poses, TheSpiritBallIsLiftedOverheadAndHurledForward) {
    std::string samples;
    for (int i = 0; i < 12; ++i) samples += "state figures; frames 8; ";
    Outcome r = Play("ad fill off; wait 1; tap Power1; " + samples);
    ASSERT_EQ(r.code, 0) << r.out;
    // The avatar stands in for him while the power runs: how high its hands are, and how far
    // ahead of its shoulders, sample by sample.
    std::vector<double> height, ahead;
    for (const json& list : r.Sections("figures"))
        for (const json& f : list) {
            if (f["name"].get<std::string>().rfind("SuperPowerAvatar", 0) != 0 ||
                f["arms"] != "cast")
                continue;
            height.push_back(At(f["hands"][1]).y - At(f["head"]).y);
            ahead.push_back(Flat(At(f["hands"][1]), At(f["at"])));
        }
    ASSERT_GE(height.size(), 4u) << r.out;
    const size_t top = std::max_element(height.begin(), height.end()) - height.begin();
    EXPECT_GT(height[top], 0) << "the hands go up above the head";
    EXPECT_LT(height.back(), height[top] - 0.3) << "and come down again";
    EXPECT_GT(ahead.back(), 0.45) << "thrown forward, the arms point ahead";
}

}  // namespace
