#include "render/SceneRenderer.h"

#include <cstddef>

#include "platform/graphics/Camera.h"
#include "platform/scene/Entity.h"
#include "render/ColliderShapes.h"
#include "render/Primitives.h"

namespace cr::render {
namespace {

const char* kShapeVertex = R"(#version 330 core
in vec3 aPos;
in float aShade;
in float aCap;
in vec4 aM0;
in vec4 aM1;
in vec4 aM2;
in vec4 aM3;
in vec4 aColor;
in float aStretch;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec3 p = aPos + vec3(0.0, aCap * aStretch, 0.0);
    vec4 world = mat4(aM0, aM1, aM2, aM3) * vec4(p, 1.0);
    vWorld = world.xyz;
    vColor = vec4(aColor.rgb * aShade, aColor.a);
    gl_Position = uViewProj * world;
}
)";

// The face normal comes from the screen-space slope of the world position: every triangle
// gets one flat colour, and the meshes need no normals at all.
const char* kShapeFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uEye;
uniform vec3 uTowardSun;
uniform vec3 uSun;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    float sun = max(dot(n, uTowardSun), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient + uSun * sun);
    float d = length(vWorld - uEye);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog * fog), vColor.a);
}
)";

// The sky is a full-screen triangle at the far depth, so it only shades pixels that no shape
// covered.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = clamp(dir.y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uZenith, sqrt(up)), 1.0);
}
)";

const char* kAttributes[] = {"aPos", "aShade", "aCap", "aM0", "aM1",
                             "aM2",  "aM3",    "aColor", "aStretch"};

}  // namespace

SceneRenderer::KindMesh SceneRenderer::Upload(const MeshData& data) {
    KindMesh m;
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vertices);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    const GLsizei vs = sizeof(MeshVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(MeshVertex, position));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(MeshVertex, shade));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(MeshVertex, cap));
    gl::GenBuffers(1, &m.indices);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = GLsizei(data.indices.size());

    gl::GenBuffers(1, &m.instances);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei is = sizeof(Instance);
    for (int c = 0; c < 4; ++c) {
        gl::EnableVertexAttribArray(3 + c);
        gl::VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, is,
                                (void*)(offsetof(Instance, model) + c * 4 * sizeof(float)));
        gl::VertexAttribDivisor(3 + c, 1);
    }
    gl::EnableVertexAttribArray(7);
    gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, is, (void*)offsetof(Instance, color));
    gl::VertexAttribDivisor(7, 1);
    gl::EnableVertexAttribArray(8);
    gl::VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, is, (void*)offsetof(Instance, stretch));
    gl::VertexAttribDivisor(8, 1);
    gl::BindVertexArray(0);
    return m;
}

void SceneRenderer::Release(KindMesh& m) {
    if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
    GLuint buffers[3] = {m.vertices, m.indices, m.instances};
    if (m.vertices) gl::DeleteBuffers(3, buffers);
    m = {};
}

bool SceneRenderer::Create() {
    Destroy();
    program_ = gl::BuildProgram(kShapeVertex, kShapeFragment, kAttributes, 9);
    skyProgram_ = gl::BuildProgram(kSkyVertex, kSkyFragment, nullptr, 0);
    if (!program_ || !skyProgram_) {
        Destroy();
        return false;
    }
    uViewProj_ = gl::GetUniformLocation(program_, "uViewProj");
    uEye_ = gl::GetUniformLocation(program_, "uEye");
    uTowardSun_ = gl::GetUniformLocation(program_, "uTowardSun");
    uSun_ = gl::GetUniformLocation(program_, "uSun");
    uSkyAmb_ = gl::GetUniformLocation(program_, "uSkyAmbient");
    uGroundAmb_ = gl::GetUniformLocation(program_, "uGroundAmbient");
    uFogColor_ = gl::GetUniformLocation(program_, "uFogColor");
    uFogRange_ = gl::GetUniformLocation(program_, "uFogRange");
    uSkyInvViewProj_ = gl::GetUniformLocation(skyProgram_, "uInvViewProj");
    uSkyHorizon_ = gl::GetUniformLocation(skyProgram_, "uHorizon");
    uSkyZenith_ = gl::GetUniformLocation(skyProgram_, "uZenith");
    gl::GenVertexArrays(1, &skyVao_);

    for (int k = 0; k < kMeshKindCount; ++k) meshes_[k] = Upload(BuildPrimitive(MeshKind(k)));
    gl::BindVertexArray(0);
    return true;
}

