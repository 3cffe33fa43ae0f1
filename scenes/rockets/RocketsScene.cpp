#include "scenes/rockets/RocketsScene.h"

#include <vector>

#include "combat/FireRocket.h"
#include "combat/ProjectileMoveScript.h"
#include "combat/RocketPools.h"
#include "core/EffectDeActivate.h"
#include "core/MGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/log/Debug.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "police/CivilianKillReporter.h"
#include "vehicles/JetDriveSource.h"
#include "vehicles/JetPackDriveSource.h"
#include "vehicles/TankDriveSources.h"
#include "vehicles/TankWheels.h"

namespace cr {
namespace {

constexpr float kTankAimHeight = 1.1f;

void Glow(Entity& e, float size, Color c) { e.AddComponent<MeshRenderer>(MeshKind::Sphere, Vec3{size, size, size}, c); }

void Rocket(Entity& e) {
    e.SetLayer(kRocketLayer);
    e.AddComponent<MeshRenderer>(MeshKind::Capsule, Vec3{0.3f, 0.3f, 1.2f}, Color{0.9f, 0.1f, 0.05f, 1});
    auto* body = e.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(5);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    e.AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* p = e.AddComponent<ProjectileMoveScript>();
    p->weaponType = Type::Rocket;
    p->body = body;
}

AudioSource* Sound(Entity& e, const char* clip) {
    auto* s = e.AddComponent<AudioSource>();
    s->clip = ClipLibrary::Get(clip);
    return s;
}

/// The controller's pool, or a new empty one when the scene made none.
void EnsurePool(World& w, NodeRef& pool, const char* name) {
    if (!pool) pool = w.CreateEntity(name);
}

/// Keeps a tank's launcher on while the tank is driven (its turret drive is on) and fires it
/// from the tank's fire buttons, which all tanks share: only the driven tank's launcher is on.
class TankRocketTrigger : public Component {
public:
    Ref<FireTankRocket> launcher;
    Ref<TankDriveSourceBase> source;
    std::vector<Ref<ui::Button>> buttons;

    void Start() override {
        if (TankDriveSourceBase* s = source.get())
            for (Entity* b : {s->fireButton.get(), s->fireButton2.get()}) {
                if (!b) continue;
                auto* button = b->GetComponent<ui::Button>();
                if (!button) button = b->AddComponent<ui::Button>();
                button->onClick.Add(this, &TankRocketTrigger::Pull);
                buttons.emplace_back(button);
            }
    }
    void Update() override {
        FireTankRocket* f = launcher.get();
        TankDriveSourceBase* s = source.get();
        if (!f || !s) return;
        const bool driven = s->tankWheels && s->tankWheels->enabled();
        if (driven == f->enabled()) return;
        f->SetEnabled(driven);
        // The rockets leave from this tank's own muzzle, whichever scene it was taken in.
        if (driven && s->firingPoint) f->firePoint = s->firingPoint;
    }
    void OnDestroy() override {
        for (const Ref<ui::Button>& b : buttons)
            if (ui::Button* button = b.get()) button->onClick.Remove(this, &TankRocketTrigger::Pull);
    }
    void Pull() {
        if (FireTankRocket* f = launcher.get(); f && f->enabled()) f->Fire();
    }
};

/// Keeps a craft's launcher on while the player is in the craft and fires it from the shared
/// rocket button: only the flown craft's launcher is on, and the button shows while it is.
class CraftRocketTrigger : public Component {
public:
    Ref<FireRocket> launcher;
    NodeRef muzzle;
    Ref<ui::Button> button;
    /// The flight panel's cross-hair: kept where a rocket fired now flies straight to.
    Ref<ui::RectTransform> crossHair;

