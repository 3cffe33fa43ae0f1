#pragma once
// The rider of a traffic bike. Enabled by the bike's drive source when the player takes the
// bike: the rider is put where the player's ride begins (the seat's sibling
// "AbilityStartLocation"), runs off at speed 5 toward a walkable point about 350 units to his
// left, and ten seconds later goes back, inactive, to the gameplay controller's pool of spare
// bike riders. Off while seated; the rider templates carry it disabled.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class NavMeshAgent;
class Rigidbody;

class MBikeTrafficDriver : public Component {
public:
    Ref<NavMeshAgent> agent;
    Vec3 dest;
    Ref<Rigidbody> rigid;

    /// The nearest walkable point within `radius` of the point 350 units to his left (the
    /// offset is fixed, whatever the radius); the world origin when there is none.
    Vec3 RandomNavmeshLocation(float radius);
    void DisableMe();

    void OnEnable() override;

private:
    Task ActivateMe();
};

}  // namespace cr
