#pragma once
// The GLSL of the scene renderer (OpenGL 3.3 core; nothing a GLES 3.0 port would miss but the
// version line). Private to render/.
namespace cr::render::shaders {

/// Attribute names of the shape programs, bound to locations 0.. in this order.
extern const char* const kShapeAttributes[10];
inline constexpr int kShapeAttributeCount = 10;

/// Lit shapes: procedural surface patterns, sun with a shadow map, hemisphere ambient, fog.
/// The fragment source has no version line: it is compiled three ways. A software rasteriser
/// runs every branch of a shader for every pixel, so each way carries only what it needs.
extern const char* const kShapeVertex;
extern const char* const kShapeFragment;
/// The version line and defines put before kShapeFragment for each way. Every pattern
/// painted by the shader (the moving shapes, when one of them has a pattern).
extern const char* const kShapeFragmentFull;
/// No pattern but the glow (the moving shapes as the game has them: cars, people, effects).
extern const char* const kShapeFragmentPlain;
/// The merged city: its surfaces from the atlas, lane markings and windows painted.
extern const char* const kShapeFragmentAtlas;
/// The merged static city (render/StaticBatches.h), painted by kShapeFragment.
extern const char* const kBatchAttributes[7];
inline constexpr int kBatchAttributeCount = 7;
extern const char* const kBatchVertex;
extern const char* const kBatchShadowVertex;
/// Depth only, from the sun.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// A full-screen triangle at the far depth: the sky's gradient and its sun.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

/// Smooths the stair-steps of edges in a finished frame, where there is no multisampling:
/// along the edge a pixel's contrast shows, never across it.
extern const char* const kEdgeSmoothFragment;

}  // namespace cr::render::shaders
