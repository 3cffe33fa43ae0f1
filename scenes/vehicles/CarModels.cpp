#include "scenes/vehicles/CarModels.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Colliders.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace cr {
namespace {

constexpr Color kGlass{0.1f, 0.14f, 0.2f, 1};
constexpr Color kTrim{0.13f, 0.13f, 0.14f, 1};
constexpr Color kHeadlight{1, 0.96f, 0.82f, 1};
constexpr Color kTaxiSign{1, 0.97f, 0.75f, 1};
constexpr Color kPoliceBlue{0.08f, 0.16f, 0.55f, 1};
// Slowing down harder than this lights the brake lights (units per second, per second).
constexpr float kBrakingDeceleration = 2.5f;
constexpr float kStandingSpeed = 0.3f;
constexpr float kBrakeHold = 0.3f;
constexpr float kWindow = 0.1f;

MeshRenderer* Box(Entity& e, const Vec3& size, const Vec3& center, const Color& color) {
    auto* m = e.AddComponent<MeshRenderer>(MeshKind::Box, size, color);
    m->center = center;
    return m;
}

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct CabinShape {
    float length, middle;  // along z, as parts of the body's length
    float height;          // above the belt line, units
};

CabinShape CabinOf(CarStyle style) {
    switch (style) {
        case CarStyle::Hatchback: return {0.62f, -0.17f, 0.52f};
        case CarStyle::Van: return {0.8f, -0.09f, 0.78f};
        case CarStyle::Sports: return {0.36f, -0.1f, 0.36f};
        default: return {0.46f, -0.05f, 0.5f};
    }
}

}  // namespace

