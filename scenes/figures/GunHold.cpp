/*
 * Works out, without keeping any state, where a gun sits between carried and aimed, where the
 * hands grip it, how the body bends to it and how a shot kicks it, and builds its shapes. Each
 * answer is chosen by the grip, and some are refined by aim or length. The placement, the hand
 * points and the shapes all assume a gun centred on its origin with the barrel along +z, so a
 * change to the model's proportions must be matched in the grips and the butt offset.
 */
#include "scenes/figures/GunHold.h"

namespace cr {
namespace {

constexpr Color kGrip{0.1f, 0.09f, 0.08f, 1};
constexpr Color kSteel{0.32f, 0.33f, 0.35f, 1};
constexpr Color kGlass{0.25f, 0.45f, 0.6f, 1};

MeshRenderer* Shape(Entity& e, MeshKind kind, const Vec3& size, const Vec3& center,
                    const Color& color, const Quat& rotation = {}) {
    auto* m = e.AddComponent<MeshRenderer>(kind, size, color);
    m->center = center;
    m->rotation = rotation;
    return m;
}

// Carried, a long gun lies across the body with its muzzle low and to the left.
const Quat kAcross = Quat::Euler(22, -38, 0);

}  // namespace

const char* GripName(Grip grip) {
    switch (grip) {
        case Grip::Pistol:
            return "pistol";
        case Grip::Shoulder:
            return "rifle";
        case Grip::Scoped:
            return "scoped";
    }
    return "rifle";
}

// Blends two fixed frames, the place in a straight line and the rotation by Slerp, with aim held
// to 0..1. At scale 1 a Shoulder gun 0.75 long is carried at (0.02, 1.22, 0.3) and aimed at (0.14,
// 1.7, 0.355), so aim 0.5 puts it at (0.08, 1.46, 0.3275). Only the carried pistol uses shoulderR.
GunFrame GunPlace(Grip grip, float aim, float length, const Vec3& shoulderR, float scale) {
    const float s = scale;
    GunFrame carried, aimed;
    if (grip == Grip::Pistol) {
        carried = {Vec3{shoulderR.x - 0.03f * s, 1.1f * s, 0.36f * s}, Quat::Euler(50, 0, 0)};
        aimed = {Vec3{0.05f * s, 1.6f * s, 0.6f * s}, Quat{}};
    } else {
        carried = {Vec3{0.02f * s, 1.22f * s, 0.3f * s}, kAcross};
        // The butt in the shoulder: the body is turned, so the shoulder sits a little back.
        // The sniper rifle higher and nearer the middle, its scope before the right eye.
        const Vec3 butt =
            grip == Grip::Scoped ? Vec3{0.08f, 1.76f, 0} * s : Vec3{0.14f, 1.7f, -0.02f} * s;
        // The stock's rear end lies half a length behind the gun's centre, so the centre goes that
        // far ahead of the shoulder.
        aimed = {butt + Vec3{0, 0, length * 0.5f}, Quat{}};
    }
    const float t = mathf::Clamp01(aim);
    return {carried.at + (aimed.at - carried.at) * t, Slerp(carried.rotation, aimed.rotation, t)};
}

float AimTwist(Grip grip) {
    return grip == Grip::Pistol ? 10.f : 32.f;
}
float AimHeadBend(Grip grip) {
    return grip == Grip::Scoped ? 14.f : grip == Grip::Shoulder ? 12.f : 0.f;
}
float AimHeadDrop(Grip grip) {
    return grip == Grip::Scoped ? 0.09f : grip == Grip::Shoulder ? 0.05f : 0.f;
}

Vec3 RightGrip(Grip grip, float length) {
    return grip == Grip::Pistol ? Vec3{0, -0.07f, -0.05f} : Vec3{0, -0.08f, -0.12f * length};
}

// For a long gun of 0.75 the left hand is 0.15 ahead of the centre, within the fore-end, which
// spans 0.12 to 0.32 of the length.
Vec3 LeftGrip(Grip grip, float length) {
    return grip == Grip::Pistol ? Vec3{-0.04f, -0.08f, -0.03f} : Vec3{0, -0.05f, 0.2f * length};
}

// A pistol at exactly 0.5 is still held in one hand.
bool TwoHanded(Grip grip, float aim) {
    return grip != Grip::Pistol || aim > 0.5f;
}

float KickBack(Grip grip) {
    return grip == Grip::Pistol ? 0.05f : grip == Grip::Scoped ? 0.09f : 0.06f;
}
float KickPitch(Grip grip) {
    return grip == Grip::Pistol ? 18.f : grip == Grip::Scoped ? 10.f : 5.f;
}

void BuildGunModel(Entity& gun, Grip grip, float length, const Color& color) {
    const float L = length;
    const Quat alongZ = Quat::Euler(90, 0, 0);  // a cylinder's axis turned from y onto z
    if (grip == Grip::Pistol) {
        Shape(gun, MeshKind::Box, {0.05f, 0.07f, L}, {0, 0.01f, 0}, color);  // slide
        Shape(gun, MeshKind::Box, {0.045f, 0.13f, 0.06f}, {0, -0.07f, -0.3f * L}, kGrip,
              Quat::Euler(-14, 0, 0));                                                 // grip
        Shape(gun, MeshKind::Box, {0.02f, 0.04f, 0.07f}, {0, -0.04f, -0.02f}, kGrip);  // guard
        Shape(gun, MeshKind::Cylinder, {0.025f, 0.06f, 0.025f}, {0, 0.015f, 0.5f * L}, kSteel,
              alongZ);
        return;
    }
    // Receiver, stock, pistol grip, magazine, fore-end and barrel, back to front.
    Shape(gun, MeshKind::Box, {0.065f, 0.1f, 0.36f * L}, {0, 0, -0.05f * L}, color);
    // The stock spans -0.5 to -0.22 of the length and the receiver -0.23 to 0.13, so they overlap
    // a little and no gap shows at any length.
    Shape(gun, MeshKind::Box, {0.05f, 0.11f, 0.28f * L}, {0, -0.025f, -0.36f * L}, color);
    Shape(gun, MeshKind::Box, {0.045f, 0.12f, 0.05f}, {0, -0.09f, -0.14f * L}, kGrip,
          Quat::Euler(-15, 0, 0));
    if (grip == Grip::Shoulder)
        Shape(gun, MeshKind::Box, {0.04f, 0.15f, 0.06f}, {0, -0.11f, 0.04f * L}, kGrip,
              Quat::Euler(12, 0, 0));
    Shape(gun, MeshKind::Box, {0.055f, 0.07f, 0.2f * L}, {0, -0.005f, 0.22f * L}, kGrip);
    Shape(gun, MeshKind::Cylinder, {0.028f, 0.3f * L, 0.028f}, {0, 0.01f, 0.36f * L}, kSteel,
          alongZ);
    if (grip == Grip::Scoped) {
        Shape(gun, MeshKind::Cylinder, {0.055f, 0.3f * L, 0.055f}, {0, 0.085f, -0.04f * L}, kGrip,
              alongZ);
        Shape(gun, MeshKind::Cylinder, {0.06f, 0.01f, 0.06f}, {0, 0.085f, 0.11f * L}, kGlass,
              alongZ);
        Shape(gun, MeshKind::Box, {0.02f, 0.04f, 0.04f}, {0, 0.05f, -0.04f * L}, kSteel);
    }
}

}  // namespace cr
