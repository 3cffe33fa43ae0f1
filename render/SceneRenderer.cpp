/*
 * Draws a frame of the scene with OpenGL: the merged static city, the moving shapes as instances,
 * mesh colliders, the sky and the see-through shapes, lit by a sun that may cast shadows. Create
 * builds programs, meshes and the atlas; Draw then collects what is in view, brings the city's GPU
 * buffers up to date, fills the shadow maps and paints into a multisampled or smoothed buffer or
 * straight into the caller's. Both collectors share what they keep between frames, so the view's
 * must collect before the shadow map's. Everything here needs the current GL context, and Destroy
 * gives the GL objects back.
 */
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include <time.h>

#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "render/ColliderShapes.h"
#include "render/Primitives.h"
#include "render/SceneShaders.h"
#include "render/TextureAtlas.h"

namespace cr::render {

namespace {
// This thread's processor time, milliseconds: unlike the wall clock, not swollen by other
// programs taking the core.
double ThreadCpuMs() {
    // The reading means something only as a difference between two taken on the same thread, as
    // the collecting times are.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
}  // namespace

const char* RenderQualityName(RenderQuality q) { return q == RenderQuality::High ? "high" : "low"; }

// Four tiles of 256 fill the 1024 across exactly, so the gutter has to lie within a tile's own 256
// and is not added between tiles.
static_assert(AtlasLayout::kPerRow == 4 && AtlasLayout::kTile == 256 && AtlasLayout::kGutter == 16 &&
                  AtlasLayout::kSize == 1024,
              "the shape fragment shader's ATLAS_ defines must match the atlas");

// One struct serves the patterned, plain and atlas programs. A uniform that a program does not use
// is found as -1, and GL ignores writes to -1, so SetLit needs no case for each program.
void SceneRenderer::LitUniforms::Find(GLuint p) {
    viewProj = gl::GetUniformLocation(p, "uViewProj");
    eye = gl::GetUniformLocation(p, "uEye");
    towardSun = gl::GetUniformLocation(p, "uTowardSun");
    sun = gl::GetUniformLocation(p, "uSun");
    skyAmb = gl::GetUniformLocation(p, "uSkyAmbient");
    groundAmb = gl::GetUniformLocation(p, "uGroundAmbient");
    fogColor = gl::GetUniformLocation(p, "uFogColor");
    fogRange = gl::GetUniformLocation(p, "uFogRange");
    lightViewProj = gl::GetUniformLocation(p, "uLightViewProj");
    shadowMap = gl::GetUniformLocation(p, "uShadowMap");
    staticShadowMap = gl::GetUniformLocation(p, "uStaticShadowMap");
    normalOffset = gl::GetUniformLocation(p, "uNormalOffset");
    shadows = gl::GetUniformLocation(p, "uShadows");
    atlas = gl::GetUniformLocation(p, "uAtlas");
}

// Writes to the program in use, so UseProgram with the program that u was found in must come
// first. The values stay with that program, which is why Draw sets them once and can come back to
// it after the sky.
void SceneRenderer::SetLit(const LitUniforms& u, const Frame& f) const {
    gl::UniformMatrix4fv(u.viewProj, 1, GL_FALSE, &f.viewProj.m[0][0]);
    gl::Uniform3f(u.eye, f.eye.x, f.eye.y, f.eye.z);
    gl::Uniform3f(u.towardSun, light.towardSun.x, light.towardSun.y, light.towardSun.z);
    // The shapes get four fifths of the sun's colour; the sky pass in Draw takes it in full.
    gl::Uniform3f(u.sun, light.sun.r * 0.8f, light.sun.g * 0.8f, light.sun.b * 0.8f);
    gl::Uniform3f(u.skyAmb, light.skyAmbient.r, light.skyAmbient.g, light.skyAmbient.b);
    gl::Uniform3f(u.groundAmb, light.groundAmbient.r, light.groundAmbient.g, light.groundAmbient.b);
    gl::Uniform3f(u.fogColor, f.bg.r, f.bg.g, f.bg.b);
    // With a far clip of 1000 the fog runs from 300 to 970, so shapes have gone into the
    // background colour's range before the clip cuts them off. Without fog the range lies beyond
    // any distance in the scene, and its ends still differ.
    if (f.fog)
        gl::Uniform2f(u.fogRange, f.far * 0.3f, f.far * 0.97f);
    else
        gl::Uniform2f(u.fogRange, 1e30f, 2e30f);
    // The samplers name texture units: 0 the moving shapes' shadow map, 1 the atlas, 2 the static
    // city's shadow map. Draw binds its textures to the same three, so change both places
    // together.
    gl::Uniform1i(u.shadows, f.shadows ? 1 : 0);
    gl::Uniform1i(u.shadowMap, 0);
    gl::Uniform1i(u.atlas, 1);
    gl::Uniform1i(u.staticShadowMap, 2);
    // Without shadows the matrix and offset keep whatever they held before; only uShadows says
    // whether they count. The offset is one and a half shadow texels, measured in world units, so
    // it follows the map's size and reach.
    if (f.shadows) {
        const float texelMetres = 2.f * kShadowHalfSide / float(kShadowMapSize);
        gl::UniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &f.lightViewProj.m[0][0]);
        gl::Uniform1f(u.normalOffset, texelMetres * 1.5f);
    }
}

// Packs the layer from bit 48 up, the low 24 bits of cx from bit 24 and those of cz from bit 0.
// Masking keeps negative coordinates inside their field: layer 1, cx -1, cz 2 gives
// 0x0001ffffff000002. Cells of one layer share a key only if their coordinates differ by a
// multiple of 2^24.
uint64_t SceneRenderer::CellKey(const BatchCell& c) {
    return uint64_t(c.layer) << 48 ^ uint64_t(uint32_t(c.cx) & 0xffffff) << 24 ^ uint64_t(uint32_t(c.cz) & 0xffffff);
}

// Marks and sweeps: every mesh starts unseen, each cell of the city marks its own, and those left
// unmarked are deleted at the end. It walks all cells, not just the visible ones, because the
// shadow pass looks from the sun and may see others. Run it after Collect and before any
// DrawCells.
void SceneRenderer::SyncCells() {
    for (auto& [key, m] : cellMeshes_) m.seen = false;
    StaticBatches& batches = collector_.batches();
    for (size_t i = 0; i < batches.cells().size(); ++i) {
        const BatchCell& cell = batches.cells()[i];
        CellMesh& m = cellMeshes_[CellKey(cell)];
        m.seen = true;
        // An unchanged version means the buffers still hold this cell. Its vertices here may
        // already have been dropped after the last upload, so uploading again without a new
        // version would be wrong.
        if (m.vao && m.version == cell.version) continue;
        if (!m.vao) {
            gl::GenVertexArrays(1, &m.vao);
            gl::GenBuffers(1, &m.vbo);
            gl::GenBuffers(1, &m.ibo);
            // The vertex array must be bound first: it records the index buffer bound while it is,
            // and each attribute pointer records the vertex buffer bound at that moment.
            gl::BindVertexArray(m.vao);
            gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
            const GLsizei vs = sizeof(BatchVertex);
            auto attr = [&](GLuint i, GLint n, GLenum type, GLboolean norm, size_t off) {
                gl::EnableVertexAttribArray(i);
                gl::VertexAttribPointer(i, n, type, norm, vs, (void*)off);
            };
            attr(0, 3, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, position));
            attr(1, 3, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, local));
            attr(2, 3, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, half));
            attr(3, 2, GL_FLOAT, GL_FALSE, offsetof(BatchVertex, u));
            // Colour bytes are normalised to 0..1, while pattern and tile arrive as the plain
            // numbers 0 to 255, since they choose something and are not shades.
            attr(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(BatchVertex, color));
            attr(5, 1, GL_UNSIGNED_BYTE, GL_FALSE, offsetof(BatchVertex, pattern));
            attr(6, 1, GL_UNSIGNED_BYTE, GL_FALSE, offsetof(BatchVertex, tile));
        } else {
            // Binding the vertex array brings the index buffer back with it, but not the
            // GL_ARRAY_BUFFER binding, so the vertex buffer is bound by hand.
            gl::BindVertexArray(m.vao);
            gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        }
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(cell.vertices.size() * sizeof(BatchVertex)), cell.vertices.data(),
                       GL_STATIC_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cell.indices.size() * sizeof(uint32_t)),
                       cell.indices.data(), GL_STATIC_DRAW);
        m.version = cell.version;
        // The index count has to be read before DropGeometry. The starts cut the index list into
        // four runs: round shapes in full detail, flat ground from flatStart, boxes from boxStart
        // and coarser round shapes from farStart to the end.
        m.count = GLsizei(cell.indices.size());
        m.flatStart = GLsizei(cell.flatStart);
        m.boxStart = GLsizei(cell.boxStart);
        m.farStart = GLsizei(cell.farStart);
        // The GPU keeps its copy; ours would only double the memory.
        batches.DropGeometry(i);
    }
    // Unbound so that a later index buffer binding does not land in the last cell's vertex array.
    gl::BindVertexArray(0);
    for (auto it = cellMeshes_.begin(); it != cellMeshes_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The cell has gone from the city, so its GL objects go too; erase hands back the next
        // iterator, as the old one is no longer valid.
        GLuint buffers[2] = {it->second.vbo, it->second.ibo};
        gl::DeleteVertexArrays(1, &it->second.vao);
        gl::DeleteBuffers(2, buffers);
        it = cellMeshes_.erase(it);
    }
}

