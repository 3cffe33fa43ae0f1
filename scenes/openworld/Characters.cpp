#include "scenes/openworld/Characters.h"

#include <string>

#include "combat/MSniperRifle.h"
#include "platform/animation/Animator.h"
#include "platform/character/CharacterAnimation.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/Health.h"
#include "platform/character/ItemSets.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

struct Look {
    const char* name;
    Color body;
    Color legs;
};
// Capsule people in three colours.
constexpr Look kLooks[] = {
    {"Tommy", {0.93f, 0.55f, 0.2f, 1}, {0.2f, 0.25f, 0.45f, 1}},
    {"Megan", {0.85f, 0.25f, 0.55f, 1}, {0.15f, 0.15f, 0.18f, 1}},
    {"RopeHero", {0.2f, 0.6f, 0.95f, 1}, {0.85f, 0.1f, 0.1f, 1}},
};

// A figure without physics: the seated driver and the jetpack rider.
// A seated figure sits down into the seat (the node it is put at is the seat's top), so that a
// car's roof covers his head.
constexpr float kSeatedSink = 0.6f;

void BuildFigure(Entity& root, const Look& look, bool seated) {
    auto* body = root.AddComponent<MeshRenderer>(MeshKind::Capsule, Vec3{0.6f, seated ? 1.2f : 1.8f, 0.6f}, look.body);
    body->center = {0, seated ? 0.6f - kSeatedSink : 0.9f, 0};
    Entity* head = root.world().CreateEntity("Head", &root.node());
    head->node().SetLocalPosition({0, seated ? 1.35f - kSeatedSink : 1.95f, 0});
    head->AddComponent<MeshRenderer>(MeshKind::Sphere, Vec3{0.36f, 0.36f, 0.36f}, Color{0.96f, 0.8f, 0.66f, 1});
}

Entity* Gun(Entity& hands, const std::string& name, float damage, float rate, float range, int magazine,
            Color color, Vec3 size) {
    Entity* gun = hands.world().CreateEntity(name, &hands.node());
    gun->node().SetLocalPosition({0.3f, 1.25f, 0.45f});
    gun->AddComponent<MeshRenderer>(MeshKind::Box, size, color);
    auto* w = gun->AddComponent<ShootableWeapon>();
    w->damage = damage;
    w->fireRate = rate;
    w->range = range;
    w->magazineSize = magazine;
    Entity* flash = hands.world().CreateEntity("MuzzleFlash", &gun->node());
    flash->node().SetLocalPosition({0, 0, size.z * 0.5f + 0.1f});
    flash->AddComponent<MeshRenderer>(MeshKind::Sphere, Vec3{0.18f, 0.18f, 0.18f}, Color{1, 0.85f, 0.3f, 1});
    flash->SetActive(false);
    w->muzzleFlash = flash;
    return gun;
}

// The player's body as it is drawn: standing, or lying face down once he is dead with his
// guns out of his hands, and up again when he is revived. Only the "Figure" turns: the root
// keeps his collider and controller upright.
class PlayerBody : public Component {
public:
    NodeRef figure;
    Ref<Entity> hands;

    void OnEnable() override {
        CharacterEvents::Register(&entity(), "OnDeath", this, &PlayerBody::Fall);
        CharacterEvents::Register(&entity(), "OnRespawn", this, &PlayerBody::StandUp);
        if (auto* h = GetComponent<Health>(); h && !h->IsAlive()) Fall();
    }
    void OnDisable() override {
        CharacterEvents::Unregister(&entity(), "OnDeath", this, &PlayerBody::Fall);
        CharacterEvents::Unregister(&entity(), "OnRespawn", this, &PlayerBody::StandUp);
    }
    void Fall() { Lie(true); }
    void StandUp() { Lie(false); }

private:
    void Lie(bool down) {
        if (Node* f = figure.get()) f->SetLocalRotation(down ? Quat::Euler(90, 0, 0) : Quat{});
        if (Entity* h = hands.get()) h->SetActive(!down);
    }
};

void BuildPlayer(Entity& root, const Look& look) {
    root.tag = "Player";
    Entity* figure = root.world().CreateEntity("Figure", &root.node());
    BuildFigure(*figure, look, false);
    Entity* legs = root.world().CreateEntity("Legs", &figure->node());
    legs->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{0.5f, 0.7f, 0.35f}, look.legs)->center = {0, 0.35f, 0};

    auto* loco = root.AddComponent<CharacterLocomotion>();
    loco->useInput = true;
    root.AddComponent<Health>()->maxHealth = 100;
    root.AddComponent<Animator>(MakeCharacterAnimatorController());

    // Guns: 0 fists, 1 and 2 the pistol, 3 the rifle, 4 the sniper rifle, held in "Hands".
    Entity& hands = *root.world().CreateEntity("Hands", &figure->node());
    auto* sets = root.AddComponent<ItemSetManager>();
    Entity* pistol = Gun(hands, "Pistol", 20, 3, 60, 12, Color{0.15f, 0.15f, 0.15f, 1}, {0.12f, 0.18f, 0.4f});
    Entity* rifle = Gun(hands, "Rifle", 14, 9, 120, 30, Color{0.25f, 0.22f, 0.18f, 1}, {0.12f, 0.16f, 0.9f});
    Entity* sniper = Gun(hands, "Sniper", 100, 0.8f, 400, 5, Color{0.1f, 0.2f, 0.12f, 1}, {0.1f, 0.14f, 1.2f});
    // Its scope: zooming with it looks through the sniper field of view, the model hidden.
    sniper->AddComponent<MSniperRifle>()->sniperRenderer = sniper->GetComponent<MeshRenderer>();
    sets->itemSets = {
        {"Fists", {}},
        {"Pistol", {pistol}},
        {"Pistol", {pistol}},
        {"Rifle", {rifle}},
        {"Sniper", {sniper}},
    };
    root.AddComponent<EquipAbility>();

    // The drive abilities of every vehicle kind.
    root.AddComponent<DriveAbility>();
    root.AddComponent<BikeDriveAbility>();
    root.AddComponent<TankDriveAbility>();
    root.AddComponent<JetDriveAbility>();
    root.AddComponent<HeliDriveAbility>();

    auto* body = root.AddComponent<PlayerBody>();
    body->figure = &figure->node();
    body->hands = &hands;
}

}  // namespace

void RegisterCharacterTemplates() {
    if (TemplateStore::Find("Tommy")) return;
    for (const Look& look : kLooks) {
        std::string n = look.name;
        TemplateStore::Register(n, [look](Entity& root) { BuildPlayer(root, look); });
        TemplateStore::Register(n + "CarDriver", [look](Entity& root) {
            BuildFigure(root, look, true);
            root.SetActive(false);  // the drive sources show it while the player drives
        });
        TemplateStore::Register(n + "JetDriver", [look](Entity& root) { BuildFigure(root, look, false); });
    }
}

}  // namespace cr
