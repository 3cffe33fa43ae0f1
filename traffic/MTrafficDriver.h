#pragma once
// The driver seated in a traffic car. A drive source enables this component when the player
// takes the car, and forgets the driver: from then on the driver looks after himself. He gets
// out at once, screams a second later, walks off at a slow pace three seconds after the take to
// a walkable point about 50 units to his left, and ten seconds after that goes back, inactive,
// to the gameplay controller's pool of spare drivers (13 s after the take in all), ready to be
// seated in the next traffic car that needs one.
//
// While seated the component is off, and so are his colliders, capsule and navigation agent;
// he has no rigid body. The driver templates carry the component disabled, so creating or
// re-activating a driver never starts an ejection: only enabling the component does.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class Collider;
class NavMeshAgent;
class Rigidbody;

class MTrafficDriver : public Component {
public:
    Ref<NavMeshAgent> agent;
    /// Where he walks to.
    Vec3 dest;
    /// Added when he gets out, destroyed when he goes back to the pool.
    Ref<Rigidbody> rigid;
    /// His body colliders, off while seated.
    std::vector<Ref<Collider>> colliders;
    /// Picks the men's or the women's scream.
    bool isMaleGender = true;

    /// The nearest walkable (sidewalk) point within `radius` of the point `radius` units to his
    /// left; the world origin when there is none.
    Vec3 RandomNavmeshLocation(float radius);
    /// Back to the pool (a delayed call, 10 s after the walk starts).
    void DisableMe();

    void OnEnable() override;

private:
    Task ActivateMe();
};

}  // namespace cr