// Draws the cells that `from` has in view, with the program and matrix the caller has set. Detail
// is chosen by distance from the camera's eye in both passes, so a cell's shadow is judged from
// the same point as the cell itself.
void SceneRenderer::DrawCells(const SceneCollector& from, bool shadowPass) {
    const auto& cells = from.batches().cells();
    const Vec3 eye = collector_.eye();
    auto range = [&](const CellMesh& m, GLsizei begin, GLsizei end) {
        if (end <= begin) return;
        // With an index buffer bound the last argument is a byte offset, not a pointer: begin 300
        // starts at byte 1200.
        gl::DrawElements(GL_TRIANGLES, end - begin, GL_UNSIGNED_INT, (void*)(size_t(begin) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        ++stats_.batchDrawCalls;
        stats_.batchTriangles += (end - begin) / 3;
    };
    for (uint32_t i : from.VisibleCells()) {
        auto it = cellMeshes_.find(CellKey(cells[i]));
        if (it == cellMeshes_.end()) continue;
        const CellMesh& m = it->second;
        gl::BindVertexArray(m.vao);
        // Round shapes in full detail only in the cells near the camera; the shadow pass
        // leaves out the flat ground.
        const bool near = cells[i].Distance(eye) < kFarDetail;
        // The runs lie so that most choices are one stretch. With flatStart 600, boxStart 660,
        // farStart 900 and count 1000, a near cell draws 0 to 900 and a far one 600 to 1000. In
        // the shadow pass, which skips the ground at 600 to 660, a near cell takes two calls, 0 to
        // 600 and 660 to 900, and a far one 660 to 1000.
        if (!shadowPass) {
            if (near) range(m, 0, m.farStart);
            else range(m, m.flatStart, m.count);
        } else if (near) {
            range(m, 0, m.flatStart);
            range(m, m.boxStart, m.farStart);
        } else {
            range(m, m.boxStart, m.count);
        }
    }
}

// Makes a vertex array that takes attributes 0 to 2 from the mesh, per vertex, and 3 to 9 from an
// instance buffer, per instance. The instance buffer gets no storage here; DrawKind gives it some
// before each draw. The caller owns the result and hands it to Release.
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
    // Binding another array buffer leaves attributes 0 to 2 alone, since their pointers have
    // already recorded the vertex buffer.
    gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei is = sizeof(Instance);
    // A 4x4 matrix takes four attribute places, one column each: column c starts 16 * c bytes into
    // the model, at place 3 + c. The divisor of 1 moves it on once per instance instead of once
    // per vertex.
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
    gl::EnableVertexAttribArray(9);
    gl::VertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, is, (void*)offsetof(Instance, pattern));
    gl::VertexAttribDivisor(9, 1);
    gl::BindVertexArray(0);
    return m;
}

