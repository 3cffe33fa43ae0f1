/*
 * Builds the lane graph and shares out the floor of its junctions. Lanes are added first, then
 * connected and put into junctions by index; AddToJunction works out from a lane's points which
 * cells a vehicle on it sweeps. While driving, those cell sets are taken and given back under the
 * junction's mutex, with one vehicle at a time able to hold priority. Validate checks the finished
 * graph for dead ends and bad joins.
 */
#include "platform/lanes/LaneGraph.h"

#include <bit>
#include <cmath>

namespace cr {

// ---------------------------------------------------------------- junction

int JunctionCells::Count() const {
    return std::popcount(bits[0]) + std::popcount(bits[1]) + std::popcount(bits[2]) +
           std::popcount(bits[3]);
}

Junction::Junction(int index, Vec3 center, Vec2 halfExtents)
    : index_(index), center_(center), half_(halfExtents) {
    constexpr float kCell = 1.25f;
    // Cells grow once the box needs more than 16 a side: a box 10 units wide gets 8 cells of 1.25,
    // one 30 units wide would need 24 and gets 16 of 1.875.
    nx_ = std::clamp(int(std::ceil(2 * half_.x / kCell)), 1, 16);
    nz_ = std::clamp(int(std::ceil(2 * half_.y / kCell)), 1, 16);
}

int Junction::CellAt(const Vec3& p) const {
    float fx = (p.x - (center_.x - half_.x)) / (2 * half_.x) * nx_;
    float fz = (p.z - (center_.z - half_.y)) / (2 * half_.y) * nz_;
    if (fx < 0 || fz < 0 || fx >= nx_ || fz >= nz_) return -1;
    // Cells are numbered row by row along x. With at most 16 x 16 the highest number is 255, which
    // just fits the 256 bits of JunctionCells.
    return int(fz) * nx_ + int(fx);
}

bool Junction::TryTake(const JunctionCells& cells, int32_t vehicleId) {
    std::lock_guard lock(m_);
    if (taken_.Intersects(cells)) return false;
    // The priority holder may not have its cells yet. Others are kept off the cells it wants, so
    // these run free for it, while ways that do not touch them stay open.
    if (priority_ != 0 && priority_ != vehicleId && priorityWants_.Intersects(cells)) return false;
    for (int i = 0; i < 4; ++i) taken_.bits[i] |= cells.bits[i];
    return true;
}

void Junction::Give(const JunctionCells& cells) {
    std::lock_guard lock(m_);
    // No owner is recorded per cell, so a caller must give back only cells it got from TryTake.
    for (int i = 0; i < 4; ++i) taken_.bits[i] &= ~cells.bits[i];
}

bool Junction::TakePriority(int32_t vehicleId, const JunctionCells& wants) {
    std::lock_guard lock(m_);
    if (priority_ != 0 && priority_ != vehicleId) return false;
    priority_ = vehicleId;
    // A holder that asks again replaces the cells it wants.
    priorityWants_ = wants;
    return true;
}

void Junction::DropPriority(int32_t vehicleId) {
    std::lock_guard lock(m_);
    if (priority_ == vehicleId) {
        priority_ = 0;
        priorityWants_ = {};
    }
}

JunctionCells Junction::Taken() const {
    std::lock_guard lock(m_);
    return taken_;
}

int32_t Junction::priorityHolder() const {
    std::lock_guard lock(m_);
    return priority_;
}

// ---------------------------------------------------------------- graph

size_t LaneGraph::TotalPoints() const {
    size_t n = 0;
    for (auto& l : lanes_) n += l->pointCount();
    return n;
}

size_t LaneGraph::JoinCount() const {
    size_t n = 0;
    for (auto& l : lanes_) n += l->next().size();
    return n;
}

int LaneGraph::AddLane(const std::vector<Vec3>& polyline, VehicleTypeMask admitted,
                       float speedLimit, float spacing) {
    std::vector<Vec3> pts;
    if (!polyline.empty()) pts.push_back(polyline[0]);
    if (spacing < 0.05f) spacing = 0.05f;
    for (size_t i = 1; i < polyline.size(); ++i) {
        Vec3 a = polyline[i - 1], b = polyline[i];
        float len = Distance(a, b);
        if (len < 1e-4f) continue;
        // The step count is rounded and the spacing stretched to fit: 10.4 units at spacing 1
        // become 10 steps of 1.04. Counting from k = 1 leaves out the corner that the piece before
        // already added.
        int n = std::max(1, int(std::lround(len / spacing)));
        for (int k = 1; k <= n; ++k) pts.push_back(Lerp(a, b, float(k) / n));
    }
    int index = int(lanes_.size());
    lanes_.push_back(std::make_unique<Lane>(index, std::move(pts), admitted, speedLimit));
    return index;
}

void LaneGraph::Connect(int from, int to) {
    Lane* a = at(from);
    if (!a || !at(to)) return;
    for (int n : a->next_)
        if (n == to) return;
    a->next_.push_back(to);
}

int LaneGraph::AddJunction(Vec3 center, Vec2 halfExtents) {
    int index = int(junctions_.size());
    junctions_.push_back(std::make_unique<Junction>(index, center, halfExtents));
    return index;
}

void LaneGraph::AddToJunction(int laneIndex, int junctionIndex, float halfWidth) {
    Lane* lane = at(laneIndex);
    if (!lane || junctionIndex < 0 || size_t(junctionIndex) >= junctions_.size()) return;
    Junction& j = *junctions_[junctionIndex];
    lane->junction_ = junctionIndex;
    j.lanes_.push_back(laneIndex);
    JunctionCells cells;
    auto mark = [&](const Vec3& p) {
        // Every cell the vehicle's width covers around p (a square of side 2 * halfWidth).
        for (float dx : {-halfWidth, 0.f, halfWidth})
            for (float dz : {-halfWidth, 0.f, halfWidth}) {
                int c = j.CellAt({p.x + dx, p.y, p.z + dz});
                // Cell 70 is bit 6 of word 1.
                if (c >= 0) cells.bits[c >> 6] |= uint64_t(1) << (c & 63);
            }
    };
    const size_t n = lane->pointCount();
    for (size_t i = 0; i < n; ++i) {
        Vec3 a = lane->point(i).position;
        mark(a);
        if (i + 1 < n) {
            Vec3 b = lane->point(i + 1).position;
            // Points may lie further apart than a cell is wide, so the way between them is marked
            // too: 1 unit gives 4 steps, three extra marks between the two points.
            int steps = std::max(1, int(Distance(a, b) / 0.25f));
            for (int k = 1; k < steps; ++k) mark(Lerp(a, b, float(k) / steps));
        }
    }
    lane->cells_ = cells;
}

void LaneGraph::Release(ReservedPoints& reserved) {
    for (const PointRef& r : reserved.points)
        if (Lane* l = at(r.lane)) l->ReleasePoint(size_t(r.point), reserved.vehicleId);
    reserved.points.clear();
}

bool LaneGraph::Validate(std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (auto& l : lanes_) {
        const std::string name = "lane " + std::to_string(l->index()) +
                                 (l->name.empty() ? "" : " (" + l->name + ")");
        if (l->pointCount() < 2) return fail(name + " has fewer than two points");
        if (l->next().empty()) return fail(name + " leads nowhere");
        Vec3 end = l->point(l->pointCount() - 1).position;
        for (int n : l->next()) {
            const Lane* nl = at(n);
            if (!nl || nl->pointCount() == 0) return fail(name + " joins a missing lane");
            // Joined ends need not coincide: the connectors RoadNetwork makes leave out the lane
            // ends they link, which leaves a gap of about one spacing.
            if (Distance(end, nl->point(0).position) > 2.5f)
                return fail(name + " ends " +
                            std::to_string(Distance(end, nl->point(0).position)) +
                            " units from the start of lane " + std::to_string(n));
        }
        for (uint32_t bit = 1; bit; bit <<= 1) {
            if (!(l->admitted() & bit)) continue;
            bool onward = false;
            // The loop above has already returned for a missing lane, so at(n) is not null here.
            for (int n : l->next()) onward |= (at(n)->admitted() & bit) != 0;
            if (!onward)
                return fail(name + " has no way on for " +
                            std::string(VehicleTypeName(static_cast<VehicleType>(bit))));
        }
    }
    return true;
}

bool LaneGraph::Nearest(const Vec3& p, VehicleType type, PointRef& out) const {
    float best = 1e30f;
    for (auto& l : lanes_) {
        if (!l->Admits(type)) continue;
        for (size_t i = 0; i < l->pointCount(); ++i) {
            float d = (l->point(i).position - p).SqrLength();
            // On a tie the lane with the lower index wins; with no admitting lane `out` stays as
            // it was.
            if (d < best) {
                best = d;
                out = {int32_t(l->index()), int32_t(i)};
            }
        }
    }
    return best < 1e30f;
}

}  // namespace cr
