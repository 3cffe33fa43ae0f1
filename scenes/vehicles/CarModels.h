#pragma once
// The look of a car out of boxes, on a car laid out as the vehicle factory lays one out (the root
// at the body's centre with its BoxCollider, wheels "Wheel_FL".. with their "Mesh" models): a
// lower body above the wheels' centres, so that the wheels show, a glass cabin under a roof in
// the body's colour, bumpers, headlights, and tail lights that brighten while the car brakes.
// The root's own body box becomes the lower body and the factory's "Cabin" the glass, so the
// car's colour stays on the root's MeshRenderer; nothing physical changes.
//
//   DressCar(*car, CarStyle::Taxi);
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

enum class CarStyle { Sedan, Hatchback, Taxi, Van, Sports, Police };

struct CarModel {
    float roof = 0;  // the roof's top, in the root's frame
};

CarModel DressCar(Entity& car, CarStyle style);

/// A bicycle's tubes, saddle and handlebar, or a motorcycle's tank, seat, engine, exhaust and
/// headlight, on the bike's leaning "Frame" (whose box becomes the top tube or the tank).
void DressBike(Entity& bike, bool motorcycle);

/// Lights the tail lights while the car slows down hard (or stands braking after it), read from
/// how its node moves, so traffic cars carried by their lane and driven cars look the same.
class BrakeLights : public Component {
public:
    Ref<MeshRenderer> left, right;
    Color dim{0.4f, 0.04f, 0.04f, 1};
    Color bright{1, 0.12f, 0.08f, 1};

    bool lit() const { return lit_; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    Vec3 last_{};
    bool hasLast_ = false, lit_ = false;
    float speed_ = 0, holdFor_ = 0, window_ = 0;
};

}  // namespace cr