// Upload makes the three buffers together, so the vertex buffer's name stands for all of them.
// Clearing the struct also resets its capacity and makes a second call do nothing.
void SceneRenderer::Release(KindMesh& m) {
    if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
    GLuint buffers[3] = {m.vertices, m.indices, m.instances};
    if (m.vertices) gl::DeleteBuffers(3, buffers);
    m = {};
}

// Starts with Destroy so that it can be called again, and ends with it when a program fails to
// build, so that a false return leaves nothing half made.
bool SceneRenderer::Create() {
    Destroy();
    using namespace shaders;
    // One fragment shader body is compiled three times, each with a different text in front. The
    // strings must outlive the BuildProgram calls that take their c_str.
    const std::string full = std::string(kShapeFragmentFull) + kShapeFragment,
                      plain = std::string(kShapeFragmentPlain) + kShapeFragment,
                      atlasFragment = std::string(kShapeFragmentAtlas) + kShapeFragment;
    program_ = gl::BuildProgram(kShapeVertex, full.c_str(), kShapeAttributes, kShapeAttributeCount);
    plainProgram_ = gl::BuildProgram(kShapeVertex, plain.c_str(), kShapeAttributes, kShapeAttributeCount);
    skyProgram_ = gl::BuildProgram(kSkyVertex, kSkyFragment, nullptr, 0);
    // Only the first nine attribute names are passed, places 0 to 8 in Upload's layout: the
    // pattern at 9 does not matter to a shadow. The batch shadow program below needs just place 0,
    // the position.
    shadowProgram_ = gl::BuildProgram(kShadowVertex, kShadowFragment, kShapeAttributes, 9);
    smoothProgram_ = gl::BuildProgram(kSkyVertex, kEdgeSmoothFragment, nullptr, 0);
    batchProgram_ = gl::BuildProgram(kBatchVertex, atlasFragment.c_str(), kBatchAttributes, kBatchAttributeCount);
    batchShadowProgram_ = gl::BuildProgram(kBatchShadowVertex, kShadowFragment, kBatchAttributes, 1);
    if (!program_ || !skyProgram_ || !shadowProgram_ || !smoothProgram_ || !batchProgram_ || !batchShadowProgram_ || !plainProgram_) {
        Destroy();
        return false;
    }
    lit_.Find(program_);
    plainLit_.Find(plainProgram_);
    batchLit_.Find(batchProgram_);
    uBatchShadowViewProj_ = gl::GetUniformLocation(batchShadowProgram_, "uViewProj");
    uSkyInvViewProj_ = gl::GetUniformLocation(skyProgram_, "uInvViewProj");
    uSkyHorizon_ = gl::GetUniformLocation(skyProgram_, "uHorizon");
    uSkyZenith_ = gl::GetUniformLocation(skyProgram_, "uZenith");
    uSkyTowardSun_ = gl::GetUniformLocation(skyProgram_, "uTowardSun");
    uSkySun_ = gl::GetUniformLocation(skyProgram_, "uSun");
    uShadowViewProj_ = gl::GetUniformLocation(shadowProgram_, "uViewProj");
    uSmoothFrame_ = gl::GetUniformLocation(smoothProgram_, "uFrame");
    uSmoothTexel_ = gl::GetUniformLocation(smoothProgram_, "uTexel");
    // A target that fails once is not tried again each frame; a new Create gives each another
    // chance.
    shadowBroken_ = msaaBroken_ = smoothBroken_ = false;
    // No attribute is ever set up in this vertex array. The sky and the edge smoothing draw three
    // vertices through it with no buffer behind them.
    gl::GenVertexArrays(1, &skyVao_);

    for (int k = 0; k < kMeshKindCount; ++k) {
        meshes_[k] = Upload(BuildPrimitive(MeshKind(k)));
        farMeshes_[k] = Upload(BuildPrimitiveFar(MeshKind(k)));
    }
    gl::BindVertexArray(0);

    // The atlas, with mipmaps down to the level that still keeps a border round each tile.
    AtlasImage atlas = BuildAtlas();
    gl::GenTextures(1, &atlasTexture_);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.size, atlas.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.rgba.data());
    // Set before GenerateMipmap, which then stops at this level and does not go on to sizes where
    // neighbouring tiles would run into each other.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, AtlasLayout::kMaxLevel);
    gl::GenerateMipmap(GL_TEXTURE_2D);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    // Joins the shadow collector to the view's lists, hence the order of collecting in Draw.
    shadowCollector_.ShareKept(collector_);
    // SyncCells drops a cell's vertices once uploaded, and Destroy has deleted the uploaded
    // copies. After a second Create neither is left, so the city has to be merged anew.
    collector_.batches().Invalidate();
    return true;
}