CarModel DressCar(Entity& car, CarStyle style) {
    Vec3 size{1.8f, 1.2f, 4.2f}, mid{};
    if (auto* box = car.GetComponent<BoxCollider>()) {
        size = box->size();
        mid = box->center();
    }
    // Where the ground and the wheels' centres are, from the front left wheel as it rests (half
    // its travel below its node).
    float radius = 0.36f, wheelY = mid.y - size.y * 0.5f;
    if (Node* wheel = car.node().Find("Wheel_FL"))
        if (auto* wc = wheel->entity().GetComponent<WheelCollider>()) {
            radius = wc->radius;
            wheelY = wheel->localPosition().y - wc->suspensionDistance * 0.5f;
        }
    const float ground = wheelY - radius;
    const float bottom = wheelY + radius * 0.15f;
    const float belt = ground + radius * 2.f + (style == CarStyle::Van ? 0.45f : style == CarStyle::Sports ? 0.12f : 0.25f);
    const CabinShape cab = CabinOf(style);
    const float roof = belt + cab.height;
    const float w = size.x * 0.94f, l = size.z;

    auto* lower = car.GetComponent<MeshRenderer>();
    if (!lower) lower = car.AddComponent<MeshRenderer>(MeshKind::Box, size, Color{0.5f, 0.5f, 0.5f, 1});
    const Color paint = lower->color;
    lower->size = {w, belt - bottom, l};
    lower->center = {mid.x, (belt + bottom) * 0.5f, mid.z};

    // The glass cabin under its roof; a van's cabin is its load space, glazed only at the front.
    Entity* cabin = nullptr;
    if (Node* n = car.node().Find("Cabin")) cabin = &n->entity();
    if (!cabin) cabin = car.world().CreateEntity("Cabin", &car.node());
    cabin->node().SetLocalPosition({mid.x, (belt + roof) * 0.5f, mid.z + l * cab.middle});
    auto* glass = cabin->GetComponent<MeshRenderer>();
    if (!glass) glass = cabin->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{1, 1, 1}, kGlass);
    const float cabLength = l * cab.length, cabHeight = roof - belt;
    glass->color = kGlass;
    glass->center = {};
    glass->size = {w * 0.86f, cabHeight - 0.04f, cabLength};
    Box(*cabin, {w * 0.9f, 0.07f, cabLength * 0.96f}, {0, cabHeight * 0.5f - 0.02f, 0}, paint);
    if (style == CarStyle::Van) {
        // The load space behind the front seats, with a window in each side door.
        const float load = cabLength * 0.72f;
        Box(*cabin, {w * 0.9f, cabHeight - 0.04f, load}, {0, 0, -(cabLength - load) * 0.5f - 0.01f}, paint);
    } else {
        // Pillars between the side windows.
        Box(*cabin, {w * 0.88f, cabHeight - 0.05f, 0.1f}, {0, 0, 0}, Shade(paint, 0.85f));
    }

    Entity* trim = car.world().CreateEntity("BodyTrim", &car.node());
    trim->node().SetLocalPosition(mid);
    for (float end : {1.f, -1.f}) {
        Box(*trim, {w + 0.04f, 0.16f, 0.14f}, {0, bottom + 0.06f - mid.y, end * (l * 0.5f + 0.03f)}, kTrim);
        for (float side : {-1.f, 1.f})
            if (end > 0)
                Box(*trim, {w * 0.22f, 0.12f, 0.04f}, {side * w * 0.34f, belt - 0.12f - mid.y, l * 0.5f + 0.01f},
                    kHeadlight);
    }
    Entity* tail = car.world().CreateEntity("TailLights", &car.node());
    tail->node().SetLocalPosition(mid);
    auto* brakes = car.AddComponent<BrakeLights>();
    brakes->left = Box(*tail, {w * 0.2f, 0.12f, 0.04f}, {-w * 0.35f, belt - 0.12f - mid.y, -l * 0.5f - 0.01f},
                       brakes->dim);
    brakes->right = Box(*tail, {w * 0.2f, 0.12f, 0.04f}, {w * 0.35f, belt - 0.12f - mid.y, -l * 0.5f - 0.01f},
                        brakes->dim);

    switch (style) {
        case CarStyle::Taxi:
            Box(*trim, {0.55f, 0.18f, 0.24f}, {0, roof + 0.09f - mid.y, l * cab.middle}, kTaxiSign);
            for (float side : {-1.f, 1.f})
                Box(*trim, {0.02f, 0.1f, l * 0.55f}, {side * (w * 0.5f + 0.01f), belt - 0.1f - mid.y, 0}, kTrim);
            break;
        case CarStyle::Police:
            // Blue bonnet and boot lids; the doors are the car's own blue panels.
            for (float end : {1.f, -1.f})
                Box(*trim, {w * 0.7f, 0.02f, l * 0.2f}, {0, belt + 0.01f - mid.y, end * l * 0.36f}, kPoliceBlue);
            break;
        case CarStyle::Sports:
            // The rear wing on two struts.
            Box(*trim, {w * 0.92f, 0.05f, 0.28f}, {0, belt + 0.2f - mid.y, -l * 0.5f + 0.2f}, Shade(paint, 0.6f));
            for (float side : {-1.f, 1.f})
                Box(*trim, {0.05f, 0.2f, 0.08f}, {side * w * 0.3f, belt + 0.1f - mid.y, -l * 0.5f + 0.2f}, kTrim);
            break;
        default:
            break;
    }
    return CarModel{roof};
}

