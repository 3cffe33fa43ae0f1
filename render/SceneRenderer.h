#pragma once
// Draws the 3D scene seen by a camera: the sky with its sun, every live shape in one instanced
// call per kind, flat-shaded and painted with its surface pattern under a directional sun
// that casts shadows, a hemisphere ambient, and distance fog that ends just inside the
// camera's far clip (so that the governor's shorter far clip hides the city in haze rather
// than cutting it off). At high quality the sun's shadow map reaches 150 m from the camera
// and the scene is drawn 4x multisampled where the driver offers it in hardware (else a pass
// over the finished frame smooths its edges); low quality draws neither. Needs a current GL 3.3 context. Private to render/.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "render/Gl.h"
#include "render/SceneCollector.h"

namespace cr {
class Camera;
class World;
struct TriangleMesh;
}  // namespace cr

namespace cr::render {

struct MeshData;

struct SceneLight {
    Vec3 towardSun = Vec3{0.42f, 0.72f, -0.55f}.Normalized();
    Color sun{1.f, 0.96f, 0.88f, 1};
    Color skyAmbient{0.42f, 0.47f, 0.56f, 1};
    Color groundAmbient{0.22f, 0.2f, 0.18f, 1};
    Color zenith{0.22f, 0.42f, 0.78f, 1};
};

struct SceneDrawStats {
    int drawCalls = 0;
    int batchDrawCalls = 0;   // of the merged static city (counted in drawCalls too)
    int batchTriangles = 0;
    int instances = 0;
    int culled = 0;
    int shadowCasters = 0;    // shapes drawn into the shadow map
    int shadowDrawCalls = 0;  // not counted in drawCalls
    bool staticShadowDrawn = false;  // the merged city's shadow map was drawn again this frame
    int samples = 0;  // multisampling of the frame (0: none)
    bool smoothed = false;  // edges smoothed after the frame instead
    float collectMs = 0;    // gathering what to draw, the view's and the shadow map's: CPU time
    uint64_t collectGathers = 0;  // since the start: frames the scene's structure had changed
};

enum class RenderQuality : uint8_t { Low, High };
const char* RenderQualityName(RenderQuality q);

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer() { Destroy(); }
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Creates the GL objects (again after Destroy, e.g. when the app comes back to the
    /// foreground with a new context).
    bool Create();
    void Destroy();
    bool ready() const { return program_ != 0; }

    /// Draws the scene into the bound framebuffer of `width` x `height` pixels. Without a
    /// camera only the clear colour is drawn. With a world its colliders are drawn too.
    void Draw(const Camera* camera, int width, int height, World* world = nullptr);

    SceneLight light;
    RenderQuality quality = RenderQuality::High;
    const SceneDrawStats& stats() const { return stats_; }

    /// How far round the camera the sun's shadow map reaches at least, metres.
    static constexpr float kShadowReach = 150.f;
    static constexpr int kShadowMapSize = 1536;
    /// The shadow map's square follows the camera in steps of this many metres (whole
    /// texels), so that the city's shadows, drawn once into a map of their own, are drawn
    /// again only when the square moves on; half its side is the reach and a step more.
    static constexpr float kShadowStep = 24.f;
    static constexpr float kShadowHalfSide = kShadowReach + kShadowStep;

private:
    /// Where a lit program reads the light, the fog and the textures.
    struct LitUniforms {
        GLint viewProj = -1, eye = -1, towardSun = -1, sun = -1, skyAmb = -1, groundAmb = -1, fogColor = -1,
              fogRange = -1, lightViewProj = -1, shadowMap = -1, staticShadowMap = -1, normalOffset = -1, shadows = -1, atlas = -1;
        void Find(GLuint program);
    };
    struct Frame {
        Mat4 viewProj, lightViewProj;
        Vec3 eye;
        Color bg;
        float far = 1000;
        bool fog = true, shadows = false;
    };
    void SetLit(const LitUniforms& u, const Frame& f) const;
    /// One merged static cell on the GPU, uploaded again when its triangles change.
    struct CellMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        GLsizei count = 0, flatStart = 0, boxStart = 0, farStart = 0;
        bool seen = false;
    };
    /// Uploads the cells that changed, drops those gone.
    void SyncCells();
    void DrawCells(const SceneCollector& from, bool shadowPass);
    static uint64_t CellKey(const BatchCell& c);
    std::unordered_map<uint64_t, CellMesh> cellMeshes_;
    GLuint batchProgram_ = 0, batchShadowProgram_ = 0, atlasTexture_ = 0;
    GLint uBatchShadowViewProj_ = -1;
    LitUniforms lit_, plainLit_, batchLit_;
    GLuint plainProgram_ = 0;