// Names are set back to 0 or their containers cleared once deleted, so it can run on a half-built
// renderer and more than once. The broken flags stay as they are.
void SceneRenderer::Destroy() {
    for (KindMesh& m : meshes_) Release(m);
    for (KindMesh& m : farMeshes_) Release(m);
    for (auto& [key, cached] : meshCache_) Release(cached.gl);
    meshCache_.clear();
    for (auto& [key, m] : cellMeshes_) {
        GLuint buffers[2] = {m.vbo, m.ibo};
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(2, buffers);
    }
    cellMeshes_.clear();
    if (atlasTexture_) gl::DeleteTextures(1, &atlasTexture_);
    if (batchProgram_) gl::DeleteProgram(batchProgram_);
    if (batchShadowProgram_) gl::DeleteProgram(batchShadowProgram_);
    if (plainProgram_) gl::DeleteProgram(plainProgram_);
    atlasTexture_ = batchProgram_ = batchShadowProgram_ = plainProgram_ = 0;
    if (skyVao_) gl::DeleteVertexArrays(1, &skyVao_);
    if (program_) gl::DeleteProgram(program_);
    if (skyProgram_) gl::DeleteProgram(skyProgram_);
    if (shadowProgram_) gl::DeleteProgram(shadowProgram_);
    if (smoothProgram_) gl::DeleteProgram(smoothProgram_);
    skyVao_ = program_ = skyProgram_ = shadowProgram_ = smoothProgram_ = 0;
    ReleaseTargets();
}

// Frees the targets that are made on demand and forgets their sizes, so the next frame that wants
// one makes it again.
void SceneRenderer::ReleaseTargets() {
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) gl::DeleteTextures(1, &shadowTexture_);
    if (staticShadowFbo_) gl::DeleteFramebuffers(1, &staticShadowFbo_);
    if (staticShadowTexture_) gl::DeleteTextures(1, &staticShadowTexture_);
    staticShadowFbo_ = staticShadowTexture_ = 0;
    // The static city's shadows went with the texture, so the key must no longer match a finished
    // map.
    staticShadowKey_ = 0;
    if (msaaFbo_) gl::DeleteFramebuffers(1, &msaaFbo_);
    // Colour and depth are made and deleted together, so the colour buffer's name answers for
    // both.
    GLuint buffers[2] = {msaaColor_, msaaDepth_};
    if (msaaColor_) gl::DeleteRenderbuffers(2, buffers);
    shadowFbo_ = shadowTexture_ = msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    msaaW_ = msaaH_ = msaaSamples_ = 0;
    if (smoothFbo_) gl::DeleteFramebuffers(1, &smoothFbo_);
    if (smoothColor_) gl::DeleteTextures(1, &smoothColor_);
    if (smoothDepth_) gl::DeleteRenderbuffers(1, &smoothDepth_);
    smoothFbo_ = smoothColor_ = smoothDepth_ = 0;
    smoothW_ = smoothH_ = 0;
}

