#pragma once
// The primitive colliders. Sizes are in the node's local frame and scale with the node
// (a sphere takes the largest axis of the scale; a capsule the largest of its two cross axes).
#include "platform/physics/Collider.h"

namespace cr {

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& s);

protected:
    Bounds LocalBounds() const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    Bounds LocalBounds() const override;

private:
    float radius_ = 0.5f;
};

/// A capsule along one of the node's axes: 0 = x, 1 = y (default), 2 = z. `height` is the
/// full length, caps included; a height below twice the radius makes it a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

protected:
    Bounds LocalBounds() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

/// An endless flat ground through the node, facing the node's up axis (solid below it). Use it,
/// or tiles, for big grounds: a huge box makes wheel rays jitter. Always static.
class PlaneCollider final : public Collider {
public:
    PlaneCollider() : Collider(Kind::Plane) {}

protected:
    Bounds LocalBounds() const override;
};

}  // namespace cr
