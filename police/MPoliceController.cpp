/*
 * Runs a police chase for as long as the component is enabled. OnEnable places an escape centre at
 * the player and starts two repeating tasks: one adds police cars up to the star level, the other
 * measures how far the player has got from the centre. Both rely on activeStar, which UpdateStars
 * sets together with the marker's size. A successful escape deactivates the entity, and OnDisable
 * clears the kill count, stars, marker and cars.
 */
#include "police/MPoliceController.h"

#include <algorithm>
#include <string>

#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"

namespace cr {

namespace {
Node* PlayerNode() {
    MGameController* gc = MGameController::Instance;
    return gc ? gc->player.get() : nullptr;
}
}  // namespace

// The tests run upwards, so each needs only its upper bound: 5 kills give 1 star, 6 give 2, 12
// give 4 and 13 give 5. A result of 0 is outside what UpdateStars accepts, which would log an
// error and raise it to 1.
int WantedStarsForKills(int killed) {
    if (killed < 3) return 0;
    if (killed <= 5) return 1;
    if (killed <= 7) return 2;
    if (killed <= 9) return 3;
    if (killed <= 12) return 4;
    return 5;
}

// ------------------------------------------------------------------ the wanted level

void MPoliceController::UpdateStars(int n) {
    if (n < 1 || n > 5) {
        Debug::LogError("police: wanted level " + std::to_string(n) + " is outside 1-5");
        n = std::clamp(n, 1, 5);
    }
    activeStar = n;
    // There may be fewer star images than the level, so the loop stops at the shorter of the two.
    // Images past the level keep their colour here; OnDisable turns them white.
    const size_t lit = std::min(stars.size(), static_cast<size_t>(n));
    for (size_t i = 0; i < lit; ++i)
        if (ui::Image* star = stars[i].get()) star->color = Color{0, 0, 1, 1};

    if (escapeDistance.size() < static_cast<size_t>(n)) {
        Debug::LogError("police: no escape distance for " + std::to_string(n) + " stars");
        return;
    }
    if (Entity* marker = policeEscapeArea.get()) {
        // The table holds radii, one per star level from index 0. Level 3 reads entry 2, and a
        // radius of 100 gives a scale of 200.
        float diameter = escapeDistance[n - 1] * 2;
        marker->node().SetLocalScale(Vec3{1, 1, 1} * diameter);
        marker->SetActive(true);
    }
}

void MPoliceController::RemoveFromList(Entity* car) {
    std::erase_if(activePoliceCars, [car](const Ref<Entity>& r) { return r.get() == car; });
}

// ------------------------------------------------------------------ start and end of a chase

void MPoliceController::OnEnable() {
    // Every chase counts its own 65 seconds before the centre first follows the player.
    tTime = 0;
    // The centre entity is made once and reused by later chases; PlaceEscapeCentre needs it to
    // exist.
    if (!activePoint) activePoint = world().CreateEntity("Active Police Point");
    PlaceEscapeCentre();
    StartTask("PoliceSpawning", PoliceSpawning());
    StartTask("EscapeCheck", EscapeCheck());
}

void MPoliceController::OnDisable() {
    if (MGameController* gc = MGameController::Instance) gc->normalPeopleKilled = 0;
    for (auto& s : stars)
        if (ui::Image* star = s.get()) star->color = Color::White();
    if (Entity* marker = policeEscapeArea.get()) marker->SetActive(false);
    for (auto& car : activePoliceCars)
        if (Entity* c = car.get()) Destroy(c);
    activePoliceCars.clear();
}

void MPoliceController::PlaceEscapeCentre() {
    Node* player = PlayerNode();
    Entity* centre = activePoint.get();
    if (!player || !centre) {
        Debug::LogWarning("police: no player to place the escape centre at");
        return;
    }
    // The centre stays at this spot while the player moves on, which is what lets the distance
    // between them grow.
    centre->node().SetPosition(player->position());
    if (Entity* marker = policeEscapeArea.get()) marker->node().SetPosition(centre->node().position());
}

// ------------------------------------------------------------------ the two chase tasks

Task MPoliceController::PoliceSpawning() {
    for (;;) {
        // Waiting comes first, so no car appears at the moment the chase starts.
        co_await Seconds(kPassSeconds);
        SpawnPass();
    }
}

Task MPoliceController::EscapeCheck() {
    for (;;) {
        co_await Seconds(kPassSeconds);
        if (EscapePass()) co_return;
    }
}

void MPoliceController::SpawnPass() {
    MGameController* gc = MGameController::Instance;
    Node* player = PlayerNode();
    if (!gc || !player) return;
    const Vec3 at = player->position();
    // Spawn points are usually triggers: they are searched whatever queries see by default.
    std::vector<Collider*> found =
        Physics::OverlapSphere(at, spawnRadius, ignoreMask, QueryTriggerInteraction::Collide);
    Debug::Log("Police Count " + std::to_string(gc->policeCarCount));
    // Star level doubles as the limit on cars: at level 2 with one car counted, this pass may add
    // one more.
    if (gc->policeCarCount >= activeStar) return;

    const Template* car = policeCars.empty() ? nullptr : policeCars[0];
    if (!car) {
        Debug::LogError("police: no police car template to create");
        return;
    }
    for (Collider* c : found) {
        Node& point = c->node();
        // Points too close to the player are passed over, so a car is not created right beside
        // him.
        if (Distance(point.position(), at) <= kMinSpawnDistance) continue;
        if (Entity* created = world().Instantiate(car, point.position(), point.rotation())) {
            activePoliceCars.push_back(created);
            gc->policeCarCount += 1;
        }
        // Leaves after the first point far enough away, whether or not a car was created, so a
        // pass adds at most one.
        return;
    }
}

bool MPoliceController::EscapePass() {
    tTime += static_cast<int>(kPassSeconds);
    Node* player = PlayerNode();
    Entity* centre = activePoint.get();
    if (!player || !centre) return false;
    if (activeStar < 1 || escapeDistance.size() < static_cast<size_t>(activeStar)) {
        Debug::LogError("police: no escape distance for " + std::to_string(activeStar) + " stars");
        return false;
    }
    float d = Distance(player->position(), centre->node().position());
    // Tested before the centre can move below, so a player already outside the radius escapes even
    // on the pass when the time runs out.
    if (d > escapeDistance[activeStar - 1]) {
        Debug::Log("Escaped From Police");
        StopTask("PoliceSpawning");
        StopTask("EscapeCheck");
        entity().SetActive(false);
        // True makes EscapeCheck finish instead of waiting for another pass.
        return true;
    }
    // A player who stays inside too long gets the centre moved to where he is now, and must cover
    // the whole radius again from there.
    if (static_cast<float>(tTime) > escapeTime) {
        PlaceEscapeCentre();
        tTime = 0;
    }
    return false;
}

}  // namespace cr