// Returns a frame buffer of just this size, or 0 when the driver cannot make one. One size is
// kept: a resize deletes the old and builds anew. Building leaves it bound and reuse does not, so
// the caller has to bind what it wants.
GLuint SceneRenderer::SmoothingTarget(int width, int height) {
    if (smoothBroken_) return 0;
    if (smoothFbo_ && smoothW_ == width && smoothH_ == height) return smoothFbo_;
    if (smoothFbo_) gl::DeleteFramebuffers(1, &smoothFbo_);
    if (smoothColor_) gl::DeleteTextures(1, &smoothColor_);
    if (smoothDepth_) gl::DeleteRenderbuffers(1, &smoothDepth_);
    // Colour goes into a texture because SmoothInto reads it back; depth is only tested against,
    // so a renderbuffer will do.
    gl::GenTextures(1, &smoothColor_);
    gl::BindTexture(GL_TEXTURE_2D, smoothColor_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::GenRenderbuffers(1, &smoothDepth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, smoothDepth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::GenFramebuffers(1, &smoothFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, smoothFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, smoothDepth_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("render: the frame buffer for smoothing edges is incomplete; edges stay as drawn");
        smoothBroken_ = true;
        gl::DeleteFramebuffers(1, &smoothFbo_);
        gl::DeleteTextures(1, &smoothColor_);
        gl::DeleteRenderbuffers(1, &smoothDepth_);
        smoothFbo_ = smoothColor_ = smoothDepth_ = 0;
        return 0;
    }
    smoothW_ = width;
    smoothH_ = height;
    return smoothFbo_;
}

// Draws the smoothed copy of smoothColor_ over the whole target. The target must not be the
// smoothing buffer itself, which would be read and written at once. Depth test and blending are
// left off.
void SceneRenderer::SmoothInto(GLuint target, int width, int height) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    gl::Viewport(0, 0, width, height);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::UseProgram(smoothProgram_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, smoothColor_);
    gl::Uniform1i(uSmoothFrame_, 0);
    // The size of one pixel in texture coordinates, so the shader can step to its neighbours: a
    // width of 1000 gives 0.001.
    gl::Uniform2f(uSmoothTexel_, 1.f / float(width), 1.f / float(height));
    gl::BindVertexArray(skyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::UseProgram(0);
}

// Makes a square texture of depth alone with its frame buffer. On failure both names are deleted
// and set to 0, so the caller may release them again. The frame buffer bound before is not
// restored.
bool SceneRenderer::MakeShadowTarget(GLuint& fbo, GLuint& texture) {
    gl::GenTextures(1, &texture);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler and filtered: every lookup is already a 2x2 soft test.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup hands in a depth and gets back 1 where it is no greater than the stored one, that
    // is, where nothing nearer the sun is in the way.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment, so drawing and reading colour are turned off; some GL
    // versions call the frame buffer incomplete otherwise.
    GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        gl::DeleteFramebuffers(1, &fbo);
        gl::DeleteTextures(1, &texture);
        fbo = texture = 0;
    }
    return ok;
}

// Makes both shadow maps the first time it is asked. Since a failure of either releases both,
// shadowFbo_ alone tells whether the pair exists.
bool SceneRenderer::EnsureShadowMap() {
    if (shadowFbo_) return true;
    if (shadowBroken_) return false;
    if (!MakeShadowTarget(shadowFbo_, shadowTexture_) || !MakeShadowTarget(staticShadowFbo_, staticShadowTexture_)) {
        Debug::LogWarning("render: no shadow map on this driver; the sun casts no shadows");
        shadowBroken_ = true;
        // The first map may have been made before the second failed, so it is freed here. This
        // drops the other targets too, which Draw asks for only afterwards and so gets back in the
        // same frame.
        ReleaseTargets();
        return false;
    }
    // The new texture holds nothing yet, so the city must be drawn into it whatever the last key
    // was.
    staticShadowKey_ = 0;
    return true;
}

// Returns a multisampled frame buffer of this size, or 0, on which Draw turns to SmoothingTarget.
// As there, one size is kept and a resize builds it anew.
GLuint SceneRenderer::MultisampleTarget(int width, int height) {
    if (msaaBroken_) return 0;
    if (msaaFbo_ && msaaW_ == width && msaaH_ == height) return msaaFbo_;
    if (msaaFbo_) gl::DeleteFramebuffers(1, &msaaFbo_);
    GLuint old[2] = {msaaColor_, msaaDepth_};
    if (msaaColor_) gl::DeleteRenderbuffers(2, old);
    GLint maxSamples = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // At most four samples: a driver that offers 8 gives 4, one that offers 2 gives 2, and with
    // fewer than 2 it gives up below.
    msaaSamples_ = std::min(4, int(maxSamples));
    // A rasteriser on the CPU offers multisampling at twice the frame time, more than the
    // whole rest of the look costs: there the edges stay as they are.
    const std::string name = gl::RendererName();
    bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                    name.find("SwiftShader") != std::string::npos || name.find("swrast") != std::string::npos;
    if (msaaSamples_ < 2 || software) {
        msaaBroken_ = true;
        // The old objects were deleted above, so their names must not stay behind.
        msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
        msaaSamples_ = 0;
        Debug::Log(software ? "render: no multisampling on a software rasteriser" : "render: no multisampling on this driver");
        return 0;
    }
    gl::GenFramebuffers(1, &msaaFbo_);
    gl::GenRenderbuffers(1, &msaaColor_);
    gl::GenRenderbuffers(1, &msaaDepth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
#ifdef __EMSCRIPTEN__
    // WebGL 2 copies a multisampled frame only into a frame of the same format, and the
    // page's canvas has no alpha.
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_RGB8, width, height);
#else
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_RGBA8, width, height);
#endif
    gl::BindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_DEPTH_COMPONENT24, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("render: the multisampled frame buffer is incomplete; drawing without it");
        msaaBroken_ = true;
        gl::DeleteFramebuffers(1, &msaaFbo_);
        GLuint buffers[2] = {msaaColor_, msaaDepth_};
        gl::DeleteRenderbuffers(2, buffers);
        msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
        msaaSamples_ = 0;
        return 0;
    }
    msaaW_ = width;
    msaaH_ = height;
    return msaaFbo_;
}

