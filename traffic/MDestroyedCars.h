#pragma once
// The burning wreck that replaces a destroyed car: on activation it bangs (the car explosion
// clip), is pushed up by `force` at a point up to 20 units off its centre in x and z, and is gone
// after its lifetime. MDestroyedCars needs the scene's audio manager (an error line without
// it); ZDestroyedCars plays the bang only when there is one.
#include "platform/scene/Component.h"

namespace cr {

class Entity;

namespace wreck_detail {
/// The push and the removal shared by both wrecks.
void Blow(Entity& wreck, float force, float lifetime);
}  // namespace wreck_detail

class MDestroyedCars : public Component {
public:
    float force = 10;
    static constexpr float kDestroyTime = 10.f;  // game seconds

    void OnEnable() override;
};

class ZDestroyedCars : public Component {
public:
    float force = 10;
    /// Game seconds until the wreck is removed.
    float DestroyTime = 10;

    void OnEnable() override;
};

}  // namespace cr
