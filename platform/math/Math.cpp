/*
 * Implements the rotation, matrix and damping functions that are too long for the header.
 * Rotations are built from axes and angles or from a basis, then blended by Slerp, on which
 * RotateTowards relies for its limited step. Matrices are column-major and multiply column
 * vectors, so in a product the right-hand factor acts first; View uses this to chain two TRS
 * matrices. Degenerate input, such as a zero direction or a singular matrix, is mostly caught by
 * small thresholds and answered with a default value.
 */
#include "platform/math/Math.h"

namespace cr {

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
           AngleAxis(zDeg, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): read the rotated basis.
    Vec3 f = Forward(), u = Up(), r = Right();
    // Euler() gives a forward y of -sin(x), so a positive pitch looks down. asin returns -90..90,
    // hence a pitch of 100 comes back as another triple for the same rotation: (100, 0, 0) reads
    // as (80, 180, 180).
    float sx = -f.y;
    float ex = std::asin(std::clamp(sx, -1.f, 1.f));
    float ey, ez;
    // Near vertical, f.x, f.z, r.y and u.y all shrink towards zero and atan2 would return noise.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(f.x, f.z);
        ez = std::atan2(r.y, u.y);
    } else {  // looking straight up or down: fold roll into yaw
        // Here yaw and roll turn about the same line, so just their combination can be recovered:
        // Euler(90, 30, 10) reads back as about (90, 20, 0).
        ey = std::atan2(-r.z, r.x);
        ez = 0;
    }
    auto wrap = [](float rad) { return mathf::Repeat(rad * kRad2Deg, 360.f); };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    // Normalized() returns zero for a tiny vector, so a missing direction gives the identity.
    if (f.SqrLength() < 1e-12f) return {};
    Vec3 r = Cross(up, f);
    // `up` is parallel to `forward`, or zero, and gives no right axis; world forward stands in for
    // it. If `f` lies along z as well, that cross product is zero too and world right is used.
    if (r.SqrLength() < 1e-12f) r = Cross(Vec3::Forward(), f);
    if (r.SqrLength() < 1e-12f) r = Vec3::Right();
    r = r.Normalized();
    // Unit length already, because `f` and `r` are perpendicular unit vectors.
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // The trace plus 1 equals 4w², so `s` is 4w: for the identity the trace is 3, s is 4 and w is
    // 1. When the trace is not positive w may be near zero, so the branches below solve first for
    // the component with the largest diagonal entry, which keeps the divisor well away from zero.
    // A half turn about y has the diagonal (-1, 1, -1), takes the m11 branch with s = 4 and yields
    // y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromTo(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Dot(a, b);
    if (d > 0.999999f) return {};
    // Opposite directions leave the cross product and 1 + d both near zero, so no axis can be read
    // from them. A half turn about any perpendicular axis will do; the second choice serves when
    // `a` lies along x.
    if (d < -0.999999f) {
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.f, axis);
    }
    Vec3 c = Cross(a, b);
    // Cross product and 1 + cos, once normalised, are the sine and cosine parts of the half angle,
    // so no trigonometry is needed. At 90 degrees w is 1 before and about 0.707 after. A zero
    // input vector ends as the identity.
    return Quat{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
    t = mathf::Clamp01(t);
    Quat b = bIn;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative makes the blend take the shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(th) approaches zero and the weights below would divide by it,
    // so a normalised straight blend is used.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}.Normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Angle(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, and the limit of 1 keeps rounding from sending
    // acos out of its domain and returning NaN. The factor 2 is there because quaternions hold
    // half angles.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.f * std::acos(std::min(d, 1.f)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float ang = Angle(from, to);
    if (ang < 1e-4f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. A limit beyond the gap gives t = 1, so
    // the turn does not overshoot; a negative one is clamped by Slerp and leaves `from`.
    return Slerp(from, to, std::min(1.f, maxDegrees / ang));
}

Mat4 Mat4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 out;
    // The columns are the rotated axes times their scale, so a point is scaled, then rotated, then
    // moved.
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
    out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
    out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
    out.m[3][0] = t.x;  out.m[3][1] = t.y;  out.m[3][2] = t.z;  out.m[3][3] = 1;
    return out;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    // Camera space looks down +z; clip space is OpenGL's (-1..1 depth).
    Mat4 out;
    float t = 1.f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    // A new Mat4 is the identity; the ones left on its diagonal, m[3][3] above all, would spoil
    // the projection.
    for (auto& c : out.m) for (float& v : c) v = 0;
    out.m[0][0] = t / aspect;
    out.m[1][1] = t;
    // Together with m[3][2] this maps depth n to -1 and f to 1 after the divide by w. For n = 1, f
    // = 3 the terms are 2 and -3: z = 1 gives -1/1, z = 3 gives 3/3. `n` and `f` must differ and
    // `aspect` must not be zero.
    out.m[2][2] = (f + n) / (f - n);
    // Copies camera z into w, which makes the later divide shrink distant things.
    out.m[2][3] = 1;
    out.m[3][2] = -2.f * f * n / (f - n);
    return out;
}

Mat4 Mat4::View(const Vec3& pos, const Quat& rot) {
    // Inverse of the camera's pose. Camera space (x right, y up, z ahead) is already the
    // orientation of OpenGL's clip space, so no axis is flipped.
    Mat4 r = TRS({}, rot.Inverse(), {1, 1, 1});
    Mat4 t = TRS(-pos, {}, {1, 1, 1});
    // The world is first moved so that the camera sits at the origin, then turned back; the other
    // order would rotate the offset wrongly.
    return r * t;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][r] * o.m[c][k];
            out.m[c][r] = s;
        }
    return out;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

// The resulting w is dropped without a divide, which suits affine matrices such as those of TRS
// and View. A projected point needs the Vec4 product and its own divide.
Vec3 Mat4::TransformPoint(const Vec3& p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}

Mat4 Mat4::Inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses four cofactors computed above to expand the determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 out;
    // A singular matrix returns the identity, not an error. Very small scales count as singular
    // too: a uniform scale of 1e-7 has a determinant of about 1e-21.
    if (std::fabs(det) < 1e-20f) return out;
    float* o = &out.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
    return out;
}

namespace mathf {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    // Keeps omega finite when the caller passes a zero or negative time.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Rational approximation of exp(-x): at x = 1 it gives 0.3683 against 0.3679.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the distance considered: at maxSpeed 10 and smoothTime 0.5 the
    // change is at most 5. `t` is then a nearer target that moves along with `current`.
    change = Clamp(change, -maxChange, maxChange);
    float t = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = t + (change + temp) * e;
    // True when the step has passed the real target from either side. The value then lands on it,
    // and since `out` is already `target` the velocity becomes zero.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / std::max(dt, 1e-6f);
    }
    return out;
}
float DeltaAngle(float a, float b) {
    // From 10 to 350 Repeat gives 340, which becomes -20; from 350 to 10 it gives 20. Exactly 180
    // stays positive.
    float d = Repeat(b - a, 360.f);
    return d > 180.f ? d - 360.f : d;
}
}  // namespace mathf
}  // namespace cr
