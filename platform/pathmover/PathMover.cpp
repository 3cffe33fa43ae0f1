/*
 * Moves a node along a polyline by distance travelled. Each Update builds a fresh Polyline from
 * the waypoint component or the fixed list, advances distance_, fits it to the path according to
 * the mode, and hands the line to Place, which samples it for position and facing. Progress is
 * kept as a distance and a sign, not a waypoint index, so reshaping the route mid-move shifts the
 * node to the same distance on the new shape. SetPath neither rewinds nor sets off; Start does
 * both.
 */
#include "platform/pathmover/PathMover.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"

namespace cr {

std::vector<Vec3> WaypointPath::Points() const {
    if (!points.empty()) return points;
    std::vector<Vec3> out;
    for (const Node* child : node().children()) out.push_back(child->position());
    return out;
}

Polyline::Polyline(std::vector<Vec3> points, bool closed) : points_(std::move(points)) {
    if (closed && points_.size() > 1) points_.push_back(points_.front());
    cumulative_.reserve(points_.size());
    float d = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) d += Distance(points_[i - 1], points_[i]);
        cumulative_.push_back(d);
    }
}

size_t Polyline::SegmentAt(float distance) const {
    // The segment [i, i+1] holding `distance`; the last one past the end.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    // upper_bound finds the first point beyond the distance, so the segment starts one before it.
    // With distances {0, 3, 7}, 3 gives segment 1, the later of the two that meet there; 7 gives
    // 2, which the cap below brings back to 1.
    size_t i = it == cumulative_.begin() ? 0 : size_t(it - cumulative_.begin()) - 1;
    return std::min(i, points_.size() >= 2 ? points_.size() - 2 : 0);
}

Vec3 Polyline::PointAt(float distance) const {
    if (points_.empty()) return {};
    // Written as a negated test so that NaN also lands on the first point.
    if (points_.size() == 1 || !(distance > 0)) return points_.front();
    if (distance >= length()) return points_.back();
    size_t i = SegmentAt(distance);
    float seg = cumulative_[i + 1] - cumulative_[i];
    float t = seg > 0 ? (distance - cumulative_[i]) / seg : 0.f;
    return Lerp(points_[i], points_[i + 1], t);
}

Vec3 Polyline::DirectionAt(float distance) const {
    if (points_.size() < 2) return {};
    size_t i = SegmentAt(std::clamp(distance, 0.f, length()));
    // Skip repeated points, which have no direction.
    for (size_t k = i; k + 1 < points_.size(); ++k) {
        Vec3 d = points_[k + 1] - points_[k];
        if (d.SqrLength() > 1e-12f) return d.Normalized();
    }
    // Nothing ahead has a length, as when the path ends in repeated points, so look back from i.
    // Testing k before the decrement lets the unsigned index stop after 0.
    for (size_t k = i + 1; k-- > 0;) {
        Vec3 d = points_[k + 1] - points_[k];
        if (d.SqrLength() > 1e-12f) return d.Normalized();
    }
    return {};
}

void PathMover::SetPath(WaypointPath* path) {
    pathEntity_ = path;
    // Stays true even for a null or destroyed path, so CurrentPath then gives an empty line.
    usesEntity_ = true;
    positions_.clear();
}

void PathMover::SetPath(std::vector<Vec3> positions, bool closed) {
    positions_ = std::move(positions);
    closed_ = closed;
    usesEntity_ = false;
    pathEntity_.reset();
}

Polyline PathMover::CurrentPath() const {
    if (usesEntity_) {
        const WaypointPath* p = pathEntity_.get();
        return p ? Polyline(p->Points(), p->closed) : Polyline();
    }
    return Polyline(positions_, closed_);
}

void PathMover::Start() {
    Polyline line = CurrentPath();
    if (line.empty()) {
        Debug::LogWarning("pathmover: \"" + entity().name + "\" has no path to follow");
        moving_ = false;
        return;
    }
    distance_ = 0;
    direction_ = 1;
    moving_ = true;
    Place(line, true);
}

void PathMover::Resume() {
    if (!CurrentPath().empty()) moving_ = true;
}

void PathMover::Place(const Polyline& line, bool instantTurn) {
    Vec3 pos = line.PointAt(distance_);
    node().SetPosition(pos);
    if (!lookAhead) return;
    Vec3 ahead = line.PointAt(distance_ + direction_ * std::max(0.01f, lookAheadDistance)) - pos;
    // PointAt clamps, so at the end of the line the look-ahead point falls on the node itself; the
    // segment's own direction is used there, flipped when running back.
    if (ahead.SqrLength() < 1e-8f) ahead = line.DirectionAt(distance_) * direction_;
    if (ahead.SqrLength() < 1e-8f) return;
    Quat want = Quat::LookRotation(ahead.Normalized());
    if (instantTurn || turnSpeed <= 0) node().SetRotation(want);
    else node().SetRotation(RotateTowards(node().rotation(), want, turnSpeed * Time::deltaTime()));
}

void PathMover::Update() {
    if (!moving_) return;
    Polyline line = CurrentPath();
    if (line.empty()) {  // the path entity was destroyed mid-flight: stop where we are
        moving_ = false;
        return;
    }
    const float len = line.length();
    distance_ += direction_ * std::max(0.f, speed) * Time::deltaTime();
    bool finished = false;
    // A path without length must not reach the branches below: fmod by 0 gives NaN, and the
    // ping-pong loop would flip the sign for ever.
    if (len <= 0) {
        distance_ = 0;
        finished = mode == Mode::Once;
    } else if (mode == Mode::Once) {
        if (distance_ >= len) {
            distance_ = len;
            finished = true;
        }
    } else if (mode == Mode::Loop) {
        // Keeps the overshoot: 10.5 on a path of 10 goes on at 0.5.
        distance_ = std::fmod(distance_, len);
    } else {  // ping-pong: reflect off the ends (several times on a long frame)
        while (distance_ > len || distance_ < 0) {
            if (distance_ > len) {
                // On a path of 10, 12 becomes 8 running back; 25 becomes -5, then 5 running
                // forward.
                distance_ = 2 * len - distance_;
                direction_ = -1;
            } else {
                distance_ = -distance_;
                direction_ = 1;
            }
        }
    }
    Place(line, false);
    if (finished) {
        // Cleared before the event, so a handler that calls Start keeps its new move.
        moving_ = false;
        onComplete.Raise();
    }
}

}  // namespace cr
