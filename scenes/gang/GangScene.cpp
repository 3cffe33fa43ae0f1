#include "scenes/gang/GangScene.h"

#include <memory>
#include <string>

#include "combat/MEnemyAI.h"
#include "combat/MEnemyFOV.h"
#include "combat/WaypointGroup.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

constexpr Color kJacket{0.45f, 0.05f, 0.08f, 1};
constexpr Color kSkin{0.72f, 0.55f, 0.42f, 1};
constexpr Color kBandana{0.08f, 0.08f, 0.08f, 1};
constexpr Color kGunMetal{0.15f, 0.15f, 0.15f, 1};
constexpr Color kFlash{1, 0.85f, 0.3f, 1};

std::shared_ptr<const AnimatorController> GangAnimator() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>("GangMember");
        c->AddParameter("AnimState", AnimatorParameterType::Int);
        c->AddParameter("Attack", AnimatorParameterType::Bool);
        auto& base = c->AddLayer("Base");
        const char* states[] = {"Idle", "Walk", "Run", "Shoot"};
        for (const char* s : states) base.AddState(s);
        for (int i = 0; i < 4; ++i)
            base.AddAnyStateTransition(states[i]).When("AnimState", AnimatorConditionMode::Equals,
                                                       static_cast<float>(i));
        return c;
    }();
    return shared;
}

// How many members died in this world: kept on a hidden entity of the scene, so a new scene
// starts from nought.
class GangTally : public Component {
public:
    int killed = 0;
};

GangTally* Tally(World& w, bool create) {
    if (GangTally* t = w.FindObjectOfType<GangTally>(true)) return t;
    if (!create) return nullptr;
    return w.CreateEntity("GangTally")->AddComponent<GangTally>();
}

// The member's death: counts it once (MEnemyAI::Dead), silences his gun and eyes, lays the
// figure down and takes the body away a little later.
class GangMemberDeath : public Component {
public:
    Ref<MEnemyAI> ai;
    Ref<MEnemyFOV> fov;
    NodeRef figure;

    void OnEnable() override { CharacterEvents::Register(&entity(), "OnDeath", this, &GangMemberDeath::Died); }
    void OnDisable() override { CharacterEvents::Unregister(&entity(), "OnDeath", this, &GangMemberDeath::Died); }