// Builds the sun's matrix, which is also the key by which DrawShadowMap keeps the static city's
// map. While the camera stays within one step the matrix comes out bit for bit the same and that
// map is not drawn again.
Mat4 SceneRenderer::LightViewProjection(const Vec3& eye) const {
    // An orthographic box along the sun round the camera; its centre moves in steps of whole
    // texels only, so that shadow edges stay put while the camera moves.
    Mat4 view = Mat4::View({}, Quat::LookRotation(-light.towardSun));
    // The eye's height is left out, so rising or sinking does not move the square.
    Vec3 c = view.TransformPoint({eye.x, 0, eye.z});
    const float r = kShadowHalfSide, depth = 400.f;
    const float texel = 2.f * r / float(kShadowMapSize);
    // Rounds kShadowStep to whole texels: with texels of 0.1, a step of 7.97 becomes 80 texels, or
    // 8. It must be at least half a texel, as a step rounded to 0 would be divided by below.
    const float step = std::round(kShadowStep / texel) * texel;
    // Takes the middle of the step the eye is in. With a step of 8, any c.x from 16 up to 24 gives
    // 20, so the eye is never more than half a step off centre on each axis.
    c.x = (std::floor(c.x / step) + 0.5f) * step;
    c.y = (std::floor(c.y / step) + 0.5f) * step;
    c.z = (std::floor(c.z / step) + 0.5f) * step;
    // Maps c.x - r to c.x + r onto -1 to 1, and y alike; depth reaches 400 to either side of the
    // centre. With c.x 20 and r 60, x = 80 gives 80/60 - 20/60 = 1, the edge of the map.
    Mat4 ortho;
    ortho.m[0][0] = 1.f / r;
    ortho.m[1][1] = 1.f / r;
    ortho.m[2][2] = 1.f / depth;
    ortho.m[3][0] = -c.x / r;
    ortho.m[3][1] = -c.y / r;
    ortho.m[3][2] = -c.z / depth;
    return ortho * view;
}

// Fills two maps: the static city's, kept from frame to frame, and the moving shapes', drawn
// afresh each time. It relies on collector_ having collected, SyncCells having uploaded and
// EnsureShadowMap having returned true. It leaves its own frame buffer, viewport and culling
// state, which Draw sets again.
void SceneRenderer::DrawShadowMap(const Mat4& lightViewProj, const ViewInfo& view, World* world) {
    const double collectStart = ThreadCpuMs();
    // The last two values are the reach beyond which moving shapes are left out and the distance
    // at which the lists are split. That split must be the same kShadowDetail that is passed to
    // DrawKindByDistance below, which searches for it.
    shadowCollector_.Collect(
        {lightViewProj, view.eye, view.farClip, view.cullingMask, kMovingShadowReach, kShadowDetail}, world);
    stats_.collectMs += float(ThreadCpuMs() - collectStart);
    gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // Faces turned away from the sun cast shadows as well.
    gl::Disable(GL_CULL_FACE);
    // Pushes the stored depth a little away from the sun, more on steep faces, so that a surface
    // does not shadow itself in stripes.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 2.f);
    // DrawKind and DrawCells count into the same totals as the view does, so these are remembered
    // and put back at the end.
    int before = stats_.instances, calls = stats_.drawCalls, batchCalls = stats_.batchDrawCalls,
        batchTriangles = stats_.batchTriangles;
    // The merged city's shadows only when the square moved on or the city changed.
    uint64_t key = 0xcbf29ce484222325ull;
    // Mixes the matrix into the key by the bits of its 16 floats. Each is xored in before a
    // multiplication, so their order counts too.
    for (const float* f = &lightViewProj.m[0][0]; f != &lightViewProj.m[0][0] + 16; ++f) {
        uint32_t bits;
        std::memcpy(&bits, f, sizeof bits);
        key = (key ^ bits) * 0x100000001b3ull;
    }
    // The merge count, the number of cells and the culling mask also decide what the static map
    // shows, so a change in any of them has it drawn again.
    key = (key ^ shadowCollector_.batches().builds()) * 0x100000001b3ull;
    key = (key ^ shadowCollector_.batches().cells().size()) * 0x100000001b3ull;
    key = (key ^ view.cullingMask) * 0x100000001b3ull;
    if (key != staticShadowKey_) {
        staticShadowKey_ = key;
        stats_.staticShadowDrawn = true;
        gl::BindFramebuffer(GL_FRAMEBUFFER, staticShadowFbo_);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::UseProgram(batchShadowProgram_);
        gl::UniformMatrix4fv(uBatchShadowViewProj_, 1, GL_FALSE, &lightViewProj.m[0][0]);
        DrawCells(shadowCollector_, true);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::UseProgram(shadowProgram_);
    gl::UniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, &lightViewProj.m[0][0]);
    // Flat ground and markings throw no shadow worth a draw; a shadow shows no facets but
    // near the camera.
    for (int k = 0; k < kMeshKindCount; ++k)
        if (MeshKind(k) != MeshKind::Plane)
            DrawKindByDistance(k, shadowCollector_.Opaque(static_cast<MeshKind>(k)), view.eye, kShadowDetail);
    // Casters are instances only, as DrawCells adds none, while the shadow draw calls include the
    // city's. After this the shared counters go back, so they describe the view alone.
    stats_.shadowCasters = stats_.instances - before;
    stats_.shadowDrawCalls = stats_.drawCalls - calls;
    stats_.instances = before;
    stats_.drawCalls = calls;
    stats_.batchDrawCalls = batchCalls;
    stats_.batchTriangles = batchTriangles;
    gl::Disable(GL_POLYGON_OFFSET_FILL);
}

