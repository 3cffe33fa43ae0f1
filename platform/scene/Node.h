#pragma once
// An entity's place in the scene tree: local pose relative to the parent, ordered children,
// and the world pose derived from them (cached, recomputed when something above changed).
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

class Entity;

class Node {
public:
    explicit Node(Entity* owner) : entity_(owner) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Entity& entity() const { return *entity_; }

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    const Mat4& localToWorld() const;

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const {
        return rotation().Inverse() * world;
    }
    void Translate(const Vec3& delta, bool local = true);
    void Rotate(const Vec3& eulerDegrees, bool local = true);
    void LookAt(const Vec3& target, const Vec3& up = Vec3::Up());

    // Hierarchy.
    Node* parent() const { return parent_; }
    /// Moves this node under `parent` (null = root). With keepWorldPose the node stays where it
    /// is in the world; otherwise its local pose is kept.
    void SetParent(Node* parent, bool keepWorldPose = true);
    size_t childCount() const { return children_.size(); }
    Node* GetChild(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    const std::vector<Node*>& children() const { return children_; }
    /// A descendant by name, or by a path of names "a/b/c"; null when there is none.
    Node* Find(std::string_view path) const;
    Node* root();
    bool IsChildOf(const Node* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    /// Grows whenever the world pose may have changed (own or an ancestor's move); the
    /// physics layer compares it to find nodes that game code moved.
    uint32_t poseVersion() const { return poseVersion_; }
    /// A watched node counts its moves (its own or an ancestor's) in WatchedMoves(), so that
    /// whoever keeps copies of things that rarely move (the renderer's merged city) learns of
    /// a move without looking at every node each frame.
    void Watch() { watched_ = true; }
    bool watched() const { return watched_; }
    static uint64_t WatchedMoves();

private:
    friend class Entity;
    friend class World;
    void MarkDirty();
    void Update() const;
    void DetachFromParent();

    Entity* entity_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint32_t poseVersion_ = 1;
    bool watched_ = false;
    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable Mat4 localToWorld_{};
};

}  // namespace cr
