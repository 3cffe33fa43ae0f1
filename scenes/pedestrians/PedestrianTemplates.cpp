// The walkers of the sidewalks: a capsule person with a traffic car AI for the pedestrian lanes,
// a kinematic body the AI carries, health, the hurt and death reactions, and the police's
// civilian-kill report and run-over check.
#include <memory>

#include "frontend/MAudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "police/CivilianKillReporter.h"
#include "police/RunOver.h"
#include "scenes/figures/FigurePose.h"
#include "scenes/pedestrians/Pedestrians.h"
#include "scenes/pedestrians/PedestrianReactions.h"
#include "traffic/PedestrianController.h"

namespace cr {

namespace {

struct WalkerLook {
    const char* name;
    bool male;
    float height;
    int frequency;
};

constexpr WalkerLook kWalkers[] = {
    {kPedestrianTemplate, true, 1.8f, 16},
    {kFemalePedestrianTemplate, false, 1.7f, 14},
};

// Walking 1.4 units a second: the lanes cap it, and the controller turns throttle into speed.
constexpr float kWalkSpeed = 1.4f;
constexpr float kWalkerDepth = 0.6f;
// The top of a figure's head at scale 1: a walker's head reaches the top of his collider.
constexpr float kHeadTopAtScaleOne = 2.13f;
// After dying a walker lies a while, then goes back to the spawner's pool.
constexpr float kBodyStaysFor = 4.f;

std::shared_ptr<const AnimatorController> WalkerController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>("Pedestrian");
        c->AddParameter("Speed", AnimatorParameterType::Float);
        c->AddParameter("AngularSpeed", AnimatorParameterType::Float);
        c->AddParameter("Direction", AnimatorParameterType::Float);
        c->AddParameter("Damage", AnimatorParameterType::Int);
        using M = AnimatorConditionMode;
        auto& base = c->AddLayer("Base");
        base.AddState("Locomotion.Idle", 2.f);
        base.AddState("Locomotion.WalkRun", 1.1f);
        base.AddState("Locomotion.TurnOnSpot", 0.8f, false);
        base.AddState("Locomotion.PlantNTurnLeft", 0.7f, false);
        base.AddState("Locomotion.PlantNTurnRight", 0.7f, false);
        base.AddTransition("Locomotion.Idle", "Locomotion.WalkRun").When("Speed", M::Greater, 0.1f).Duration(0.2f);
        base.AddTransition("Locomotion.WalkRun", "Locomotion.Idle").When("Speed", M::Less, 0.1f).Duration(0.25f);
        base.AddTransition("Locomotion.Idle", "Locomotion.TurnOnSpot").When("AngularSpeed", M::Greater, 150.f);
        base.AddTransition("Locomotion.Idle", "Locomotion.TurnOnSpot").When("AngularSpeed", M::Less, -150.f);
        base.AddTransition("Locomotion.TurnOnSpot", "Locomotion.Idle").ExitTime(1.f);
        base.AddTransition("Locomotion.WalkRun", "Locomotion.PlantNTurnLeft")
            .When("Speed", M::Less, 0.5f).When("Direction", M::Less, -40.f);
        base.AddTransition("Locomotion.WalkRun", "Locomotion.PlantNTurnRight")
            .When("Speed", M::Less, 0.5f).When("Direction", M::Greater, 40.f);
        base.AddTransition("Locomotion.PlantNTurnLeft", "Locomotion.WalkRun").ExitTime(1.f);
        base.AddTransition("Locomotion.PlantNTurnRight", "Locomotion.WalkRun").ExitTime(1.f);
        auto& damage = c->AddLayer("Damage", 0.f);
        damage.AddState("Empty");
        damage.AddState("Hurt1", 0.9f, false);
        damage.AddState("Hurt2", 0.9f, false);
        damage.AddTransition("Empty", "Hurt1").When("Damage", M::Equals, 1.f);
        damage.AddTransition("Empty", "Hurt2").When("Damage", M::Equals, 2.f);
        damage.AddTransition("Hurt1", "Empty").When("Damage", M::Equals, 0.f);
        damage.AddTransition("Hurt2", "Empty").When("Damage", M::Equals, 0.f);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

void BuildWalker(Entity& root, const WalkerLook& look) {
    World& w = root.world();
    root.tag = look.name;
    const float h = look.height;
    // Every walker built gets the next look of the palette: the crowd is varied, and the same
    // from run to run (the game's random numbers are not drawn for looks).
    static uint32_t walkersBuilt = 0;
    BodyLook figureLook = PedestrianLook(walkersBuilt++, look.male);
    figureLook.scale *= h / kHeadTopAtScaleOne;
    Entity* figure = w.CreateEntity("Figure", &root.node());
    AddFigurePose(root, BuildBody(*figure, figureLook), figureLook.scale);

    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(h);
    capsule->SetCenter({0, h / 2, 0});
    // Carried along its lane by the AI, pushed by nothing; it pushes loose props aside.
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(70);
    body->SetKinematic(true);
    body->SetConstraints(FreezeRotation);

    root.AddComponent<Health>()->maxHealth = 50;
    root.AddComponent<Animator>(WalkerController());
    root.AddComponent<CivilianKillReporter>();
    root.AddComponent<RunOver>();

    auto* ai = root.AddComponent<TrafficCarAI>();
    ai->vehicleType = VehicleType::Pedestrian;
    ai->depth = kWalkerDepth;
    ai->cruiseSpeed = kWalkSpeed;
    ai->acceleration = 2.f;
    ai->braking = 4.f;
    ai->gap = 0.6f;
    Ref<Rigidbody> bodyRef = body;
    ai->onFreezeBodies = [bodyRef](bool) {
        if (Rigidbody* b = bodyRef.get()) b->SetKinematic(true);
    };
    root.AddComponent<PedestrianController>();
    auto* reactions = root.AddComponent<PedestrianReactions>();
    reactions->male = look.male;
    reactions->bodyStaysFor = kBodyStaysFor;
}

}  // namespace

void RegisterPedestrianTemplates() {
    for (const WalkerLook& look : kWalkers)
        if (!TemplateStore::Find(look.name))
            TemplateStore::Register(look.name, [&look](Entity& root) { BuildWalker(root, look); });
}

std::vector<MTSTrafficSpawner::TSSpawnVehicles> PedestrianMix() {
    RegisterPedestrianTemplates();
    std::vector<MTSTrafficSpawner::TSSpawnVehicles> mix;
    for (const WalkerLook& look : kWalkers) mix.push_back({TemplateStore::Find(look.name), look.frequency});
    return mix;
}

}  // namespace cr
