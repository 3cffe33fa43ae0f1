/*
 * Turns a tween's progress into an eased fraction: Evaluate cleans up the progress value, picks a
 * curve and returns its result. Each family has one curve written out, the in-curve except for
 * bounce, and the Out and InOut templates derive the others by mirroring it. No state is kept, so
 * the result depends on the arguments alone. EaseName turns the same enum into text through a
 * table.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/math/Math.h"

namespace cr {
namespace {

// Four parabolas share the factor n and meet at height 1, since n is d squared. The first reaches
// 1 at t = 1 / 2.75; the second starts there, 0.5 / 2.75 before its lowest point, at 0.25 + 0.75 =
// 1. Changing one offset or boundary alone makes the curve jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in-curve: the first half is the in-curve, the second its mirror.
template <class F>
float InOut(F in, float t) {
    // With quad, t = 0.25 gives 0.25 * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875. The
    // halves meet at 0.5 because in(1) is 1.
    return t < 0.5f ? in(2 * t) * 0.5f : 1 - in(2 - 2 * t) * 0.5f;
}
template <class F>
float Out(F in, float t) {
    return 1 - in(1 - t);
}

float InPow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float InSine(float t) { return 1 - std::cos(t * kPi * 0.5f); }
// At 0 the power would still be 2^-10, about 0.001, so 0 is returned outright.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10); }
float InCirc(float t) { return 1 - std::sqrt(std::max(0.f, 1 - t * t)); }
float InBack(float t) {
    constexpr float c = 1.70158f;
    // Negative until t passes c / (c + 1), about 0.63, so the value first backs away from its
    // start: t = 0.5 gives about -0.088.
    return t * t * ((c + 1) * t - c);
}
float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float c = 2 * kPi / 3;
    return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c);
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }

}  // namespace

float Evaluate(Ease e, float t) {
    // The curves rely on a progress within 0..1; NaN counts as no progress.
    t = std::isnan(t) ? 0.f : mathf::Clamp01(t);
    auto quad = [](float x) { return InPow(x, 2); };
    auto cubic = [](float x) { return InPow(x, 3); };
    auto quart = [](float x) { return InPow(x, 4); };
    auto quint = [](float x) { return InPow(x, 5); };
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return quad(t);
        case Ease::OutQuad: return Out(quad, t);
        case Ease::InOutQuad: return InOut(quad, t);
        case Ease::InCubic: return cubic(t);
        case Ease::OutCubic: return Out(cubic, t);
        case Ease::InOutCubic: return InOut(cubic, t);
        case Ease::InQuart: return quart(t);
        case Ease::OutQuart: return Out(quart, t);
        case Ease::InOutQuart: return InOut(quart, t);
        case Ease::InQuint: return quint(t);
        case Ease::OutQuint: return Out(quint, t);
        case Ease::InOutQuint: return InOut(quint, t);
        case Ease::InSine: return InSine(t);
        case Ease::OutSine: return Out(InSine, t);
        case Ease::InOutSine: return InOut(InSine, t);
        case Ease::InExpo: return InExpo(t);
        case Ease::OutExpo: return t >= 1 ? 1 : Out(InExpo, t);
        case Ease::InOutExpo: return t >= 1 ? 1 : InOut(InExpo, t);
        case Ease::InCirc: return InCirc(t);
        case Ease::OutCirc: return Out(InCirc, t);
        case Ease::InOutCirc: return InOut(InCirc, t);
        case Ease::InBack: return InBack(t);
        case Ease::OutBack: return Out(InBack, t);
        case Ease::InOutBack: return InOut(InBack, t);
        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return Out(InElastic, t);
        case Ease::InOutElastic: return InOut(InElastic, t);
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(InBounce, t);
    }
    return t;
}

std::string_view EaseName(Ease e) {
    // Indexed by the enum's value, so the entries must stay in the order of Ease.
    static constexpr std::string_view kNames[] = {
        "Linear",    "InQuad",     "OutQuad",      "InOutQuad",  "InCubic",   "OutCubic",
        "InOutCubic", "InQuart",   "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",
        "InOutQuint", "InSine",    "OutSine",      "InOutSine",  "InExpo",    "OutExpo",
        "InOutExpo", "InCirc",     "OutCirc",      "InOutCirc",  "InBack",    "OutBack",
        "InOutBack", "InElastic",  "OutElastic",   "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce"};
    auto i = static_cast<size_t>(e);
    return i < std::size(kNames) ? kNames[i] : "Linear";
}

}  // namespace cr
