/*
 * Aims and launches the rockets of two kinds of launcher. Each takes its camera, marker and firing
 * nodes from the game controller, then sweeps every frame from a rest-aim node for a tagged
 * target. What the sweep finds turns an aim node, and Fire() launches with the rotation that node
 * has at that moment. FireRocket falls back on a ray through the cross-hair when it holds no lock,
 * while the tank turret returns to its rest rotation.
 */
#include "combat/FireRocket.h"

#include "combat/ProjectileMoveScript.h"
#include "combat/RocketPools.h"
#include "core/MGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/ui/RectTransform.h"

namespace cr {

namespace {
/// The cross-hair's place on the screen: its rectangle's pivot, or the screen centre.
Vec2 CrossHairScreenPoint(const NodeRef& crossHair) {
    if (Entity* e = crossHair.entity()) {
        if (auto* rect = e->GetComponent<ui::RectTransform>()) return rect->ScreenPosition();
        // Without a rectangle, the node's own x and y are used as screen coordinates as they
        // stand.
        const Vec3 p = e->node().position();
        return {p.x, p.y};
    }
    return {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

void PlayLaunch(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}
}  // namespace

// ------------------------------------------------------------------ FireRocket

void FireRocket::TakeFromController() {
    MGameController* gc = rockets::Controller();
    if (!gc) return;
    // The choice of camera is made here, so a change to isDroneFire shows only when this runs
    // again; OnEnable repeats it only while the camera or the marker is unset.
    cam = isDroneFire ? gc->drone_Camera : gc->Camera_Car;
    enemyIdicator = gc->enemyIdicator;
}

void FireRocket::Awake() { TakeFromController(); }

void FireRocket::OnEnable() {
    MGameController* gc = rockets::Controller();
    if (!gc) return;
    // Awake leaves both unset when there is no controller yet, so each enabling tries again.
    if (!cam || !enemyIdicator) TakeFromController();
    // Unlike the camera and the marker, these two are overwritten on every enabling, so values set
    // on the component do not last.
    firePoint = gc->firePoint;
    hitTreshold = gc->threshold;
}

void FireRocket::OnDisable() { rockets::HideMarker(enemyIdicator); }

void FireRocket::Update() {
    Node* origin = orgionalFireRotation.get();
    if (!origin) return;
    RaycastHit hit;
    // The sweep is given the rest-aim node and not firePoint, which is turned below: sweeping
    // along the turned node would make the search follow its own last result.
    Entity* found = rockets::LockOnCast(*origin, aimAssistSize, range, ignoreMask, kLockTags, &node(), hit);
    if (!found) {
        // Clearing the flag hands the next Fire() back to the cross-hair. firePoint keeps its last
        // rotation until then.
        isAimAssistFire = false;
        lockedTarget = nullptr;
        rockets::HideMarker(enemyIdicator);
        return;
    }
    const Vec3 target = hit.node().position();
    if (!rockets::InsideLockCone(*origin, target)) return;
    // With hitTreshold 1, a target standing at height 0 is aimed at height 1.
    if (Node* fp = firePoint.get()) fp->LookAt(target + Vec3{0, hitTreshold, 0});
    rockets::ShowMarker(enemyIdicator, cam.get(), target);
    isAimAssistFire = true;
    lockedTarget = found;
}

void FireRocket::Fire() {
    MGameController* gc = rockets::Controller();
    Node* fp = firePoint.get();
    if (!gc || !fp) {
        Debug::LogWarning("rockets: the launcher has no firing point");
        return;
    }
    // Under a lock, Update has already turned firePoint at the target, so the cross-hair is not
    // consulted.
    if (!isAimAssistFire) {
        Vec3 aim;
        if (Camera* c = cam.get()) {
            const Ray ray = c->ScreenPointToRay(CrossHairScreenPoint(crossHair));
            // Aimed at what can be seen, not at trigger volumes (dealers, gates), nor at the
            // craft itself, which stands between the camera and the cross-hair's point.
            aim = ray.GetPoint(rockets::kCrossHairRange);
            // The first hit outside this node's children wins, which counts on the hits coming
            // nearest first. When none qualifies, the aim stays at the far end of the ray.
            for (const RaycastHit& hit : Physics::RaycastAll(ray.origin, ray.direction, rockets::kCrossHairRange,
                                                             ignoreMaskForCrossHair, QueryTriggerInteraction::Ignore))
                if (!hit.node().IsChildOf(&node())) {
                    aim = hit.point;
                    break;
                }
        } else {
            aim = fp->position() + fp->forward() * rockets::kCrossHairRange;
        }
        Node* muzzle = gc->firePoint.get() ? gc->firePoint.get() : fp;
        direction = aim - muzzle->position();
        // A zero vector gives no direction to look along, so when the aim point falls on the
        // muzzle the old rotation stays.
        if (direction.SqrLength() > 1e-12f) fp->SetRotation(Quat::LookRotation(direction));
    }
    // This must follow the turning above, because the rocket takes its course from firePoint's
    // rotation as read here.
    tempRocket = rockets::LaunchRocket(*gc, fp->position(), fp->rotation(), &entity());
    PlayLaunch(shootingAudioSource);
}

// ------------------------------------------------------------------ FireTankRocket

void FireTankRocket::TakeFromController() {
    MGameController* gc = rockets::Controller();
    if (!gc) return;
    cam = gc->drone_Camera;
    enemyIdicator = gc->enemyIdicator;
    // A tank armed with aim nodes of its own keeps them: the controller's are those of one
    // tank of the scene at most, and every armed tank of the open world turns its own turret.
    if (!fireRotation) fireRotation = gc->fireRotation;
    if (!orgionalFireRotation) orgionalFireRotation = gc->orgionalFireRotation;
}

void FireTankRocket::Awake() { TakeFromController(); }

void FireTankRocket::OnEnable() {
    MGameController* gc = rockets::Controller();
    if (!gc) return;
    if (!cam || !enemyIdicator || !fireRotation || !orgionalFireRotation) TakeFromController();
    firePoint = gc->firePoint;
}

void FireTankRocket::Update() {
    Node* origin = orgionalFireRotation.get();
    if (!origin) return;
    RaycastHit hit;
    if (Entity* found = rockets::LockOnCast(*origin, aimAssistSize, range, ignoreMask, kLockTags, &node(), hit)) {
        const Vec3 target = hit.node().position();
        if (!rockets::InsideLockCone(*origin, target)) return;
        // Only the aim node turns. With aimHeight 4, a target at height 0 is aimed at height 4.
        if (Node* aim = fireRotation.get()) aim->LookAt(target + Vec3{0, aimHeight, 0});
        rockets::ShowMarker(enemyIdicator, cam.get(), target);
        lockedTarget = found;
        return;
    }
    if (Node* aim = fireRotation.get()) aim->SetRotation(origin->rotation());
    rockets::HideMarker(enemyIdicator);
    lockedTarget = nullptr;
}

void FireTankRocket::Fire() {
    MGameController* gc = rockets::Controller();
    Node* fp = firePoint.get();
    if (!gc || !fp) {
        Debug::LogWarning("rockets: the turret has no firing point");
        return;
    }
    Node* aim = fireRotation.get();
    // The rocket starts at the firing point but flies as the aim node is turned; without an aim
    // node the firing point's own rotation serves.
    rockets::LaunchRocket(*gc, fp->position(), aim ? aim->rotation() : fp->rotation(), &entity());
    PlayLaunch(shootingAudioSource);
}

}  // namespace cr
