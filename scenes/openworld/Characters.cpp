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
#include "platform/character/MeleeAbility.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "scenes/figures/FigurePose.h"

namespace cr {
namespace {

constexpr const char* kCharacters[] = {"Tommy", "Megan", "RopeHero"};

constexpr Color kRope{0.78f, 0.66f, 0.4f, 1};
// A seated figure sits down into the seat (the node it is put at is the seat's top) with his
// head this high above it, so that a car's roof covers it.
constexpr float kSeatedHeadHeight = -0.1f;

enum class FigureUse { Player, Seated, Carried };

// The character's figure under a "Figure" child of `root`, posed by a FigurePose on the root.
FigurePose* BuildFigure(Entity& root, const char* name, FigureUse use) {
    const BodyLook look = PlayerLook(name);
    Entity* figure = root.world().CreateEntity("Figure", &root.node());
    const BodyParts parts = BuildBody(*figure, look);
    if (std::string_view(name) == "RopeHero") {
        // His rope, slung from the shoulder across the chest and the back.
        Entity* rope = root.world().CreateEntity("Rope", &parts.torso->node());
        rope->node().SetLocalPositionAndRotation(Vec3{0, 0.4f, 0} * look.scale, Quat::Euler(0, 0, 38));
        for (float z : {0.15f, -0.15f})
            rope->AddComponent<MeshRenderer>(MeshKind::Capsule, Vec3{0.08f, 0.78f, 0.08f} * look.scale, kRope)
                ->center = Vec3{0, 0, z} * look.scale;
    }
    FigurePose* pose = AddFigurePose(root, parts, look.scale);
    if (use == FigureUse::Seated) {
        pose->alwaysSeated = true;
        pose->seatedDrop = 1.95f * look.scale - kSeatedHeadHeight;
    }
    pose->walks = use != FigureUse::Carried;
    return pose;
}

// A gun of the player's in "Hands": the shots go from the camera, so only its model (which his
// hands carry and aim) and the flash at the model's muzzle are seen.
HeldItem Gun(Entity& hands, const std::string& name, float damage, float rate, float range, int magazine,
             Color color, Grip grip, float length) {
    Entity* gun = hands.world().CreateEntity(name, &hands.node());
    gun->node().SetLocalPosition({0.3f, 1.25f, 0.45f});
    HeldItem item = AddGunModel(*gun, grip, length, color);
    auto* w = gun->AddComponent<ShootableWeapon>();
    w->damage = damage;
    w->fireRate = rate;
    w->range = range;
    w->magazineSize = magazine;
    Entity* flash = hands.world().CreateEntity("MuzzleFlash", &item.model->node());
    flash->node().SetLocalPosition({0, 0, length * 0.5f + 0.08f});
    flash->AddComponent<MeshRenderer>(MeshKind::Sphere, Vec3{0.18f, 0.18f, 0.18f}, Color{1, 0.85f, 0.3f, 1});
    flash->SetActive(false);
    w->muzzleFlash = flash;
    return item;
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

void BuildPlayer(Entity& root, const char* name) {
    root.tag = "Player";
    FigurePose* pose = BuildFigure(root, name, FigureUse::Player);
    // PlayerBody lays him face down at once when he dies; the pose lays out his limbs.
    pose->turnsFigure = false;
    pose->fallPitch = 90;
    Entity* figure = &pose->figure->entity();

    auto* loco = root.AddComponent<CharacterLocomotion>();
    loco->useInput = true;
    root.AddComponent<Health>()->maxHealth = 100;
    root.AddComponent<Animator>(MakeCharacterAnimatorController());

    // Guns: 0 fists, 1 and 2 the pistol, 3 the rifle, 4 the sniper rifle, held in "Hands".
    Entity& hands = *root.world().CreateEntity("Hands", &figure->node());
    auto* sets = root.AddComponent<ItemSetManager>();
    const HeldItem pistol = Gun(hands, "Pistol", 20, 3, 60, 12, Color{0.15f, 0.15f, 0.15f, 1}, Grip::Pistol, 0.24f);
    const HeldItem rifle = Gun(hands, "Rifle", 14, 9, 120, 30, Color{0.25f, 0.22f, 0.18f, 1}, Grip::Shoulder, 0.85f);
    const HeldItem sniper = Gun(hands, "Sniper", 100, 0.8f, 400, 5, Color{0.1f, 0.2f, 0.12f, 1}, Grip::Scoped, 1.15f);
    // Its scope: zooming with it looks through the sniper field of view, the model hidden.
    sniper.gun->AddComponent<MSniperRifle>()->sniperRenderer = sniper.model->GetComponent<MeshRenderer>();
    pose->held = {pistol, rifle, sniper};
    sets->itemSets = {
        {"Fists", {}},
        {"Pistol", {pistol.gun}},
        {"Pistol", {pistol.gun}},
        {"Rifle", {rifle.gun}},
        {"Sniper", {sniper.gun}},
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
    // With the fists (item set 0) FIRE punches.
    root.AddComponent<MeleeAbility>();
}

}  // namespace

void RegisterCharacterTemplates() {
    if (TemplateStore::Find("Tommy")) return;
    for (const char* name : kCharacters) {
        std::string n = name;
        TemplateStore::Register(n, [name](Entity& root) { BuildPlayer(root, name); });
        TemplateStore::Register(n + "CarDriver", [name](Entity& root) {
            BuildFigure(root, name, FigureUse::Seated);
            root.SetActive(false);  // the drive sources show it while the player drives
        });
        TemplateStore::Register(n + "JetDriver", [name](Entity& root) { BuildFigure(root, name, FigureUse::Carried); });
    }
}

}  // namespace cr
