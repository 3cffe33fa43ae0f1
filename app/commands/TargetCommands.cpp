// Console command that aims the player's view (and his gun) at a point or at the nearest entity
// of a name, as a thumb on the look stick would; the `sniper` state section.
#include <cmath>
#include <limits>

#include "app/GameApp.h"
#include "combat/MSniperRifle.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/PlayerCommands.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

ThirdPersonCamera* CameraOf(World& w, Entity* player) {
    for (ThirdPersonCamera* cam : w.FindObjectsOfType<ThirdPersonCamera>())
        if (cam->character.get() == player) return cam;
    return nullptr;
}

// Turns the player and his camera so that the camera's view line passes through `point`. The
// camera sits behind and beside the player, so its place depends on where it looks: a few
// rounds of look, place, look again settle it.
std::string AimAt(World& w, const Vec3& point) {
    Entity* p = PlayerCommands::FindPlayer();
    if (!p) return "no player in this scene";
    ThirdPersonCamera* cam = CameraOf(w, p);
    if (!cam) return "the player has no camera to aim with";
    if (!PlayerCommands::Face(p, cam->yaw())) return "cannot turn the player";
    for (int round = 0; round < 6; ++round) {
        Vec3 d = point - cam->node().position();
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        if (flat < 1e-3f && std::fabs(d.y) < 1e-3f) break;
        float yaw = std::atan2(d.x, d.z) * kRad2Deg;
        float pitch = -std::atan2(d.y, flat) * kRad2Deg;
        if (auto* loco = p->GetComponent<CharacterLocomotion>()) loco->SetYaw(yaw);
        cam->SetYawPitch(yaw, pitch);
        cam->Snap();
    }
    return std::string();
}

Entity* NearestNamed(World& w, const std::string& name, const Vec3& from) {
    Entity* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Entity* e : w.Entities()) {
        if (!e || e->destroyed() || !e->activeInHierarchy() || e->name != name) continue;
        float d = Distance(e->node().position(), from);
        if (d < bestDistance) bestDistance = d, best = e;
    }
    return best;
}

}  // namespace

void RegisterTargetCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("aim", "aim X Y Z | aim NAME", [&w](const Console::Args& a) {
        if (a.size() == 4) {
            Vec3 v;
            float* out[] = {&v.x, &v.y, &v.z};
            for (int i = 0; i < 3; ++i) {
                char* end = nullptr;
                *out[i] = std::strtof(a[i + 1].c_str(), &end);
                if (!end || *end || !std::isfinite(*out[i])) return std::string("expected three numbers or a name");
            }
            return AimAt(w, v);
        }
        if (a.size() != 2) return std::string("expected X Y Z or the name of an entity");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        Entity* e = NearestNamed(w, a[1], p->node().position());
        if (!e) return "no active entity named \"" + a[1] + "\"";
        // At the chest of a character standing on the node's origin.
        return AimAt(w, e->node().position() + Vec3{0, 1.2f, 0});
    });

    c.RegisterState("sniper", [&w] {
        MSniperRifle* rifle = nullptr;
        for (MSniperRifle* r : w.FindObjectsOfType<MSniperRifle>())
            if (r->isActiveAndEnabled()) rifle = r;
        Entity* p = PlayerCommands::FindPlayer();
        ThirdPersonCamera* cam = p ? CameraOf(w, p) : nullptr;
        Camera* view = cam ? cam->camera() : nullptr;
        return Json{{"equipped", rifle != nullptr},
                    {"zooming", Input::GetButton("zoom")},
                    {"scoped", rifle != nullptr && rifle->isRenderOff},
                    {"fieldOfView", view ? Json(Rounded(view->fieldOfView, 2)) : Json(nullptr)}};
    });
}

}  // namespace cr