    struct KindMesh {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei indexCount = 0;
        size_t capacity = 0;  // instances the buffer holds
    };
    struct CachedMesh {
        std::weak_ptr<const TriangleMesh> source;
        KindMesh gl;
        uint64_t lastFrame = 0;
    };
    static KindMesh Upload(const MeshData& data);
    static void Release(KindMesh& mesh);
    void DrawKind(KindMesh& mesh, const Instance* list, size_t count);
    void DrawKind(KindMesh& mesh, const std::vector<Instance>& list) { DrawKind(mesh, list.data(), list.size()); }
    /// An opaque list (sorted near to far): the near part with the full mesh, the rest with
    /// the one of fewer facets.
    void DrawKindByDistance(int kind, const std::vector<Instance>& list, const Vec3& eye, float detail = kFarDetail);
    void DrawMeshColliders();
    Mat4 LightViewProjection(const Vec3& eye) const;
    void DrawShadowMap(const Mat4& lightViewProj, const ViewInfo& view, World* world);
    bool EnsureShadowMap();
    /// The multisampled frame buffer of `width` x `height`, or 0 where there is none.
    GLuint MultisampleTarget(int width, int height);
    /// Where there is no multisampling: a frame buffer whose colour is a texture, smoothed
    /// into the real target afterwards; 0 where even that fails.
    GLuint SmoothingTarget(int width, int height);
    void SmoothInto(GLuint target, int width, int height);
    void ReleaseTargets();

    GLuint program_ = 0, skyProgram_ = 0, skyVao_ = 0;
    GLint uSkyInvViewProj_ = -1, uSkyHorizon_ = -1, uSkyZenith_ = -1, uSkyTowardSun_ = -1,
          uSkySun_ = -1;
    GLuint shadowProgram_ = 0;
    GLint uShadowViewProj_ = -1;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;  // what moves, drawn every frame
    GLuint staticShadowFbo_ = 0, staticShadowTexture_ = 0;  // the merged city, drawn when needed
    uint64_t staticShadowKey_ = 0;
    /// A depth texture for the shadow map with its frame buffer; false where the driver has none.
    static bool MakeShadowTarget(GLuint& fbo, GLuint& texture);
    bool shadowBroken_ = false;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaW_ = 0, msaaH_ = 0, msaaSamples_ = 0;
    bool msaaBroken_ = false;
    GLuint smoothProgram_ = 0, smoothFbo_ = 0, smoothColor_ = 0, smoothDepth_ = 0;
    GLint uSmoothFrame_ = -1, uSmoothTexel_ = -1;
    int smoothW_ = 0, smoothH_ = 0;
    bool smoothBroken_ = false;
    SceneCollector shadowCollector_;
    std::array<KindMesh, kMeshKindCount> meshes_{}, farMeshes_{};
    /// Beyond this the round shapes are drawn with fewer facets.
    static constexpr float kFarDetail = 45.f;
    /// The same for the shadows of moving shapes, and how far from the camera they are cast
    /// at all (the city's shadows reach the whole shadow map).
    static constexpr float kShadowDetail = 20.f;
    static constexpr float kMovingShadowReach = 90.f;
    SceneCollector collector_;
    // Mesh colliders' triangles on the GPU, by the mesh they come from; dropped once the
    // mesh is gone or has not been seen for a while.
    std::unordered_map<const TriangleMesh*, CachedMesh> meshCache_;
    std::vector<Instance> meshInstances_;
    uint64_t frame_ = 0;
    SceneDrawStats stats_;
};

}  // namespace cr::render
