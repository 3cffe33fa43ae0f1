/*
 * Builds a human figure from simple shapes on a small tree of entities, and picks the colours and
 * proportions for it. PlayerLook or PedestrianLook fills a BodyLook, BuildBody turns that into
 * child entities of the given figure, and the returned BodyParts points at the joints so that a
 * caller can pose them. Each part's origin lies at its joint and its shapes are offset from there,
 * so turning the part swings the limb about the joint. Lengths are written for scale 1 and
 * multiplied by the look's scale.
 */
#include "scenes/figures/Body.h"

#include "platform/scene/World.h"

namespace cr {
namespace {

constexpr Color kEyes{0.08f, 0.08f, 0.1f, 1};
constexpr Color kEyeBand{0.95f, 0.95f, 0.97f, 1};

// The new entity lives in the parent's world and hangs under its node, so it follows the parent's
// movement.
Entity* Part(Entity& parent, const char* name, const Vec3& local) {
    Entity* e = parent.world().CreateEntity(name, &parent.node());
    e->node().SetLocalPosition(local);
    return e;
}

// center is relative to the part's origin. Unlike the city's shapes these are not marked static,
// because parts may move.
MeshRenderer* Shape(Entity& e, MeshKind kind, const Vec3& size, const Vec3& center, const Color& color) {
    auto* m = e.AddComponent<MeshRenderer>(kind, size, color);
    m->center = center;
    return m;
}

// Offsets count from the middle of the head, with the face towards +z. Only the scale s applies,
// so a broad or slim build does not change the head.
void BuildHair(Entity& head, const BodyLook& look, float s) {
    auto at = [s](float x, float y, float z) { return Vec3{x * s, y * s, z * s}; };
    switch (look.hairStyle) {
        case Hair::Bald:
            break;
        case Hair::Short:
            Shape(head, MeshKind::Sphere, at(0.32f, 0.22f, 0.36f), at(0, 0.09f, -0.02f), look.hair);
            // Down the back of the head to the nape: seen from behind, hair and not a face.
            Shape(head, MeshKind::Sphere, at(0.3f, 0.3f, 0.3f), at(0, 0.02f, -0.04f), look.hair);
            break;
        case Hair::Long:
            Shape(head, MeshKind::Sphere, at(0.33f, 0.24f, 0.37f), at(0, 0.09f, -0.02f), look.hair);
            Shape(head, MeshKind::Box, at(0.32f, 0.42f, 0.12f), at(0, -0.1f, -0.12f), look.hair);
            break;
        case Hair::Ponytail:
            Shape(head, MeshKind::Sphere, at(0.33f, 0.24f, 0.37f), at(0, 0.09f, -0.02f), look.hair);
            Shape(head, MeshKind::Capsule, at(0.12f, 0.36f, 0.12f), at(0, -0.06f, -0.21f), look.hair);
            break;
        case Hair::Mask:
            // The whole head in the mask's colour, a white band over the eyes.
            Shape(head, MeshKind::Sphere, at(0.31f, 0.37f, 0.34f), {}, look.hair);
            Shape(head, MeshKind::Box, at(0.26f, 0.07f, 0.1f), at(0, 0.03f, 0.12f), kEyeBand);
            break;
        case Hair::Helmet:
            Shape(head, MeshKind::Sphere, at(0.4f, 0.36f, 0.42f), at(0, 0.05f, 0), look.hair);
            Shape(head, MeshKind::Box, at(0.3f, 0.08f, 0.04f), at(0, 0.02f, 0.2f), kEyes);
            break;
    }
}

}  // namespace

// The figure's origin is on the ground between the feet: hip at 1, knee 0.5 below, shoe centred
// another 0.45 below and 0.1 high, which puts the sole at exactly 0. Changing one of these lengths
// lifts or sinks the figure.
BodyParts BuildBody(Entity& figure, const BodyLook& look) {
    const float s = look.scale, w = look.width;
    auto at = [s](float x, float y, float z) { return Vec3{x * s, y * s, z * s}; };
    BodyParts p;
    p.figure = &figure;

    // With a skirt the shins are bare, while the thighs keep the trousers' colour.
    const Color legColor = look.skirt ? look.skin : look.trousers;
    // -1 is the left side, at negative x; 1 is the right.
    for (int side = -1; side <= 1; side += 2) {
        Entity* leg = Part(figure, side < 0 ? "LegL" : "LegR", at(0.12f * w * side, 1.f, 0));
        // The thigh is 0.54 long over a joint distance of 0.5, so it reaches 0.02 past hip and
        // knee and leaves no gap when the leg bends.
        Shape(*leg, MeshKind::Capsule, at(0.21f, 0.54f, 0.21f), at(0, -0.25f, 0), look.trousers);
        // A child of the leg, so the shin follows the thigh and its own rotation is the bend of
        // the knee.
        Entity* shin = Part(*leg, "Shin", at(0, -0.5f, 0));
        Shape(*shin, MeshKind::Capsule, at(0.17f, 0.5f, 0.17f), at(0, -0.23f, 0), legColor);
        Shape(*shin, MeshKind::Box, at(0.15f, 0.1f, 0.29f), at(0, -0.45f, 0.05f), look.shoes);
        (side < 0 ? p.legL : p.legR) = leg;
        (side < 0 ? p.shinL : p.shinR) = shin;
    }

    // Torso, head, arms and legs are siblings under the figure. Leaning the torso alone therefore
    // leaves head and arms where they were; a pose has to move them as well.
    p.torso = Part(figure, "Torso", at(0, 1.f, 0));
    Shape(*p.torso, MeshKind::Box, at(0.38f * w, 0.2f, 0.24f), {}, look.trousers);
    Shape(*p.torso, MeshKind::Box, at(0.46f * w, 0.6f, 0.27f), at(0, 0.38f, 0), look.shirt);
    Shape(*p.torso, MeshKind::Cylinder, at(0.12f, 0.14f, 0.12f), at(0, 0.72f, 0), look.skin);
    if (look.skirt) Shape(*p.torso, MeshKind::Cylinder, at(0.5f * w, 0.34f, 0), at(0, -0.1f, 0), look.trousers);

    p.head = Part(figure, "Head", at(0, 1.95f, 0));
    if (look.hairStyle != Hair::Mask) {
        Shape(*p.head, MeshKind::Sphere, at(0.3f, 0.36f, 0.33f), {}, look.skin);
        for (int side = -1; side <= 1; side += 2)
            Shape(*p.head, MeshKind::Sphere, at(0.05f, 0.05f, 0.04f), at(0.06f * side, 0.03f, 0.15f), kEyes);
    }
    BuildHair(*p.head, look, s);

    const Color forearm = look.longSleeves ? look.sleeves : look.skin;
    for (int side = -1; side <= 1; side += 2) {
        // 0.23 w is half the width of the chest and 0.08 half the thickness of the arm, so the arm
        // touches the chest's side at any build: 0.31 out for w = 1.
        Entity* arm = Part(figure, side < 0 ? "ArmL" : "ArmR", at((0.23f * w + 0.08f) * side, 1.62f, 0));
        Shape(*arm, MeshKind::Capsule, at(0.16f, 0.36f, 0.16f), at(0, -0.15f, 0), look.sleeves);
        Entity* fore = Part(*arm, "Forearm", at(0, -0.31f, 0));
        Shape(*fore, MeshKind::Capsule, at(0.13f, 0.3f, 0.13f), at(0, -0.13f, 0), forearm);
        Shape(*fore, MeshKind::Sphere, at(0.11f, 0.13f, 0.09f), at(0, -0.3f, 0), look.hands);
        (side < 0 ? p.armL : p.armR) = arm;
        (side < 0 ? p.foreL : p.foreR) = fore;
    }
    return p;
}

// A name that matches neither case gets the last look, so there is no failure to handle. Fields
// left unset keep the defaults of BodyLook.
BodyLook PlayerLook(std::string_view character) {
    BodyLook l;
    if (character == "Megan") {
        // Slim, long auburn hair, a pink top with bare arms, black leggings, red trainers.
        l.skin = l.hands = {0.96f, 0.8f, 0.68f, 1};
        l.shirt = l.sleeves = {0.85f, 0.25f, 0.55f, 1};
        l.trousers = {0.13f, 0.13f, 0.16f, 1};
        l.shoes = {0.75f, 0.12f, 0.2f, 1};
        l.hair = {0.55f, 0.2f, 0.08f, 1};
        l.hairStyle = Hair::Long;
        l.scale = 0.95f;
        l.width = 0.84f;
    } else if (character == "RopeHero") {
        // Broad, in a blue suit with red legs, gloves, boots and a red mask.
        l.skin = {0.9f, 0.72f, 0.58f, 1};
        l.shirt = l.sleeves = {0.2f, 0.5f, 0.92f, 1};
        l.longSleeves = true;
        // The hair colour paints the mask. With sleeves and gloves on too, skin shows only at the
        // neck.
        l.trousers = l.shoes = l.hands = l.hair = {0.82f, 0.1f, 0.1f, 1};
        l.hairStyle = Hair::Mask;
        l.scale = 1.03f;
        l.width = 1.25f;
    } else {
        // Tommy: sturdy, short dark hair, an orange jacket, jeans and white trainers.
        l.skin = l.hands = {0.88f, 0.7f, 0.56f, 1};
        l.shirt = l.sleeves = {0.93f, 0.5f, 0.16f, 1};
        l.longSleeves = true;
        l.trousers = {0.18f, 0.26f, 0.5f, 1};
        l.shoes = {0.92f, 0.92f, 0.9f, 1};
        l.hair = {0.16f, 0.1f, 0.06f, 1};
        l.hairStyle = Hair::Short;
        l.width = 1.1f;
    }
    return l;
}

// The same seed and sex give the same look, so a pedestrian can be rebuilt from its seed. The
// draws form one sequence: adding, removing or reordering a next call changes the ones after it.
BodyLook PedestrianLook(uint32_t seed, bool male) {
    static constexpr Color kShirts[] = {
        {0.35f, 0.4f, 0.55f, 1}, {0.7f, 0.3f, 0.35f, 1}, {0.85f, 0.85f, 0.82f, 1}, {0.25f, 0.5f, 0.3f, 1},
        {0.9f, 0.7f, 0.2f, 1},   {0.5f, 0.3f, 0.6f, 1},  {0.2f, 0.6f, 0.7f, 1},    {0.6f, 0.45f, 0.3f, 1},
    };
    static constexpr Color kTrousers[] = {
        {0.2f, 0.22f, 0.3f, 1}, {0.1f, 0.1f, 0.12f, 1}, {0.45f, 0.4f, 0.3f, 1},
        {0.25f, 0.3f, 0.5f, 1}, {0.4f, 0.42f, 0.45f, 1}, {0.5f, 0.2f, 0.2f, 1},
    };
    static constexpr Color kSkins[] = {
        {0.96f, 0.8f, 0.66f, 1}, {0.85f, 0.65f, 0.5f, 1}, {0.6f, 0.42f, 0.3f, 1}, {0.4f, 0.27f, 0.18f, 1}};
    static constexpr Color kHair[] = {
        {0.1f, 0.08f, 0.06f, 1}, {0.35f, 0.22f, 0.1f, 1}, {0.8f, 0.65f, 0.35f, 1},
        {0.6f, 0.25f, 0.1f, 1},  {0.6f, 0.6f, 0.6f, 1}};
    static constexpr Color kShoes[] = {{0.12f, 0.1f, 0.09f, 1}, {0.9f, 0.9f, 0.88f, 1}, {0.35f, 0.2f, 0.1f, 1}};
    // A small integer hash: neighbouring seeds look nothing alike.
    uint32_t h = seed * 0x9E3779B1u + 0x7F4A7C15u;
    // Each call mixes h further and gives a number from 0 to n - 1; n must not be 0.
    auto next = [&h](uint32_t n) {
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
        h ^= h >> 15;
        return h % n;
    };
    BodyLook l;
    // The numbers passed to next are the lengths of the tables and must change with them: a larger
    // one would read past the end, a smaller one would leave colours unused.
    l.shirt = l.sleeves = kShirts[next(8)];
    l.trousers = kTrousers[next(6)];
    l.skin = l.hands = kSkins[next(4)];
    l.hair = kHair[next(5)];
    l.shoes = kShoes[next(3)];
    l.longSleeves = next(2) == 0;
    if (male) {
        // One draw in five is bald. The width then runs from 0.95 to 1.15 in steps of 0.05.
        l.hairStyle = next(5) == 0 ? Hair::Bald : Hair::Short;
        l.width = 0.95f + 0.05f * static_cast<float>(next(5));
    } else {
        l.hairStyle = next(2) == 0 ? Hair::Long : Hair::Ponytail;
        // Two draws in five wear a skirt; widths here run from 0.82 to 0.94.
        l.skirt = next(5) < 2;
        l.width = 0.82f + 0.04f * static_cast<float>(next(4));
    }
    // Gives 0.97 to 1.03. The branches above draw a different number of times, so one seed can
    // give a man and a woman different heights.
    l.scale = 0.97f + 0.015f * static_cast<float>(next(5));
    return l;
}

}  // namespace cr
