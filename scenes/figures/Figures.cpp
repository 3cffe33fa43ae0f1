/*
 * Builds a person on foot under a root entity: a posed figure, a capsule, a navigation agent, a
 * gun and eyes, and at the end a body lying down. BuildFigure has to come before BuildHeldGun,
 * which hangs the gun under the figure and adds its model to the pose's held list. Movement and
 * collision sit on the root, while what is drawn hangs under the figure, so the two can be turned
 * separately.
 */
#include "scenes/figures/Figures.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

constexpr Color kGunMetal{0.15f, 0.15f, 0.15f, 1};
constexpr Color kFlash{1, 0.85f, 0.3f, 1};
constexpr float kHeight = 1.8f;

}  // namespace

Entity* Child(Entity& parent, const std::string& name, const Vec3& local) {
    Entity* e = parent.world().CreateEntity(name, &parent.node());
    e->node().SetLocalPosition(local);
    return e;
}

MeshRenderer* Mesh(Entity& e, MeshKind kind, const Vec3& size, const Color& color) {
    return e.AddComponent<MeshRenderer>(kind, size, color);
}

Figure BuildFigure(Entity& root, const BodyLook& look) {
    Figure f;
    f.figure = Child(root, "Figure", {});
    const BodyParts parts = BuildBody(*f.figure, look);
    f.head = parts.head;
    f.pose = AddFigurePose(root, parts, look.scale);
    return f;
}

CapsuleCollider* AddBodyCollider(Entity& root) {
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(kHeight);
    // The centre is the capsule's middle, so half of 1.8 puts it at 0.9 and the lower end at the
    // root's origin.
    capsule->SetCenter({0, kHeight / 2, 0});
    return capsule;
}

NavMeshAgent* AddWalkingAgent(Entity& root, float speed, float stoppingDistance) {
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = speed;
    agent->radius = 0.4f;
    agent->height = kHeight;
    agent->stoppingDistance = stoppingDistance;
    return agent;
}

HeldGun BuildHeldGun(const Figure& figure, const std::string& name, const Vec3& at, Grip grip, float length,
                     float muzzleAhead, float flashSize) {
    Entity* gun = Child(*figure.figure, name, at);
    HeldItem item = AddGunModel(*gun, grip, length, kGunMetal);
    // A figure without a pose still gets its gun, but the model then joins no held list.
    if (figure.pose) figure.pose->held.push_back(item);
    HeldGun g;
    g.gun = gun;
    // The muzzle hangs on the gun and the flash on the model, so moving the model takes the flash
    // along and leaves the line of fire alone.
    g.muzzle = Child(*gun, "ShootPoint", {0, 0, muzzleAhead});
    // The flash is seen at the drawn gun's muzzle, wherever the hands hold it.
    g.flash = Child(*item.model.get(), "MuzzleFlash", {0, 0, length * 0.5f + 0.05f});
    Mesh(*g.flash, MeshKind::Sphere, {flashSize, flashSize, flashSize}, kFlash);
    g.flash->SetActive(false);
    return g;
}

Entity* AddAllRoundEyes(Entity& root, float height) {
    Entity* eyes = Child(root, "Eyes", {0, height, 0});
    eyes->node().SetLocalRotation(Quat::Euler(-90, 0, 0));
    return eyes;
}

void LayBodyDown(Entity& body, Node* figure, float staysSeconds) {
    // Agent, capsule and figure may each be missing; the root itself is not turned.
    if (auto* agent = body.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* capsule = body.GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (figure) figure->SetLocalRotation(Quat::Euler(-90, 0, 0));
    Destroy(&body, staysSeconds);
}

}  // namespace cr
