#pragma once
// A static triangle mesh (city blocks, ramps). The mesh data is shared: colliders that point
// at the same TriangleMesh share one search tree, built on first use. A mesh collider never
// adds mass to a body; below a kinematic body it moves with the body, below a dynamic one it
// is refused with a log line (use primitives for moving things).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace cr {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    /// Empty when the data is sound, else what is wrong with it (one line).
    std::string Validate() const;
};

class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}

    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    /// Bad data (indices out of range, not whole triangles) is refused with a log line, and the
    /// collider stays out of the simulation until it gets a good mesh.
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

protected:
    Bounds LocalBounds() const override;

private:
    std::shared_ptr<const TriangleMesh> mesh_;
    Bounds localBounds_;
};

}  // namespace cr