void DressBike(Entity& bike, bool motorcycle) {
    Node* frameNode = bike.node().Find("Frame");
    if (!frameNode) return;
    Entity& frame = frameNode->entity();
    auto* main = frame.GetComponent<MeshRenderer>();
    if (!main) return;
    const Color paint = main->color;
    auto part = [&frame](MeshKind kind, const Vec3& size, const Vec3& center, const Color& color,
                         float pitch = 0) {
        auto* m = frame.AddComponent<MeshRenderer>(kind, size, color);
        m->center = center;
        m->rotation = Quat::Euler(pitch, 0, 0);
        return m;
    };
    // The frame's node is the body's centre, 0.7 above the ground; the axles are 0.37 below it.
    if (!motorcycle) {
        main->size = {0.06f, 0.06f, 0.75f};
        main->center = {0, 0.15f, 0.05f};
        part(MeshKind::Box, {0.06f, 0.06f, 0.74f}, {0, -0.12f, 0.22f}, paint, -40);   // down tube
        part(MeshKind::Box, {0.05f, 0.05f, 0.78f}, {0, -0.11f, -0.41f}, paint, -42);  // seat stays
        part(MeshKind::Box, {0.05f, 0.05f, 0.66f}, {0, -0.36f, -0.38f}, paint);       // chain stays
        part(MeshKind::Box, {0.05f, 0.55f, 0.05f}, {0, -0.1f, -0.12f}, paint, -12);   // seat tube
        part(MeshKind::Box, {0.05f, 0.56f, 0.05f}, {0, -0.11f, 0.63f}, kTrim, -16);   // fork
        part(MeshKind::Box, {0.15f, 0.06f, 0.28f}, {0, 0.2f, -0.16f}, kTrim);         // saddle
        part(MeshKind::Box, {0.04f, 0.18f, 0.04f}, {0, 0.24f, 0.52f}, kTrim);         // stem
        part(MeshKind::Box, {0.56f, 0.04f, 0.04f}, {0, 0.33f, 0.5f}, kTrim);          // handlebar
        return;
    }
    constexpr Color kEngine{0.42f, 0.43f, 0.45f, 1};
    constexpr Color kChrome{0.75f, 0.76f, 0.78f, 1};
    constexpr Color kTank{0.75f, 0.1f, 0.1f, 1};
    main->size = {0.34f, 0.24f, 0.52f};
    main->center = {0, 0.14f, 0.2f};
    main->color = kTank;
    part(MeshKind::Box, {0.3f, 0.1f, 0.62f}, {0, 0.08f, -0.32f}, kTrim);               // seat
    part(MeshKind::Box, {0.36f, 0.36f, 0.5f}, {0, -0.2f, 0.05f}, kEngine);             // engine
    part(MeshKind::Cylinder, {0.1f, 0.8f, 0.1f}, {0.2f, -0.33f, -0.35f}, kChrome, 90); // exhaust
    part(MeshKind::Box, {0.06f, 0.6f, 0.06f}, {0, -0.08f, 0.62f}, kChrome, -18);       // fork
    part(MeshKind::Box, {0.42f, 0.3f, 0.16f}, {0, 0.2f, 0.62f}, paint);                // fairing
    part(MeshKind::Sphere, {0.18f, 0.18f, 0.08f}, {0, 0.17f, 0.71f}, kHeadlight);      // headlight
    part(MeshKind::Box, {0.62f, 0.04f, 0.04f}, {0, 0.36f, 0.5f}, kTrim);               // handlebar
    part(MeshKind::Box, {0.18f, 0.05f, 0.5f}, {0, -0.02f, -0.68f}, paint);             // rear fender
    part(MeshKind::Box, {0.12f, 0.06f, 0.03f}, {0, 0.02f, -0.93f}, Color{0.9f, 0.1f, 0.08f, 1});
}

void BrakeLights::OnEnable() {
    hasLast_ = false;
    speed_ = 0;
    holdFor_ = 0;
}

void BrakeLights::LateUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    // The speed over windows of a few frames: physics moves a car in fixed steps, none or two in
    // some frames, so one frame's distance says little.
    const Vec3 at = node().position();
    if (!hasLast_) {
        last_ = at;
        hasLast_ = true;
        window_ = 0;
        return;
    }
    window_ += dt;
    holdFor_ -= dt;
    if (window_ >= kWindow) {
        const float speed = Distance(at, last_) / window_;
        if (speed_ - speed > kBrakingDeceleration * window_ && speed_ > kStandingSpeed) holdFor_ = kBrakeHold;
        speed_ = speed;
        last_ = at;
        window_ = 0;
    }
    // A car that braked to a stop keeps its foot on the brake.
    const bool lit = holdFor_ > 0 || (lit_ && std::fabs(speed_) < kStandingSpeed);
    if (lit == lit_) return;
    lit_ = lit;
    for (MeshRenderer* m : {left.get(), right.get()})
        if (m) m->color = lit ? bright : dim;
}

}  // namespace cr
