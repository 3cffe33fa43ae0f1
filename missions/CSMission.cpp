#include "missions/CSMission.h"

#include "combat/MEnemyAI.h"
#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/StolenCar.h"
#include "platform/log/Debug.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

MGameController* Gc() { return MGameController::Instance; }

/// Entry i of a list used together with another, or null (with one line) when the designer's
/// lists do not match up.
template <class T>
auto Entry(const std::vector<T>& list, size_t i, const char* what, const std::string& mission) {
    if (i < list.size() && list[i]) return list[i].get();
    Debug::LogWarning("missions: " + mission + " has no " + what + " " + std::to_string(i));
    return static_cast<decltype(list[0].get())>(nullptr);
}

}  // namespace

void CSMission::OnEnable() {
    MGameManager::Instance().reward = reward;
    if (MGameController* gc = Gc()) gc->SetTime(minutes, seconds);
    briefing_.Begin(*this, &CSMission::SkipIntro, &CSMission::ActivateSkipButton, &CSMission::UpdateMissionStatment);
    SpawnEnemies();
    MissionBriefing::ListenForEnd(*this, &CSMission::OnMissionEnded);
}

void CSMission::OnDisable() {
    MissionBriefing::StopListeningForEnd(*this, &CSMission::OnMissionEnded);
    briefing_.Close(*this, &CSMission::SkipIntro);
}

void CSMission::OnMessage(const Message& m) {
    // A marked car left over from an earlier run may still be entered; only the running
    // mission places a parking point.
    if (m.name == "SpawnParkPoint" && isActiveAndEnabled()) SpawnParkPoint();
}

// The first statement stays `delay` seconds, every later one 3.5 s.
Task CSMission::UpdateMissionStatment() { return briefing_.Statements(); }

void CSMission::SkipIntro() { briefing_.Skip(); }

void CSMission::ActivateSkipButton() { MissionBriefing::ShowSkipButton(); }

void CSMission::SpawnEnemies() {
    MGameController* gc = Gc();
    for (size_t i = 0; i < cars.size(); ++i) {
        Node* at = Entry(spawnPoint, i, "car spawn point", entity().name);
        if (!cars[i] || !at) continue;
        Entity* car = Instantiate(cars[i], at->position(), at->rotation());
        if (!car) continue;
        // The indicator follows the car itself, which may be built below the template's root.
        StolenCar* mark = car->GetComponentInChildren<StolenCar>(true);
        if (gc) gc->InitScreenIndicator(mark ? &mark->node() : &car->node());
    }
    if (!doHaveGuards) return;
    for (size_t i = 0; i < guards.size(); ++i) {
        Node* at = Entry(spawnPoints, i, "guard spawn point", entity().name);
        if (!guards[i] || !at) continue;
        Entity* guard = Instantiate(guards[i], at->position(), at->rotation());
        MEnemyAI* ai = guard ? guard->GetComponentInChildren<MEnemyAI>(true) : nullptr;
        WaypointGroup* route = Entry(guardsPath, i, "guard route", entity().name);
        if (ai && route) ai->SetMe(route);
    }
}

void CSMission::SpawnParkPoint() {
    MGameController* gc = Gc();
    if (gc) gc->DestroyIndicators();
    // Every entry into a marked car places the point again at the same place; the one placed
    // before goes, so a single point is ever waiting.
    if (Entity* old = parking_.get()) world().Destroy(old);
    parking_.reset();
    const size_t i = carParkedCount < 0 ? parkingTemplate.size() : static_cast<size_t>(carParkedCount);
    if (i >= parkingTemplate.size() || !parkingTemplate[i]) {
        Debug::LogWarning("missions: " + entity().name + " has no parking point " + std::to_string(carParkedCount));
        return;
    }
    Node* at = Entry(parkingSpawnPoint, i, "parking spawn point", entity().name);
    if (!at) return;
    Entity* point = Instantiate(parkingTemplate[i], at->position(), at->rotation());
    if (!point) return;
    parking_ = point;
    if (gc) gc->InitScreenIndicator(&point->node());
}

void CSMission::OnMissionEnded() {
    // Abandoned during the briefing (death, or ending it from the pause menu): the briefing's
    // end never comes, so the controls, the camera and the statement box come back here. The
    // dealers are coming back too, so they are left alone.
    briefing_.Abandon();
    MissionBriefing::StopClock();
    // A parking point outlives nothing: after a failure it would still pass the mission.
    if (Entity* point = parking_.get()) world().Destroy(point);
    parking_.reset();
    entity().SetActive(false);
}

}  // namespace cr
