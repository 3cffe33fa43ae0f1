// The powers' effects (coloured spheres that go by themselves) and projectiles.
#include "combat/FireBallHandler.h"
#include "combat/SpiritBombHandler.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "scenes/powers/PowersScene.h"

namespace cr {
namespace {

// The size goes straight in as the mesh's three extents, so callers pass a width, not a radius.
void Glow(Entity& root, float size, Color c) {
    root.AddComponent<MeshRenderer>(MeshKind::Sphere, Vec3{size, size, size}, c);
}

// The one flag picks two settings together. True gives a kinematic body with a trigger sphere, as
// the spirit bomb uses. False gives a dynamic body with a solid sphere, as the fireballs use.
// Gravity is off either way, so nothing here bends the flight downwards.
void Projectile(Entity& root, float radius, bool trigger) {
    root.SetLayer(kPowerProjectileLayer);
    auto* body = root.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetKinematic(trigger);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    auto* sphere = root.AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetTrigger(trigger);
}

// Half the visual size becomes the collider radius, so the two match: 0.6 gives 0.3 and 1.4 gives
// 0.7. The explosion is looked up by name, so it must already be registered when this runs.
void FireBall(Entity& root, float size, float speed, float blast, Color c) {
    Glow(root, size, c);
    Projectile(root, size * 0.5f, false);
    auto* f = root.AddComponent<FireBallHandler>();
    f->zSpeed = speed;
    f->DelayMove = 1;
    f->Explosion = TemplateStore::Find("FireBallExplosion");
    f->Explodelayer = kPowerTargetLayers;
    f->radius = blast;
    f->ExplosionTriggerLayers = kPowerTargetLayers;
}

}  // namespace

void RegisterPowerTemplates() {
    // One name stands for the whole set: once "FireBall" is found, none of the others is
    // registered either.
    if (TemplateStore::Find("FireBall")) return;
    TemplateStore::Register("SuperPower1Start", [](Entity& e) { Glow(e, 3, {1, 0.85f, 0.2f, 0.6f}); });
    TemplateStore::Register("SuperPower1End", [](Entity& e) { Glow(e, 12, {1, 0.5f, 0.1f, 0.5f}); });
    TemplateStore::Register("SuperPower3Aura", [](Entity& e) { Glow(e, 2, {0.4f, 0.8f, 1, 0.5f}); });
    TemplateStore::Register("PowerUp", [](Entity& e) { Glow(e, 2.5f, {0.9f, 0.3f, 1, 0.5f}); });
    TemplateStore::Register("FireBallExplosion", [](Entity& e) { Glow(e, 6, {1, 0.4f, 0.05f, 0.6f}); });
    // The radius of 0.8 is half the glow's 1.6, as in FireBall, but typed by hand: change both
    // together.
    TemplateStore::Register("SuperPower3Start", [](Entity& e) {
        Glow(e, 1.6f, {0.3f, 0.7f, 1, 0.9f});
        Projectile(e, 0.8f, true);
        auto* s = e.AddComponent<SpiritBombHandler>();
        s->zSpeed = 30;
        s->DelayMove = 0.3f;
        s->Explodelayer = kPowerTargetLayers;
    });
    TemplateStore::Register("FireBall", [](Entity& e) { FireBall(e, 0.6f, 30, 6, {1, 0.45f, 0.1f, 1}); });
    TemplateStore::Register("BigBang", [](Entity& e) { FireBall(e, 1.4f, 20, 12, {1, 0.2f, 0.05f, 1}); });
}

}  // namespace cr