// Draws the near part of a list with the full mesh and the rest with the coarser one. The list
// must hold all shapes nearer than `detail` first, which the collector sees to by sorting or
// splitting. Boxes and planes use one mesh at every distance.
void SceneRenderer::DrawKindByDistance(int kind, const std::vector<Instance>& list, const Vec3& eye, float detail) {
    if (MeshKind(kind) == MeshKind::Box || MeshKind(kind) == MeshKind::Plane) {
        DrawKind(meshes_[kind], list);
        return;
    }
    auto farAway = [&](const Instance& in) {
        // Elements 12 to 14 are the matrix's translation, so distance is measured to the shape's
        // origin, and squared to spare the root.
        float dx = in.model[12] - eye.x, dy = in.model[13] - eye.y, dz = in.model[14] - eye.z;
        return dx * dx + dy * dy + dz * dz > detail * detail;
    };
    // A binary search, right only on a list in that order: distances 10, 30, 70 with detail 50
    // give a split of 2, so two shapes near and one far. Either part may be empty, and DrawKind
    // then returns at once.
    auto split = std::partition_point(list.begin(), list.end(), [&](const Instance& in) { return !farAway(in); });
    size_t nearCount = size_t(split - list.begin());
    DrawKind(meshes_[kind], list.data(), nearCount);
    DrawKind(farMeshes_[kind], list.data() + nearCount, list.size() - nearCount);
}

// Draws `count` instances in one call with the program in use, and leaves the mesh's vertex array
// bound. One mesh may be drawn for the shadow map and again for the view in the same frame; the
// new storage keeps the second list from disturbing the first.
void SceneRenderer::DrawKind(KindMesh& m, const Instance* list, size_t count) {
    if (count == 0) return;
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
    size_t bytes = count * sizeof(Instance);
    // Half as much again as needed, so a slowly growing list does not change the size each frame:
    // 100 instances reserve 150, and the next change comes at 151, to 226. It never shrinks.
    if (count > m.capacity) m.capacity = count + count / 2;
    // Fresh storage every frame, so the driver never waits for last frame's draw to finish.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.capacity * sizeof(Instance)), nullptr,
                   GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), list);
    gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++stats_.drawCalls;
    stats_.instances += int(count);
}

// Groups the collected colliders by mesh and draws each group with the program and uniforms Draw
// has set. Finding the groups compares items in pairs, so the cost grows with the square of their
// number.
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
        // The key is only an address, which a new mesh may get after an old one is freed. The weak
        // reference tells them apart, as it no longer locks to the mesh at hand; a new entry fails
        // the test likewise and is uploaded.
        if (c.source.lock() != items[i].mesh) {
            Release(c.gl);
            c.gl = Upload(MeshItemData(items[i]));
            c.source = items[i].mesh;
        }
        c.lastFrame = frame_;
        DrawKind(c.gl, meshInstances_);
    }
    // The cache does not keep meshes alive: an entry goes when its mesh has died or has not been
    // drawn for more than 600 counts of frame_. That counter moves only when this method runs, and
    // Draw skips it when no mesh collider is in view.
    for (auto it = meshCache_.begin(); it != meshCache_.end();) {
        if (it->second.source.expired() || frame_ - it->second.lastFrame > 600) {
            Release(it->second.gl);
            it = meshCache_.erase(it);
        } else {
            ++it;
        }
    }
}

