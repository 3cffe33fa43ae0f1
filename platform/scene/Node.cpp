/*
 * Keeps a tree of poses in which the local values are the truth and the world values are a cache.
 * Setters store local values and mark the whole subtree dirty; readers call Update, which
 * recomputes from the nearest clean ancestor down. World-space setters undo the parent's pose and
 * then go through the local ones. A clean node never has a dirty ancestor, and code that changes a
 * local value or a parent link must call MarkDirty to keep that true.
 */
#include "platform/scene/Node.h"

#include <algorithm>

#include "platform/scene/Entity.h"

namespace cr {

namespace {
// One counter shared by all nodes: two equal readings mean no watched node was marked in between.
uint64_t watchedMoves = 0;
}  // namespace

uint64_t Node::WatchedMoves() { return watchedMoves; }

// The version rises on every call, even while the node is already dirty, so a move is noticed
// whether or not anyone read the pose since the last one.
void Node::MarkDirty() {
    ++poseVersion_;
    if (watched_) ++watchedMoves;
    if (dirty_) {
        // Already dirty: children were marked when we were; only bump their versions.
        for (Node* c : children_) c->MarkDirty();
        return;
    }
    dirty_ = true;
    for (Node* c : children_) c->MarkDirty();
}

void Node::Update() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->Update();
        // Normalizing at each level keeps rounding errors from growing down a deep tree.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Scale(parent_->worldScale_, localScale_);
        // A parent at x 10 with scale 2 and no rotation puts local x 3 at 10 + 2 * 3 = 16.
        worldPosition_ =
            parent_->worldPosition_ + parent_->worldRotation_ * Scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    localToWorld_ = Mat4::TRS(worldPosition_, worldRotation_, worldScale_);
    dirty_ = false;
}

void Node::SetLocalPosition(const Vec3& p) { localPosition_ = p; MarkDirty(); }
void Node::SetLocalRotation(const Quat& q) { localRotation_ = q.Normalized(); MarkDirty(); }
void Node::SetLocalScale(const Vec3& s) { localScale_ = s; MarkDirty(); }
void Node::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = q.Normalized();
    MarkDirty();
}

Vec3 Node::position() const { Update(); return worldPosition_; }
Quat Node::rotation() const { Update(); return worldRotation_; }
Vec3 Node::lossyScale() const { Update(); return worldScale_; }
const Mat4& Node::localToWorld() const { Update(); return localToWorld_; }

void Node::SetPosition(const Vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // The parent's cached fields are read directly below, so they must be fresh.
    parent_->Update();
    Vec3 rel = parent_->worldRotation_.Inverse() * (p - parent_->worldPosition_);
    const Vec3& s = parent_->worldScale_;
    // Undoes Update: world x 16 under that parent gives (16 - 10) / 2 = 3. An axis with zero scale
    // cannot be inverted and gets local 0.
    SetLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void Node::SetRotation(const Quat& q) {
    if (!parent_) {
        SetLocalRotation(q);
        return;
    }
    // World rotation is parent * local, so the inverse belongs on the left.
    SetLocalRotation(parent_->rotation().Inverse() * q);
}

void Node::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    Update();
    return worldPosition_ + worldRotation_ * Scale(worldScale_, local);
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    Update();
    Vec3 rel = worldRotation_.Inverse() * (world - worldPosition_);
    const Vec3& s = worldScale_;
    return {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

void Node::Translate(const Vec3& d, bool local) {
    // A local offset is turned by the node's rotation but not scaled, so its length stays in world
    // units.
    SetPosition(position() + (local ? rotation() * d : d));
}

void Node::Rotate(const Vec3& e, bool local) {
    Quat q = Quat::Euler(e);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (local)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Node::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target within about a millionth of a unit gives no usable direction; the rotation is kept.
    if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

// Only unlinks; SetParent does the marking and notifying afterwards.
void Node::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
}

// A node counts as its own child, so SetParent also refuses to parent a node to itself.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read before the link changes, since a dirty node would otherwise be computed under the wrong
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    if (keepWorldPose) {
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 becomes local 3; a zero parent axis keeps
            // the world number.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localScale_ = ws;
        }
        MarkDirty();
        SetRotation(wr);
        SetPosition(wp);
    } else {
        MarkDirty();
    }
    // Comes last, so the entity reacts to the finished link and pose.
    entity_->OnParentChanged();
}

Node* Node::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Node* c : children_) {
        if (c->entity().name == head) {
            if (slash == std::string_view::npos) return c;
            // If the rest of the path fails here, later siblings of the same name are still tried.
            if (Node* n = c->Find(path.substr(slash + 1))) return n;
        }
    }
    return nullptr;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // The index counts the siblings left after removal: of four, three remain, and 3 or more means
    // last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

}  // namespace cr
