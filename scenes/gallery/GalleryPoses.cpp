#include "scenes/gallery/GalleryPoses.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/character/CharacterAnimation.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/time/Time.h"
#include "scenes/figures/Figures.h"

namespace cr {
namespace {

constexpr float kSeconds = 0.6f;
constexpr float kMoveSeconds = 0.3f;
constexpr Color kGunColor{0.2f, 0.2f, 0.2f, 1};

enum class Act { Stand, Walk, Run, Air, Carry, Aim, Kick, Punch, Hurt, Dead };

struct Actor {
    Act act;
    Grip grip = Grip::Shoulder;
    float length = 0.85f;
    bool armed = false;
    // Facing the picture's right and a little toward the camera, which sees his gun side.
    float yaw = -65;
};

// Does to its figure what the game would, timed so that the picture at `kSeconds` shows it.
class PoseActor : public Component {
public:
    Act act = Act::Stand;
    Vec3 from{};
    float speed = 0;

    void Update() override {
        const float before = t_;
        t_ += Time::deltaTime();
        auto at = [&](float moment) { return before < moment && t_ >= moment; };
        // Movers cover ground only in the last moments: enough for the stride to settle.
        const float moving = std::max(0.f, t_ - (kSeconds - kMoveSeconds));
        node().SetPosition(from + node().forward() * (speed * moving));
        Entity* self = &entity();
        switch (act) {
            case Act::Aim:
                if (at(0.f)) CharacterEvents::Raise(self, "OnWeaponFired");
                break;
            case Act::Kick:
                // Aimed by the first shot, kicked by the second.
                if (at(0.f) || at(kSeconds - 0.04f)) CharacterEvents::Raise(self, "OnWeaponFired");
                break;
            case Act::Punch:
                if (at(kSeconds - 0.1f)) CharacterEvents::Raise(self, "OnPunch", 1);
                break;
            case Act::Hurt:
                // Shot from the front: pushed back.
                if (at(kSeconds - 0.07f))
                    GetComponent<Health>()->Damage(
                        10, node().position() + node().forward() * 5 + Vec3{0, 1.4f, 0},
                        node().forward() * -5.f, nullptr);
                break;
            case Act::Dead:
                if (at(0.f)) GetComponent<Health>()->Kill(node().position(), {}, nullptr);
                break;
            default:
                break;
        }
    }

private:
    float t_ = -1e-4f;
};

}  // namespace

GalleryStage BuildPosesSheet(World& w, const Vec3& studio) {
    const Actor actors[] = {
        {Act::Stand},
        {Act::Walk},
        {Act::Run},
        {Act::Air},
        {Act::Carry, Grip::Shoulder, 0.85f, true},
        {Act::Aim, Grip::Pistol, 0.24f, true},
        {Act::Aim, Grip::Shoulder, 0.85f, true},
        {Act::Aim, Grip::Scoped, 1.15f, true},
        {Act::Kick, Grip::Shoulder, 0.85f, true},
        {Act::Punch},
        {Act::Hurt},
        // Facing the other way, he falls with his head into the free space on the right.
        {Act::Dead, Grip::Shoulder, 0, false, 115},
    };
    GalleryStage stage;
    stage.seconds = kSeconds;
    const float gap = 1.9f;
    for (int i = 0; i < 12; ++i) {
        const Actor& a = actors[i];
        const int row = i / 4, column = i % 4;
        // The camera looks along -z, so +x is on the left of the picture.
        // The rows are staggered, so that each is seen between the people in front.
        const Vec3 place = studio + Vec3{(1.5f - column - 0.3f * row) * gap, 0, -row * 3.4f};
        Entity* root = w.CreateEntity("GalleryPose");
        root->node().SetPositionAndRotation(place, Quat::Euler(0, a.yaw, 0));
        const Figure f = BuildFigure(*root, PlayerLook("Tommy"));
        if (a.armed) {
            Entity* gun = Child(*f.figure, "Gun", {0, 1.3f, 0.45f});
            f.pose->held.push_back(AddGunModel(*gun, a.grip, a.length, kGunColor));
        }
        auto* anim = root->AddComponent<Animator>(MakeCharacterAnimatorController());
        if (a.act == Act::Air) anim->SetBool("Grounded", false);
        root->AddComponent<Health>();
        auto* actor = root->AddComponent<PoseActor>();
        actor->act = a.act;
        actor->speed = a.act == Act::Walk ? 1.4f : a.act == Act::Run ? 4.5f : 0.f;
        actor->from = place - root->node().forward() * (actor->speed * kMoveSeconds * 0.5f);
        stage.built.push_back(root);
    }
    stage.eye = studio + Vec3{0, 4.4f, 3.8f};
    stage.target = studio + Vec3{0, 0.7f, -3.5f};
    return stage;
}

}  // namespace cr
