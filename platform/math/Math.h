/*
 * Value types for vectors, colours, rotations and matrices, with short operations defined inline
 * and longer ones in Math.cpp. Defaults matter: vectors start at zero, Color at opaque white, Quat
 * and Mat4 at the identity, and several functions return such a default for degenerate input.
 * Quaternion and matrix products apply the right-hand operand first. The rotation operators assume
 * unit quaternions and do not check. Interpolation differs by type: the Vec3 and Color versions
 * accept any t, while mathf::Lerp and Slerp clamp it.
 */
#pragma once
// Small vector math of our own so game headers never see a third-party type.
// Conventions: y up, a node looks down +z ("forward") and +x is its right (a left-handed
// frame, as game editors use).
// Angles in the game's interfaces are degrees; quaternions are unit length.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cr {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison of components, as for the other types here; use mathf::Approximately on
    // single floats for results of arithmetic.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // No range check: an index other than 0 or 1 reads z.
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        // A vector of length 1e-6 or less becomes zero instead of being divided by almost nothing.
        // Callers such as Quat::LookRotation test for that zero.
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};
constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order decides the sign: Cross(Up, Forward) is Right and Cross(Right, Up) is Forward, while
// swapped arguments give the opposite.
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
// `t` is not clamped, so values outside 0..1 extrapolate along the line.
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec3 MoveTowards(const Vec3& cur, const Vec3& target, float maxDelta) {
    Vec3 d = target - cur;
    float l = d.Length();
    // Returning `target` itself ends the approach exactly, without jitter round it: from 0 to 10
    // in steps of 3 the values are 3, 6, 9, 10. The tiny-length test guards the division by l. A
    // negative maxDelta moves away from the target.
    return (l <= maxDelta || l < 1e-9f) ? target : cur + d / l * maxDelta;
}
/// Angle between two directions, degrees 0..180.
inline float Angle(const Vec3& a, const Vec3& b) {
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    // A zero vector has no direction, so the angle is reported as 0.
    if (d < 1e-12f) return 0;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(std::clamp(Dot(a, b) / d, -1.f, 1.f)) * kRad2Deg;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

/// RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
// Blends alpha like the other channels, without clamping `t` or the result.
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// For a turn about a unit axis, x, y, z hold the axis times the sine of half the angle and w holds
// the cosine of that half.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    // The axis need not be unit length, but it must be longer than 1e-6 or its part of the result
    // vanishes. 90 degrees about Up gives about (0, 0.707, 0, 0.707) and turns Forward into Right.
    static Quat AngleAxis(float degrees, const Vec3& axis) {
        Vec3 a = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    /// Rotation by z, then x, then y degrees (yaw about y is applied last).
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
    /// Rotation that looks along `forward` with `up` kept as close to up as it can be.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    // Shortest turn that takes the direction `from` to `to`; the lengths of both are ignored.
    static Quat FromTo(const Vec3& from, const Vec3& to);

    // `a * b` rotates by b first, then by a; the order matters unless both share an axis.
    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives the same result as q * v * inverse(q) with two cross products, provided the quaternion
    // is unit length; otherwise the vector is also distorted.
    constexpr Vec3 operator*(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.f;
        return v + t * w + Cross(u, t);
    }
    // Flips the axis and does not divide by the squared length, so it is an inverse just for unit
    // quaternions.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion of almost no length holds no rotation, so the identity is returned.
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    /// Euler angles in degrees, each 0..360, matching Euler().
    Vec3 EulerAngles() const;
    Vec3 Forward() const { return *this * Vec3::Forward(); }
    Vec3 Up() const { return *this * Vec3::Up(); }
    Vec3 Right() const { return *this * Vec3::Right(); }
};
Quat Slerp(const Quat& a, const Quat& b, float t);
// Size of the turn between two rotations, degrees 0..180, whatever the axis.
float Angle(const Quat& a, const Quat& b);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

/// Column-major 4x4 matrix, m[col][row].
struct Mat4 {
    // m[0] to m[2] hold the transformed x, y and z axes and m[3] the translation. Inverse() relies
    // on the identity default for its singular case.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    /// Perspective projection for a camera looking down +z (fovY in degrees).
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    /// View matrix of a camera at `pos` with rotation `rot` (looking down its +z).
    static Mat4 View(const Vec3& pos, const Quat& rot);
    // Composes right to left: projection * view * model takes a model point through the model
    // matrix first.
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(const Vec4& v) const;
    Vec3 TransformPoint(const Vec3& p) const;
    Mat4 Inverse() const;
};

namespace mathf {
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// Clamps `t`, unlike the Vec3 and Color overloads; use LerpUnclamped to extrapolate.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    // The tolerance is relative for magnitudes above 1 and a fixed 1e-6 below, so comparison with
    // zero still works. Near 1000 it is about 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
/// Critically damped approach of `target` (game-style smooth damp); updates `velocity`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
/// Shortest signed difference between two angles in degrees, -180..180.
float DeltaAngle(float a, float b);
// floor rounds down for negatives as well, so Repeat(-30, 360) is 330, where fmod would give -30.
// `length` must not be zero.
inline float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    // Rises to `length` and falls back over a period of twice that: for length 5, t = 7 gives 5 -
    // |7 - 5| = 3.
    return length - std::fabs(t - length);
}
}  // namespace mathf

}  // namespace cr
