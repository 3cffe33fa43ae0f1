/*
 * Throws points into world space and moves them with game time. Play resets the emission counters,
 * Update ages and moves the existing particles and then has Emit add those now due, and enabling
 * or disabling the component keeps the shared live list in step. Awake seeds the generator and
 * Play does not, so a second Play continues the random sequence instead of repeating it.
 */
#include "platform/flight/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Entity.h"
#include "platform/time/Time.h"

namespace cr {

namespace {

std::vector<ParticleBurst*>& Live() {
    static std::vector<ParticleBurst*> live;
    return live;
}

// splitmix64: a tiny private source, so each burst's sparks repeat with its seed and do not
// disturb the game's shared random sequence.
float NextUnit(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1) and never rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

float Between(uint64_t& s, float a, float b) {
    if (b < a) std::swap(a, b);
    return a + (b - a) * NextUnit(s);
}

}  // namespace

const std::vector<ParticleBurst*>& ParticleBurst::AllLive() { return Live(); }

void ParticleBurst::Awake() {
    // Must come before Play, which draws from rng_ at once when duration is 0.
    rng_ = seed;
    if (playOnAwake) Play();
}

void ParticleBurst::OnEnable() { Live().push_back(this); }

void ParticleBurst::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ParticleBurst::Play() {
    emitting_ = true;
    elapsed_ = 0;
    emitted_ = 0;
    if (duration <= 0) {
        Emit(std::max(count, 0));
        emitting_ = false;
    }
}

void ParticleBurst::Stop() { emitting_ = false; }

void ParticleBurst::Clear() {
    emitting_ = false;
    particles_.clear();
}

void ParticleBurst::Emit(int n) {
    if (n <= 0) return;
    const Node& nd = node();
    Vec3 origin = nd.position();
    Quat frame = nd.rotation();
    float cone = mathf::Clamp(spread, 0.f, 180.f) * kDeg2Rad;
    // Drawing the cosine evenly gives equal areas of the sphere equal chances; a spread of 180
    // gives cosMin = -1, every direction.
    float cosMin = std::cos(cone);
    for (int i = 0; i < n; ++i) {
        // Uniform direction inside the cone around local up.
        float cy = Between(rng_, cosMin, 1.f);
        float sy = std::sqrt(std::max(0.f, 1.f - cy * cy));
        float phi = Between(rng_, 0.f, 2.f * kPi);
        Vec3 local{sy * std::cos(phi), cy, sy * std::sin(phi)};
        Particle p;
        p.position = origin;
        p.velocity = (frame * local) * Between(rng_, minSpeed, maxSpeed);
        p.lifetime = std::max(1e-3f, Between(rng_, minLifetime, maxLifetime));
        particles_.push_back(p);
    }
    emitted_ += n;
}

void ParticleBurst::Update() {
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    // Age and move first, then emit, so a particle born this frame starts at the node.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_) {
        elapsed_ += dt;
        float share = duration > 0 ? std::min(elapsed_ / duration, 1.f) : 1.f;
        // Emits the running total due less what has gone out, so frame length does not change the
        // sum: with count 24 and duration 0.1, steps of 0.02 s give ceil(4.8) = 5, then ceil(9.6)
        // - 5 = 5 more.
        int due = static_cast<int>(std::ceil(share * static_cast<float>(count))) - emitted_;
        Emit(due);
        if (share >= 1.f) emitting_ = false;
    }
}

}  // namespace cr