// The order is fixed by what each step needs: collect, upload the cells, shadow maps, then opaque
// shapes, sky and see-through shapes, and last the copy into the caller's frame buffer. That
// buffer is bound again on return, with blending, culling and depth test off.
void SceneRenderer::Draw(const Camera* camera, int width, int height, World* world) {
    stats_ = {};
    GLint target = 0;
    // Remembered because making targets and drawing shadows bind other frame buffers; the caller's
    // need not be number 0.
    gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    Color bg = camera ? camera->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
    if (!camera || !ready()) {
        gl::Viewport(0, 0, width, height);
        gl::ClearColor(bg.r, bg.g, bg.b, 1);
        // Clearing obeys the depth mask, so with it off the depth would stay.
        gl::DepthMask(GL_TRUE);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    float aspect = float(width) / float(height > 0 ? height : 1);
    Mat4 viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    Vec3 eye = camera->node().position();
    // The last two fields stay 0: no limit on moving shapes, and opaque lists sorted fully near to
    // far, which also serves the split by detail.
    ViewInfo view{viewProj, eye, camera->farClipPlane, camera->cullingMask};
    const double collectStart = ThreadCpuMs();
    collector_.Collect(view, world);
    stats_.collectMs += float(ThreadCpuMs() - collectStart);
    stats_.culled = collector_.stats().culled;
    stats_.collectGathers = collector_.gathers();
    SyncCells();

    const bool high = quality == RenderQuality::High;
    // The low quality never makes a shadow map or an extra frame buffer; it draws straight into
    // the caller's.
    const bool shadows = high && EnsureShadowMap();
    Mat4 lightViewProj = LightViewProjection(eye);
    if (shadows) DrawShadowMap(lightViewProj, view, world);

    GLuint msaa = high ? MultisampleTarget(width, height) : 0;
    // Smoothing is the stand-by for drivers without multisampling, so at most one of the two is in
    // use.
    GLuint smooth = high && !msaa ? SmoothingTarget(width, height) : 0;
    stats_.samples = msaa ? msaaSamples_ : 0;
    stats_.smoothed = smooth != 0;
    gl::BindFramebuffer(GL_FRAMEBUFFER, msaa ? msaa : smooth ? smooth : GLuint(target));
    gl::Viewport(0, 0, width, height);
    gl::ClearColor(bg.r, bg.g, bg.b, 1);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CCW);
    gl::Disable(GL_BLEND);

    Frame f{viewProj, lightViewProj, eye, bg, camera->farClipPlane, camera->fog, shadows};
    // The units match the numbers SetLit gives the samplers. Unit 0 comes last and so stays the
    // active one.
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D, shadows ? staticShadowTexture_ : 0);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
    // The merged city first, near to far: it hides most of what is drawn after it.
    if (!collector_.VisibleCells().empty()) {
        gl::UseProgram(batchProgram_);
        SetLit(batchLit_, f);
        DrawCells(collector_, false);
    }
    // Moving shapes rarely carry a pattern: then the shader that paints none.
    const bool patterned = collector_.patterned();
    // The opaque shapes, the colliders and the see-through shapes all use this one choice, so its
    // uniforms are set just once.
    const GLuint shapes = patterned ? program_ : plainProgram_;
    gl::UseProgram(shapes);
    SetLit(patterned ? lit_ : plainLit_, f);
    for (int k = 0; k < kMeshKindCount; ++k)
        DrawKindByDistance(k, collector_.Opaque(static_cast<MeshKind>(k)), eye);
    if (!collector_.meshes().empty()) DrawMeshColliders();

    // The sky fills what is left before the see-through shapes blend over it.
    gl::UseProgram(skyProgram_);
    // Leads from a point on the screen back into the world, which gives the sky shader its
    // direction of view.
    Mat4 inv = viewProj.Inverse();
    gl::UniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, &inv.m[0][0]);
    gl::Uniform3f(uSkyHorizon_, bg.r, bg.g, bg.b);
    gl::Uniform3f(uSkyZenith_, light.zenith.r, light.zenith.g, light.zenith.b);
    gl::Uniform3f(uSkyTowardSun_, light.towardSun.x, light.towardSun.y, light.towardSun.z);
    gl::Uniform3f(uSkySun_, light.sun.r, light.sun.g, light.sun.b);
    // Stays off through the see-through shapes as well: they are tested against the opaque ones
    // but do not hide each other.
    gl::DepthMask(GL_FALSE);
    gl::BindVertexArray(skyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    gl::UseProgram(shapes);
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the frame stays opaque: a shape of alpha 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int k = 0; k < kMeshKindCount; ++k)
        DrawKind(meshes_[k], collector_.Transparent(static_cast<MeshKind>(k)));
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
    // Unbound so that the next shadow pass does not draw into textures still bound for reading.
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::UseProgram(0);

    // The copy merges the samples of each pixel. GL wants both rectangles equal for that, so it
    // cannot scale. Only colour is carried over, here and in SmoothInto: the caller's depth buffer
    // gets nothing from this frame unless it was drawn into directly.
    if (msaa) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, msaa);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
        gl::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    } else if (smooth) {
        SmoothInto(GLuint(target), width, height);
    }
}

}  // namespace cr::render
