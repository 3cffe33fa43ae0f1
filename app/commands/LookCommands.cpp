// The `looks` state section: how the player's figure is posed and how the wheels of the vehicle
// he drives are turned, read off the drawn parts' nodes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/PlayerCommands.h"
#include "platform/flight/Effects.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/vehicle/CarWheel.h"
#include "scenes/figures/FigurePose.h"
#include "scenes/vehicles/CarModels.h"

namespace cr {
namespace {

// `state figures` lists at most this many people within this many units of the player.
constexpr float kFiguresRadius = 60;
constexpr size_t kFiguresMost = 24;

Json Point(const Vec3& p) { return Json{Rounded(p.x, 2), Rounded(p.y, 2), Rounded(p.z, 2)}; }

// The gun's model as drawn: its kind of grip and the ends of it, the butt (or a pistol's back)
// and the muzzle.
Json GunLooks(const FigurePose& pose) {
    const HeldItem* item = pose.Held();
    Entity* model = item ? item->model.get() : nullptr;
    if (!model) return nullptr;
    const Node& m = model->node();
    return Json{{"grip", GripName(item->grip)},
                {"butt", Point(m.TransformPoint({0, 0, -item->length * 0.5f}))},
                {"muzzle", Point(m.TransformPoint({0, 0, item->length * 0.5f}))}};
}

// The arms' and the body's pose as drawn.
Json PoseLooks(const FigurePose& pose) {
    auto at = [](const NodeRef& n) { return n ? Point(n->position()) : Json(nullptr); };
    return Json{{"pose", pose.shown() ? FigurePose::PoseName(pose.pose()) : "hidden"},
                {"arms", FigurePose::ArmsName(pose.arms())},
                {"aim", Rounded(pose.aim(), 2)},
                {"hurt", Rounded(pose.hurt(), 2)},
                {"lying", Rounded(pose.lying(), 2)},
                {"gun", GunLooks(pose)},
                {"head", at(pose.head)},
                {"shoulders", {at(pose.armL), at(pose.armR)}},
                {"hands", {Point(pose.Hand(true)), Point(pose.Hand(false))}}};
}

Json FigureLooks(Entity& player) {
    FigurePose* pose = player.GetComponent<FigurePose>();
    if (!pose) return nullptr;
    Json j = PoseLooks(*pose);
    j["feet"] = {Point(pose->Foot(true)), Point(pose->Foot(false))};
    return j;
}

// The people drawn round the player, nearest first: who, where, and their pose.
Json FiguresNear(World& w, const Vec3& centre, float radius, size_t most) {
    std::vector<std::pair<float, FigurePose*>> near;
    for (FigurePose* pose : w.FindObjectsOfType<FigurePose>()) {
        if (!pose->shown()) continue;
        const float d = Distance(pose->node().position(), centre);
        if (d <= radius) near.emplace_back(d, pose);
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Json list = Json::array();
    for (size_t i = 0; i < near.size() && i < most; ++i) {
        FigurePose& pose = *near[i].second;
        Json j = PoseLooks(pose);
        j["name"] = pose.entity().name;
        j["at"] = Point(pose.node().position());
        j["distance"] = Rounded(near[i].first, 1);
        list.push_back(std::move(j));
    }
    return list;
}

// A wheel's turn about its axle and its steering angle, in degrees, in the vehicle's frame.
Json WheelLooks(Entity& vehicle, CarWheel& wheel) {
    Entity* model = wheel.wheelModel.get();
    if (!model) return nullptr;
    const Quat rel = vehicle.node().rotation().Inverse() * model->node().rotation();
    const Vec3 axle = rel * Vec3::Right(), up = rel * Vec3::Up();
    const float steer = std::atan2(-axle.z, axle.x) * kRad2Deg;
    // The up vector turned back by the steering, then read round the axle.
    const Vec3 flat = Quat::Euler(0, -steer, 0) * up;
    const float spin = std::atan2(flat.z, flat.y) * kRad2Deg;
    return Json{{"name", wheel.entity().name}, {"spin", Rounded(spin, 1)}, {"steer", Rounded(steer, 1)}};
}

Json VehicleLooks(Entity& vehicle) {
    Json wheels = Json::array();
    for (CarWheel* w : vehicle.GetComponentsInChildren<CarWheel>(true))
        if (Json j = WheelLooks(vehicle, *w); !j.is_null()) wheels.push_back(std::move(j));
    Json j{{"name", vehicle.name}, {"wheels", std::move(wheels)}};
    if (BrakeLights* b = vehicle.GetComponentInChildren<BrakeLights>()) j["brakeLights"] = b->lit();
    return j;
}

}  // namespace

void RegisterLookCommands(GameApp& app) {
    app.console().RegisterState("looks", [] {
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return Json(nullptr);
        DriveAbilityBase* ride = DriveAbilities::Current(p);
        Entity* vehicle = ride && ride->isSeated() ? ride->vehicle() : nullptr;
        return Json{{"player", FigureLooks(*p)}, {"vehicle", vehicle ? VehicleLooks(*vehicle) : Json(nullptr)}};
    });
    app.console().RegisterState("figures", [&w = app.world()] {
        // Round the player, or round the camera while he is away (a power's avatar stands in).
        Vec3 centre;
        if (Entity* p = PlayerCommands::FindPlayer())
            centre = p->node().position();
        else if (Camera* cam = Camera::Active())
            centre = cam->node().position();
        else
            return Json::array();
        return FiguresNear(w, centre, kFiguresRadius, kFiguresMost);
    });
    app.console().RegisterState("effects", [] {
        Json played = Json::object();
        for (int k = 0; k < kEffectKindCount; ++k)
            played[EffectKindName(EffectKind(k))] = effects::PlayedCount(EffectKind(k));
        return Json{{"on", effects::Enabled()}, {"live", effects::LiveCount()}, {"played", std::move(played)}};
    });
    // The menu's stage: the figures standing on it now, each with the shapes drawn of it and
    // the way it faces (degrees about the vertical).
    World& w = app.world();
    app.console().RegisterState("showroom", [&w] {
        Entity* room = w.Find("Showroom");
        Node* stage = room ? room->node().Find("Stage Top") : nullptr;
        if (!stage) return Json(nullptr);
        Json figures = Json::array();
        for (size_t i = 0; i < stage->childCount(); ++i) {
            Entity& f = stage->GetChild(i)->entity();
            if (!f.activeInHierarchy()) continue;
            int shapes = 0;
            for (const MeshRenderer* m : MeshRenderer::AllLive())
                if (m->visible && m->node().IsChildOf(&f.node())) ++shapes;
            figures.push_back({{"name", f.name}, {"shapes", shapes},
                               {"yaw", Rounded(f.node().localEulerAngles().y, 1)}});
        }
        return figures;
    });
}

}  // namespace cr
