#include "platform/navigation/NavMeshBuildInput.h"

namespace cr {

void NavMeshBuildInput::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                                uint8_t area) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    areas.insert(areas.end(), {area, area});
}

void NavMeshBuildInput::AddRect(float x0, float z0, float x1, float z1, float y, uint8_t area) {
    // Wound clockwise seen from above (y up, left-handed), the way Recast expects an upward face.
    AddQuad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, area);
}

}  // namespace cr
