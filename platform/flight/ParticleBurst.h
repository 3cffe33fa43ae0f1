#pragma once
// A short burst of particles: the sparks a craft throws when it scrapes a wall, the flash of a
// teleport. The component simulates a small list of points (position, velocity, age) that the
// renderer draws as dots; nothing here needs a window.
//
// Playing emits `count` particles spread evenly over the first `duration` seconds (all at once
// when duration is 0), each living a random time in [minLifetime, maxLifetime] and leaving the
// node's position with a random speed in [minSpeed, maxSpeed] inside a cone of `spread`
// degrees around the node's up axis (180 = every direction). Gravity pulls them down. The
// effect is over `duration + maxLifetime` seconds after it started: an entity made only to show
// sparks can be destroyed after TotalDuration().
//
// Particles live in world space, so a burst left behind by a moving craft stays where it was
// thrown. Simulated in Update with game time: a paused game freezes the sparks.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    /// 1 when born, 0 when it dies: the renderer fades size and alpha with it.
    float life() const { return lifetime > 0 ? 1.f - age / lifetime : 0.f; }
};

class ParticleBurst : public Component {
public:
    int count = 24;
    float duration = 0.1f;  // emission window, seconds
    float minLifetime = 0.2f;
    float maxLifetime = 0.6f;
    float minSpeed = 2.f;
    float maxSpeed = 6.f;
    float spread = 180.f;   // cone half-angle around the node's up axis, degrees
    float gravity = 9.81f;  // units/s^2, pulls along -y
    float size = 0.06f;     // diameter at birth, units
    Color color{1.f, 0.8f, 0.3f, 1.f};
    bool playOnAwake = true;
    /// Seed of this burst's own random source (sparks of two bursts differ, a replay repeats).
    uint32_t seed = 1;

    void Play();
    /// Stops emitting; particles already thrown live on.
    void Stop();
    /// Stops and removes every particle.
    void Clear();
    /// Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    float TotalDuration() const { return duration + maxLifetime; }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Every burst that is enabled on an active entity, for the renderer.
    static const std::vector<ParticleBurst*>& AllLive();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int n);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float elapsed_ = 0;
    int emitted_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace cr
