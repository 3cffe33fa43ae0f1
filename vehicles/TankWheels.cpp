/*
 * Aims a tank's turret and barrel through the car camera and animates its wheels and track. Each
 * Update first aims, if every part needed is present, then spins the wheels and scrolls the tread.
 * Aim turns the cross-hair's screen point into a ray, the ray into hitPos, and hitPos into the
 * barrel's direction.
 */
#include "vehicles/TankWheels.h"

#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/CarWheel.h"

namespace cr {

void Material::SetTextureOffset(const std::string& property, Vec2 offset) {
    for (auto& [name, value] : textureOffsets)
        if (name == property) {
            // Overwriting in place keeps one entry per property, so scrolling every frame does not
            // grow the list.
            value = offset;
            return;
        }
    textureOffsets.emplace_back(property, offset);
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
    for (const auto& [name, value] : textureOffsets)
        if (name == property) return value;
    return {};
}

void TankWheels::Awake() {
    if (CarWheel* wheel = wheelCollider.get()) collider = wheel->collider();
    if (MGameController* gc = MGameController::Instance) cam = gc->Camera_Car;
}

Vec2 TankWheels::CrossHairScreenPoint() const {
    // Not checked for null here; Update calls Aim only when crossHair is set.
    Node* n = crossHair.get();
    if (auto* rect = n->entity().GetComponent<ui::RectTransform>()) return rect->ScreenPosition();
    const Vec3 p = n->position();
    return {p.x, p.y};
}

void TankWheels::Update() {
    if (!cam || !crossHair || !gun || !barrel || !collider || !wheelCollider) {
        if (!reportedMissing_)
            Debug::LogWarning("vehicles: TankWheels on " + entity().name +
                              " needs its camera, cross-hair, turret, barrel and driven wheel; the turret stays put");
        reportedMissing_ = true;
    } else {
        Aim();
    }
    // Runs even when aiming parts are missing, as SpinWheels makes its own checks.
    SpinWheels(Time::deltaTime());
}

void TankWheels::Aim() {
    Camera& view = *cam;
    Node& eye = view.node();
    // Only the heading is copied; pitch is left to the barrel.
    gun->node().SetRotation(Quat::Euler(0, eye.eulerAngles().y, 0));
    ray = view.ScreenPointToRay(CrossHairScreenPoint());
    // The cross-hair aims at what can be seen, not at trigger volumes (dealers, gates).
    if (Physics::Raycast(ray.origin, ray.direction, hit, Physics::kInfinity, ignoreMask,
                         QueryTriggerInteraction::Ignore)) hitPos = hit.point;
    else hitPos = eye.position() + eye.forward() * kMissDistance;
    direction = hitPos - barrel->node().position();
    // A zero-length direction gives no heading to look along, so the barrel then keeps its
    // rotation.
    if (direction.Length() > 1e-6f) barrel->node().SetRotation(Quat::LookRotation(direction, Vec3::Up()));
}

void TankWheels::SpinWheels(float dt) {
    WheelCollider* physics = collider.get();
    CarWheel* driven = wheelCollider.get();
    if (physics && driven) {
        const Quat frame = driven->node().rotation();
        // The roll is the frame quaternion's z component taken as degrees: a faint wobble of at
        // most one degree, as the road wheels have always had.
        for (const NodeRef& ref : tankWheels) {
            // At 120 rpm and a 0.02 s frame each step adds 1.2 degrees, so six list entries add
            // 7.2 per frame. Empty entries count too.
            wheelRotation += physics->rpm() * 0.5f * dt;
            if (Node* wheel = ref.get()) wheel->SetRotation(frame * Quat::Euler(wheelRotation, 0, frame.z));
        }
    }
    // The tread is materials[1], hence the size check. A wheel angle of 500 with multiplier 1
    // gives an offset of 0.5.
    if (TrackRenderer* tread = track.get(); tread && driven && tread->materials.size() >= 2)
        tread->materials[1].SetTextureOffset(
            "_MainTex", {driven->wheelRotation / 1000.f * trackScrollSpeedMultiplier, 0});
}

}  // namespace cr
