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

}  // namespace cr
