// The upper half of FigurePose: the arms' reach, the turn of the upper body, the gun in the
// hands and the fists.
#include <algorithm>
#include <cmath>

#include "scenes/figures/FigurePose.h"

namespace cr {
namespace {

void Bend(Node* n, float xDeg, float zDeg = 0) {
    if (n) n->SetLocalRotation(Quat::Euler(xDeg, 0, zDeg));
}

// A value through a clip: straight between keys (time 0 .. 1, value), held past the last.
struct Key {
    float t, v;
};
template <size_t N>
float Through(const Key (&keys)[N], float t) {
    if (t <= keys[0].t) return keys[0].v;
    for (size_t i = 1; i < N; ++i)
        if (t < keys[i].t)
            return keys[i - 1].v +
                   (keys[i].v - keys[i - 1].v) * (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
    return keys[N - 1].v;
}

}  // namespace

void FigurePose::Reach(Node* arm, Node* fore, const Vec3& target, float side) {
    if (!arm || !fore || !arm->parent()) return;
    const float upper = fore->localPosition().Length();
    const float lower = 0.3f * scale;  // elbow to the hand's middle, as Hand() reads it
    const Vec3 to = arm->parent()->InverseTransformPoint(target) - arm->localPosition();
    const float reach = to.Length();
    if (reach < 1e-4f || upper < 1e-4f) return;
    const Vec3 dir = to / reach;
    const float d = std::clamp(reach, std::abs(upper - lower) + 1e-3f, upper + lower - 1e-3f);
    Vec3 pole = Vec3{0.6f * side, -1.f, -0.2f};
    Vec3 bendTo = pole - dir * Dot(pole, dir);
    if (bendTo.SqrLength() < 1e-6f) bendTo = Vec3{0, 0, -1} - dir * dir.z;
    bendTo = bendTo.Normalized();
    // The shoulder's angle between the reach and the upper arm (the law of cosines).
    const float cosA =
        std::clamp((upper * upper + d * d - lower * lower) / (2 * upper * d), -1.f, 1.f);
    const Vec3 upperDir = dir * cosA + bendTo * std::sqrt(1 - cosA * cosA);
    const Quat armRot = Quat::FromTo(Vec3{0, -1, 0}, upperDir);
    arm->SetLocalRotation(armRot);
    const Vec3 lowerDir = (dir * d - upperDir * upper).Normalized();
    fore->SetLocalRotation(Quat::FromTo(Vec3{0, -1, 0}, armRot.Inverse() * lowerDir));
}

void FigurePose::PlaceParts(const Quat& body, const Quat& lean, const Quat& headTurn,
                            float headDrop, float up) {
    const Vec3 lift{0, 0, up};
    const Vec3 hip = base_[0];
    auto turned = [&](const Vec3& p) { return hip + body * (p - hip) + lift; };
    if (Node* t = torso.get()) t->SetLocalPositionAndRotation(base_[0] + lift, body);
    if (Node* h = head.get())
        h->SetLocalPositionAndRotation(turned(base_[1]) - Vec3{0, headDrop, 0}, lean * headTurn);
    if (Node* a = armL.get()) a->SetLocalPosition(turned(base_[2]));
    if (Node* a = armR.get()) a->SetLocalPosition(turned(base_[3]));
    if (Node* l = legL.get()) l->SetLocalPosition(base_[4] + lift);
    // The right leg mirrors the left one.
    if (Node* r = legR.get()) r->SetLocalPosition(Vec3{-base_[4].x, base_[4].y, base_[4].z + up});
}

void FigurePose::HoldGun(const HeldItem& item, float swing) {
    Node* f = figure.get();
    Entity* model = item.model.get();
    if (!f || !model) return;
    const Vec3 shoulder = base_[3];
    GunFrame frame = GunPlace(item.grip, aim_, item.length, shoulder, scale);
    // A shot throws the gun back and its muzzle up, then it settles.
    const float k = kick_ * kick_;
    frame.at = frame.at - frame.rotation * Vec3{0, 0, KickBack(item.grip) * k};
    frame.rotation = frame.rotation * Quat::Euler(-KickPitch(item.grip) * k, 0, 0);
    Node& m = model->node();
    m.SetPositionAndRotation(f->TransformPoint(frame.at), f->rotation() * frame.rotation);
    // The model's parts are seen or hidden together (the sniper rifle hides its body while the
    // view is through the scope).
    const auto shapes = model->GetComponents<MeshRenderer>();
    for (size_t i = 1; i < shapes.size(); ++i) shapes[i]->visible = shapes[0]->visible;

    Reach(armR.get(), foreR.get(), m.TransformPoint(RightGrip(item.grip, item.length)), 1);
    if (TwoHanded(item.grip, aim_)) {
        Reach(armL.get(), foreL.get(), m.TransformPoint(LeftGrip(item.grip, item.length)), -1);
    } else {
        // The free hand swings with the stride.
        Bend(armL.get(), swing, -6);
        Bend(foreL.get(), -15);
    }
    arms_ = aim_ >= 0.5f ? Arms::Aim : Arms::Carry;
}

void FigurePose::Fists(float punch) {
    Node* f = figure.get();
    if (!f) return;
    const float s = scale;
    for (int side : {-1, 1}) {
        Vec3 fist{0.14f * side * s, 1.58f * s, 0.3f * s};  // the guard, before the chin
        if (side == punchSide_)
            fist = Lerp(fist, Vec3{0.03f * side * s, 1.6f * s, 0.74f * s}, punch);
        Reach(side < 0 ? armL.get() : armR.get(), side < 0 ? foreL.get() : foreR.get(),
              f->TransformPoint(fist), side);
    }
    arms_ = punch > 0.05f ? Arms::Punch : Arms::Guard;
}

bool FigurePose::Cast(const std::string& state, float t) {
    // Turns of the arms about x (-80 held out before him, -170 straight up) and of the elbows.
    float left, right, bendL, bendR;
    if (state == "Power1") {
        // The blast: both fists up, then down onto the ground before him as it goes off.
        static constexpr Key kArms[] = {{0, -80}, {0.35f, -170}, {0.45f, -35}, {1, -35}};
        static constexpr Key kElbows[] = {{0, -10}, {0.35f, 15}, {0.45f, 0}};
        left = right = Through(kArms, t);
        bendL = bendR = Through(kElbows, t);
    } else if (state == "Power4") {
        // The spirit ball: lifted overhead in both hands, then hurled forward.
        static constexpr Key kArms[] = {{0, -80}, {0.5f, -165}, {0.62f, -85}, {1, -85}};
        static constexpr Key kElbows[] = {{0, -10}, {0.5f, 20}, {0.62f, 0}};
        left = right = Through(kArms, t);
        bendL = bendR = Through(kElbows, t);
    } else if (state == "Power6") {
        // The ultimate: a fireball from the left hand, one from the right, then the big bang.
        static constexpr Key kLeft[] = {
            {0, -80}, {0.2f, 20}, {0.35f, -95}, {0.6f, -60}, {0.7f, -90}};
        static constexpr Key kRight[] = {
            {0, -80}, {0.35f, 20}, {0.5f, -95}, {0.6f, -60}, {0.7f, -90}};
        static constexpr Key kElbowL[] = {
            {0, -10}, {0.2f, -70}, {0.35f, 0}, {0.6f, -80}, {0.7f, 0}};
        static constexpr Key kElbowR[] = {
            {0, -10}, {0.35f, -70}, {0.5f, 0}, {0.6f, -80}, {0.7f, 0}};
        left = Through(kLeft, t);
        right = Through(kRight, t);
        bendL = Through(kElbowL, t);
        bendR = Through(kElbowR, t);
    } else {
        return false;
    }
    Bend(armL.get(), left, -6);
    Bend(armR.get(), right, 6);
    Bend(foreL.get(), bendL);
    Bend(foreR.get(), bendR);
    arms_ = Arms::Cast;
    return true;
}

}  // namespace cr