void SceneRenderer::Destroy() {
    for (KindMesh& m : meshes_) Release(m);
    for (auto& [key, cached] : meshCache_) Release(cached.gl);
    meshCache_.clear();
    if (skyVao_) gl::DeleteVertexArrays(1, &skyVao_);
    if (program_) gl::DeleteProgram(program_);
    if (skyProgram_) gl::DeleteProgram(skyProgram_);
    skyVao_ = program_ = skyProgram_ = 0;
}

void SceneRenderer::DrawKind(KindMesh& m, const std::vector<Instance>& list) {
    if (list.empty()) return;
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
    size_t bytes = list.size() * sizeof(Instance);
    if (list.size() > m.capacity) m.capacity = list.size() + list.size() / 2;
    // Fresh storage every frame, so the driver never waits for last frame's draw to finish.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.capacity * sizeof(Instance)), nullptr,
                   GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), list.data());
    gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                              GLsizei(list.size()));
    ++stats_.drawCalls;
    stats_.instances += int(list.size());
}

void SceneRenderer::DrawMeshColliders() {
    ++frame_;
    const auto& items = collector_.meshes();
    for (size_t i = 0; i < items.size(); ++i) {
        const TriangleMesh* key = items[i].mesh.get();
        bool first = true;
        for (size_t j = 0; j < i; ++j)
            if (items[j].mesh.get() == key) first = false;
        if (!first) continue;
        // One call per distinct mesh, with every collider that shares it as an instance.
        meshInstances_.clear();
        for (size_t j = i; j < items.size(); ++j)
            if (items[j].mesh.get() == key) meshInstances_.push_back(items[j].instance);
        CachedMesh& c = meshCache_[key];
        if (c.source.lock() != items[i].mesh) {
            Release(c.gl);
            c.gl = Upload(MeshItemData(items[i]));
            c.source = items[i].mesh;
        }
        c.lastFrame = frame_;
        DrawKind(c.gl, meshInstances_);
    }
    for (auto it = meshCache_.begin(); it != meshCache_.end();) {
        if (it->second.source.expired() || frame_ - it->second.lastFrame > 600) {
            Release(it->second.gl);
            it = meshCache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Draw(const Camera* camera, int width, int height, World* world) {
    stats_ = {};
    gl::Viewport(0, 0, width, height);
    Color bg = camera ? camera->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
    gl::ClearColor(bg.r, bg.g, bg.b, 1);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || !ready()) return;

    float aspect = float(width) / float(height > 0 ? height : 1);
    Mat4 viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    Vec3 eye = camera->node().position();
    collector_.Collect({viewProj, eye, camera->farClipPlane, camera->cullingMask}, world);
    stats_.culled = collector_.stats().culled;

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CCW);
    gl::Disable(GL_BLEND);

    gl::UseProgram(program_);
    gl::UniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj.m[0][0]);
    gl::Uniform3f(uEye_, eye.x, eye.y, eye.z);
    gl::Uniform3f(uTowardSun_, light.towardSun.x, light.towardSun.y, light.towardSun.z);
    gl::Uniform3f(uSun_, light.sun.r * 0.75f, light.sun.g * 0.75f, light.sun.b * 0.75f);
    gl::Uniform3f(uSkyAmb_, light.skyAmbient.r, light.skyAmbient.g, light.skyAmbient.b);
    gl::Uniform3f(uGroundAmb_, light.groundAmbient.r, light.groundAmbient.g,
                  light.groundAmbient.b);
    gl::Uniform3f(uFogColor_, bg.r, bg.g, bg.b);
    float far = camera->farClipPlane;
    if (camera->fog)
        gl::Uniform2f(uFogRange_, far * 0.3f, far * 0.97f);
    else
        gl::Uniform2f(uFogRange_, 1e30f, 2e30f);

    for (int k = 0; k < kMeshKindCount; ++k)
        DrawKind(meshes_[k], collector_.Opaque(static_cast<MeshKind>(k)));
    if (!collector_.meshes().empty()) DrawMeshColliders();

    // The sky fills what is left before the see-through shapes blend over it.
    gl::UseProgram(skyProgram_);
    Mat4 inv = viewProj.Inverse();
    gl::UniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, &inv.m[0][0]);
    gl::Uniform3f(uSkyHorizon_, bg.r, bg.g, bg.b);
    gl::Uniform3f(uSkyZenith_, light.zenith.r, light.zenith.g, light.zenith.b);
    gl::DepthMask(GL_FALSE);
    gl::BindVertexArray(skyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    gl::UseProgram(program_);
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int k = 0; k < kMeshKindCount; ++k)
        DrawKind(meshes_[k], collector_.Transparent(static_cast<MeshKind>(k)));
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
}

}  // namespace cr::render