    void Died() {
        if (dead_) return;
        dead_ = true;
        Tally(world(), true)->killed += 1;
        if (MEnemyAI* a = ai.get()) {
            a->Dead();
            a->StopAllTasks();
            a->CancelInvoke();
            a->isAttacking = false;
            if (Entity* flash = a->muzzleFlash.get()) flash->SetActive(false);
            a->SetEnabled(false);
        }
        if (MEnemyFOV* f = fov.get()) {
            f->StopAllTasks();
            f->SetEnabled(false);
        }
        if (auto* agent = GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
        if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
        if (Node* f = figure.get()) f->SetLocalRotation(Quat::Euler(-90, 0, 0));
        Destroy(&entity(), kGangBodyStays);
    }

private:
    bool dead_ = false;
};

Entity* Child(Entity& parent, const std::string& name, const Vec3& local) {
    Entity* e = parent.world().CreateEntity(name, &parent.node());
    e->node().SetLocalPosition(local);
    return e;
}

MeshRenderer* Mesh(Entity& e, MeshKind kind, const Vec3& size, const Color& color) {
    return e.AddComponent<MeshRenderer>(kind, size, color);
}

void BuildGangMember(Entity& root) {
    root.tag = "Enemy";
    Entity* figure = Child(root, "Figure", {});
    Mesh(*figure, MeshKind::Capsule, {0.6f, 1.8f, 0.6f}, kJacket)->center = {0, 0.9f, 0};
    Entity* head = Child(*figure, "Head", {0, 1.95f, 0});
    Mesh(*head, MeshKind::Sphere, {0.36f, 0.36f, 0.36f}, kSkin);
    Entity* band = Child(*head, "Bandana", {0, 0.1f, 0});
    Mesh(*band, MeshKind::Cylinder, {0.38f, 0.08f, 0.38f}, kBandana);
    // The rifle is held level on the centre line, so a shot leaves along his facing and meets
    // the player he turns to. The muzzle stands clear of his own capsule.
    Entity* gun = Child(*figure, "Rifle", {0, 1.35f, 0.45f});
    Mesh(*gun, MeshKind::Box, {0.1f, 0.16f, 0.7f}, kGunMetal);
    Entity* muzzle = Child(*gun, "ShootPoint", {0, 0, 0.4f});
    Entity* flash = Child(*muzzle, "MuzzleFlash", {0, 0, 0.05f});
    Mesh(*flash, MeshKind::Sphere, {0.2f, 0.2f, 0.2f}, kFlash);
    flash->SetActive(false);

    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = kGangWalkSpeed;
    agent->radius = 0.4f;
    agent->height = 1.8f;
    agent->stoppingDistance = 0.5f;
    auto* anim = root.AddComponent<Animator>(GangAnimator());
    root.AddComponent<Health>()->maxHealth = kGangHealth;
    auto* audio = root.AddComponent<AudioSource>();

    auto* ai = root.AddComponent<MEnemyAI>();
    ai->agent = agent;
    ai->closePath = false;
    ai->stopAndWatchOnWaypoint = true;
    ai->stopAndWatchOnWaypointRandomly = true;
    ai->anim = anim;
    ai->walkSpeed = kGangWalkSpeed;
    ai->runSpeed = kGangRunSpeed;
    ai->speedAmt = kGangWalkSpeed;
    ai->shootPoint = muzzle;
    ai->shootClip = ClipLibrary::Get("GunShot");
    ai->reloadClip = ClipLibrary::Get("Reload");
    ai->audioSource = audio;
    ai->spreadFactor = kGangSpread;
    ai->muzzleFlash = flash;

    // Eyes looking straight up: the band of the sight check is the ring round him.
    Entity* eyes = Child(root, "Eyes", {0, kGangEyeHeight, 0});
    eyes->node().SetLocalRotation(Quat::Euler(-90, 0, 0));
    auto* fov = eyes->AddComponent<MEnemyFOV>();
    fov->enemyAI = ai;

    auto* death = root.AddComponent<GangMemberDeath>();
    death->ai = ai;
    death->fov = fov;
    death->figure = figure;
}

}  // namespace

const Template* GangMemberTemplate(World&) {
    static const Template* registered = TemplateStore::Register(kGangMemberTemplate, BuildGangMember);
    return registered;
}

WaypointGroup* RouteGroup(Entity& route) {
    WaypointGroup* wg = route.GetComponent<WaypointGroup>();
    if (!wg) wg = route.AddComponent<WaypointGroup>();
    wg->Collect();
    return wg;
}

std::vector<Entity*> SpawnGangOnRoute(World& w, Entity& route, int count) {
    std::vector<Entity*> out;
    WaypointGroup* wg = RouteGroup(route);
    const int n = wg->Count();
    if (n == 0) return out;
    const Template* t = GangMemberTemplate(w);
    for (int i = 0; i < count; ++i) {
        Node* at = wg->At(i % n);
        Node* next = wg->At((i + 1) % n);
        if (!at) continue;
        Quat facing{};
        if (next && next != at) {
            Vec3 d = next->position() - at->position();
            d.y = 0;
            if (d.Length() > 1e-3f) facing = Quat::LookRotation(d.Normalized());
        }
        Entity* m = w.Instantiate(t, at->position(), facing);
        if (!m) continue;
        if (auto* ai = m->GetComponent<MEnemyAI>()) ai->SetMe(wg);
        out.push_back(m);
    }
    return out;
}

GangStateInfo GangState(World& w) {
    GangStateInfo s;
    for (MEnemyAI* ai : w.FindObjectsOfType<MEnemyAI>()) {
        if (!ai->enabled() || ai->entity().destroyed()) continue;
        ++s.members;
        if (ai->isAttacking) ++s.attacking;
        if (ai->IsTaskRunning("GoBackToPatrol")) ++s.chasing;
        if (ai->isReloading) ++s.reloading;
    }
    if (GangTally* t = Tally(w, false)) s.killed = t->killed;
    return s;
}

}  // namespace cr