    void Start() override {
        if (ui::Button* b = button.get()) b->onClick.Add(this, &CraftRocketTrigger::Pull);
    }
    void Update() override {
        FireRocket* f = launcher.get();
        if (!f) return;
        const bool flown = entity().layer() == CivilianKillReporter::kPlayerVehicleLayer;
        if (flown) PlaceCrossHair();
        if (flown == f->enabled()) return;
        f->SetEnabled(flown);
        if (flown && muzzle) f->firePoint = muzzle;
        if (ui::Button* b = button.get()) b->entity().SetActive(flown);
    }
    void PlaceCrossHair() {
        ui::RectTransform* rt = crossHair.get();
        Camera* cam = Camera::Active();
        Node* fp = muzzle.get();
        if (!rt || !cam || !fp) return;
        const Vec3 at = cam->WorldToScreenPoint(fp->position() + fp->forward() * rockets::kCrossHairRange);
        const bool ahead = at.z > 0;
        if (rt->entity().activeSelf() != ahead) rt->entity().SetActive(ahead);
        if (ahead) rt->SetScreenPosition({at.x, at.y});
    }
    void OnDestroy() override {
        if (ui::Button* b = button.get()) b->onClick.Remove(this, &CraftRocketTrigger::Pull);
    }
    void Pull() {
        if (FireRocket* f = launcher.get(); f && f->enabled()) f->Fire();
    }
};

// The flight panel's cross-hair, made once for every craft.
ui::RectTransform* CraftCrossHair(World& w, MGameController& gc) {
    Entity* panel = gc.droneControls.get();
    if (!panel) return nullptr;
    if (Node* found = panel->node().Find("CraftCrossHair")) return found->entity().GetComponent<ui::RectTransform>();
    Entity* e = w.CreateEntity("CraftCrossHair", &panel->node());
    auto* rect = e->AddComponent<ui::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->sizeDelta = {56, 56};
    auto* img = e->AddComponent<ui::Image>();
    img->sprite = "crosshair";
    img->color = {1, 0.9f, 0.3f, 0.95f};
    img->raycastTarget = false;
    e->node().SetAsFirstSibling();  // under the flight buttons
    return rect;
}

ui::Button* CraftRocketButton(World& w, MGameController& gc) {
    Entity* panel = gc.droneControls.get();
    if (!panel) return nullptr;
    if (Node* found = panel->node().Find("RocketButton")) return found->entity().GetComponent<ui::Button>();
    Entity* e = w.CreateEntity("RocketButton", &panel->node());
    auto* rect = e->AddComponent<ui::RectTransform>();
    rect->anchorMin = rect->anchorMax = {1, 0};
    rect->anchoredPosition = {-230, 110};
    rect->sizeDelta = {150, 150};
    auto* face = e->AddComponent<ui::Image>();
    face->color = {0.7f, 0.1f, 0.05f, 0.7f};
    face->sprite = "button";
    // Named like every other button of the controls: a rocket drawn over the word.
    Entity* icon = w.CreateEntity("Icon", &e->node());
    auto* ir = icon->AddComponent<ui::RectTransform>();
    ir->anchorMin = {0, 0.3f};
    ir->anchorMax = {1, 1};
    ir->sizeDelta = {-10, -14};
    auto* picture = icon->AddComponent<ui::Image>();
    picture->sprite = "icon:rocket";
    picture->raycastTarget = false;
    Entity* label = w.CreateEntity("Label", &e->node());
    auto* lr = label->AddComponent<ui::RectTransform>();
    lr->anchorMin = {0, 0.02f};
    lr->anchorMax = {1, 0.34f};
    lr->sizeDelta = {0, 0};
    auto* text = label->AddComponent<ui::Text>();
    text->text = "ROCKET";
    text->fontSize = 26;
    text->color = Color::White();
    auto* button = e->AddComponent<ui::Button>();
    e->SetActive(false);  // shown by the launcher of the craft being flown
    return button;
}

}  // namespace

void RegisterRocketTemplates() {
    if (TemplateStore::Find("RedRocket")) return;
    TemplateStore::Register("RedRocket", Rocket);
    TemplateStore::Register("RedRocketHit", [](Entity& e) {
        Glow(e, 3, {1, 0.35f, 0.05f, 0.7f});
        e.AddComponent<HitVFXDeActivate>()->weaponType = Type::Rocket;
    });
    TemplateStore::Register("RedRocketMuzzle", [](Entity& e) {
        Glow(e, 0.8f, {1, 0.8f, 0.3f, 0.8f});
        e.AddComponent<MuzzleFlashDeActivate>()->weaponType = Type::Rocket;
    });
}

void BuildRockets(World& w, MGameController& gc, Node* hudCanvas) {
    RegisterRocketTemplates();
    rockets::ClearCounts();
    Physics::IgnoreLayerCollision(kRocketLayer, kRocketLayer);
    Physics::IgnoreLayerCollision(kRocketLayer, 11);  // the vehicle the player fires from
    gc.rocketTemplate = TemplateStore::Find("RedRocket");
    gc.redRocketHitTemplate = TemplateStore::Find("RedRocketHit");
    gc.redRocketMuzzleTemplate = TemplateStore::Find("RedRocketMuzzle");
    EnsurePool(w, gc.redRocketObjectPool, "RocketPool");
    EnsurePool(w, gc.hitObjectPool, "HitPool");
    EnsurePool(w, gc.muzzleObjectPool, "MuzzlePool");
    gc.hitFXAudioSource = Sound(*w.CreateEntity("RocketHitSound"), "RocketHit");

    Entity* marker = w.CreateEntity("EnemyIndicator", hudCanvas);
    if (hudCanvas) {
        auto* rect = marker->AddComponent<ui::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->sizeDelta = {70, 70};
        auto* img = marker->AddComponent<ui::Image>();
        img->color = {1, 0.15f, 0.1f, 0.85f};
        img->sprite = "LockOn";
    }
    marker->SetActive(false);
    gc.enemyIdicator = marker;
}

FireRocket* AddRocketLauncher(Entity& vehicle, Node& aim, bool drone, Node* crossHair) {
    auto* f = vehicle.AddComponent<FireRocket>();
    f->orgionalFireRotation = aim;
    f->isDroneFire = drone;
    f->ignoreMask = kRocketLockLayers;
    f->ignoreMaskForCrossHair = kRocketCrossHairLayers;
    f->crossHair = crossHair;
    f->shootingAudioSource = Sound(vehicle, "RocketLaunch");
    f->SetEnabled(false);
    return f;
}

FireTankRocket* AddTankLauncher(Entity& tank) {
    auto* f = tank.AddComponent<FireTankRocket>();
    f->ignoreMask = kRocketLockLayers;
    f->shootingAudioSource = Sound(tank, "RocketLaunch");
    f->SetEnabled(false);
    return f;
}

FireTankRocket* ArmTank(Entity& tank) {
    auto* source = tank.GetComponent<TankDriveSourceBase>();
    if (!source) {
        Debug::LogError("rockets: \"" + tank.name + "\" has no tank drive source to arm");
        return nullptr;
    }
    World& w = tank.world();
    Node* turret = tank.node().Find("Turret");
    if (!turret) turret = &tank.node();
    const Vec3 at = source->firingPoint ? source->firingPoint->position() : turret->position();
    // Two aim nodes at the muzzle that turn with the turret (its yaw, not the barrel's pitch:
    // the barrel looks over the roof at the cross-hair, and rockets along it passed over
    // people and cars): the rest aim, and the aim the lock-on turns.
    Node* rest = &w.CreateEntity("RocketRestAim", turret)->node();
    rest->SetPositionAndRotation(at, turret->rotation());
    Node* aim = &w.CreateEntity("RocketAim", turret)->node();
    aim->SetPositionAndRotation(at, turret->rotation());
    FireTankRocket* f = AddTankLauncher(tank);
    // The muzzle stands about two units up: aimed a person's chest high, the rocket meets him
    // (or a car's body) instead of passing over.
    f->aimHeight = kTankAimHeight;
    f->fireRotation = aim;
    f->orgionalFireRotation = rest;
    auto* trigger = tank.AddComponent<TankRocketTrigger>();
    trigger->launcher = f;
    trigger->source = source;
    return f;
}

FireRocket* ArmCraft(MGameController& gc, Entity& craft, Node& firePoint) {
    World& w = craft.world();
    Node* aim = &w.CreateEntity("RocketAim", &craft.node())->node();
    aim->SetPositionAndRotation(firePoint.position(), craft.node().rotation());
    FireRocket* f = AddRocketLauncher(craft, *aim, true);
    auto* trigger = craft.AddComponent<CraftRocketTrigger>();
    trigger->launcher = f;
    trigger->muzzle = firePoint;
    trigger->button = CraftRocketButton(w, gc);
    trigger->crossHair = CraftCrossHair(w, gc);
    return f;
}

bool ArmVehicle(MGameController& gc, Entity& vehicle) {
    if (vehicle.GetComponent<FireRocket>() || vehicle.GetComponent<FireTankRocket>()) return true;
    // Both tanks: driven, either shows its rocket button.
    if (vehicle.GetComponentInChildren<TankDriveSourceBase>(true)) return ArmTank(vehicle) != nullptr;
    NodeRef muzzle;
    if (auto* jet = vehicle.GetComponentInChildren<JetDriveSource>(true)) muzzle = jet->firePoint;
    else if (auto* heli = vehicle.GetComponentInChildren<JetPackDriveSource>(true)) muzzle = heli->firePoint;
    if (!muzzle) return false;
    ArmCraft(gc, vehicle, *muzzle);
    return true;
}

}  // namespace cr
