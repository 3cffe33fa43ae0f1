/*
 * Holds the GLSL sources that draw shapes, the merged city, their shadows, the sky and the edge
 * smoothing. Two vertex shaders, one for instanced shapes and one for the merged city, write the
 * same set of outputs, so the one shape fragment body links with either. That body has no version
 * line and compiles only behind one of the three headers, which also choose how patterns are
 * painted. It takes normals from position slopes, picks a pattern by number, then applies sun,
 * ambient and fog. The sky's vertex stage writes the same output that the edge smoothing reads.
 */
#include "render/SceneShaders.h"

namespace cr::render::shaders {

// Spelled exactly as kShapeVertex declares them. The shader sets no layout locations, so names
// must be tied to buffer slots from outside, and a renamed input has to change here too. aM0 to
// aM3 are the four columns of one matrix. kShadowVertex declares the first nine, all but aPattern,
// in the same order.
const char* const kShapeAttributes[10] = {"aPos", "aShade", "aCap",   "aM0",      "aM1",
                                          "aM2",  "aM3",    "aColor", "aStretch", "aPattern"};

const char* const kShapeVertex = R"(#version 330 core
in vec3 aPos;
in float aShade;
in float aCap;
in vec4 aM0;
in vec4 aM1;
in vec4 aM2;
in vec4 aM3;
in vec4 aColor;
in float aStretch;
in float aPattern;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vLocal;
flat out vec3 vHalf;
flat out vec4 vColor;  // one shade per triangle: the meshes give a face's corners the same
flat out int vPattern;
out vec2 vUv;
flat out int vTile;
void main() {
    vUv = vec2(0.0);
    vTile = -1;  // moving shapes paint their patterns themselves
    vec3 p = aPos + vec3(0.0, aCap * aStretch, 0.0);
    vec4 world = mat4(aM0, aM1, aM2, aM3) * vec4(p, 1.0);
    vec3 scale = vec3(length(aM0.xyz), length(aM1.xyz), length(aM2.xyz));
    vWorld = world.xyz;
    vLocal = p * scale;
    vHalf = 0.5 * scale;
    vColor = vec4(aColor.rgb * aShade, aColor.a);
    vPattern = int(aPattern + 0.5);
    gl_Position = uViewProj * world;
}
)";

// Patterns are painted in metres; each one fades to its average colour where its detail gets
// smaller than a pixel, so that distant streets and facades do not shimmer. The face normal
// comes from the screen-space slope of the position: every triangle gets one flat colour and
// the meshes need no normals.
const char* const kShapeFragment = R"(
// The atlas's layout (render/TextureAtlas.h; SceneRenderer checks that they agree).
#define ATLAS_PER_ROW 4
#define ATLAS_TILE 256.0
#define ATLAS_GUTTER 16.0
#define ATLAS_INNER 224.0
#define ATLAS_SIZE 1024.0
in vec3 vWorld;
in vec3 vLocal;
flat in vec3 vHalf;
flat in vec4 vColor;
flat in int vPattern;
in vec2 vUv;
flat in int vTile;
uniform sampler2D uAtlas;
uniform vec3 uEye;
uniform vec3 uTowardSun;
uniform vec3 uSun;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform mat4 uLightViewProj;
uniform sampler2DShadow uShadowMap;        // what moves, drawn every frame
uniform sampler2DShadow uStaticShadowMap;  // the merged city, drawn when the square moves on
uniform float uNormalOffset;
uniform int uShadows;
out vec4 fragColor;

// Multiplies and adds only: a sine costs a software rasteriser a polynomial per pixel.
float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}
// 1 inside a band of half width `w` around 0, smoothed over a pixel.
float Band(float x, float w) {
    float px = fwidth(x) + 1e-4;
    return 1.0 - smoothstep(w - px, w + px, abs(x));
}
// How far detail of `size` metres is below a pixel: 0 sharp, 1 gone.
float Blur(vec2 p, float size) {
    vec2 fw = fwidth(p);
    return clamp(max(fw.x, fw.y) / size * 2.0 - 0.5, 0.0, 1.0);
}
// 1 inside [lo, hi] of a cell's fraction, smoothed over a pixel.
float Inside(float f, float lo, float hi, float px) {
    return smoothstep(lo - px, lo + px, f) * (1.0 - smoothstep(hi - px, hi + px, f));
}

// The atlas tile of this face, as a multiplier of the colour (the texels hold it halved).
// The repeat wraps inside the tile's border; the slope of the unwrapped coordinate picks the
// mipmap level, so that the wrap leaves no seam.
#ifdef ATLAS
vec3 Tile() {
    if (vTile < 0) return vec3(1.0);
    vec2 origin = vec2(float(vTile % ATLAS_PER_ROW), float(vTile / ATLAS_PER_ROW)) * ATLAS_TILE + ATLAS_GUTTER;
    vec2 scale = vec2(ATLAS_INNER / ATLAS_SIZE);
    vec2 uv = (origin + fract(vUv) * ATLAS_INNER) / ATLAS_SIZE;
    return 2.0 * textureGrad(uAtlas, uv, dFdx(vUv) * scale, dFdy(vUv) * scale).rgb;
}

// Sampled once per pixel, before the patterns branch (a software rasteriser runs every
// branch a block of pixels takes, and would sample in each).
vec3 gTile;
#endif

vec3 Asphalt(vec3 c) {
#ifdef ATLAS
    return c * gTile;
#else
    float n = Noise(vWorld.xz * 2.3) * 0.6 + Noise(vWorld.xz * 0.35) * 0.4;
    return c * mix(0.86 + 0.28 * n, 1.0, Blur(vWorld.xz, 0.5));
#endif
}

vec3 Road(vec3 c) {
    vec3 a = Asphalt(c);
    float x = vLocal.x, z = vLocal.z + vHalf.z;
    float white = Band(abs(x) - (vHalf.x - 0.45), 0.08);
    float dashes = Inside(fract(z / 6.0), 0.0, 0.5, fwidth(z / 6.0));
    white = max(white, Band(abs(abs(x) - vHalf.x * 0.5), 0.07) * dashes);
    float yellow = Band(abs(x) - 0.16, 0.06);
    a = mix(a, vec3(0.86, 0.86, 0.82), white);
    return mix(a, vec3(0.9, 0.72, 0.16), yellow);
}

vec3 Crossing(vec3 c) {
    vec3 a = Asphalt(c);
    float stripe = Inside(fract(vLocal.x / 1.2 + 0.25), 0.0, 0.5, fwidth(vLocal.x / 1.2));
    stripe *= Band(vLocal.z, vHalf.z - 0.35);
    return mix(a, vec3(0.88, 0.88, 0.84), stripe);
}

vec3 Sidewalk(vec3 c, vec3 nl) {
    if (nl.y < 0.5) return c * 1.12;  // the kerb stones
    float edge = max(abs(vLocal.x) - vHalf.x, abs(vLocal.z) - vHalf.z);
#ifdef ATLAS
    return mix(c * gTile, c * 1.15, step(-0.3, edge));
#else
    vec2 p = vWorld.xz / 1.5;
    vec2 f = fract(p);
    float px = max(fwidth(p.x), fwidth(p.y));
    float joint = 1.0 - Inside(f.x, 0.04, 0.96, px) * Inside(f.y, 0.04, 0.96, px);
    float slab = 0.94 + 0.1 * Hash(floor(p));
    vec3 s = c * mix(slab * (1.0 - 0.2 * joint), 0.95, Blur(p, 0.15));
    // The kerb's top edge, a lighter stone along the slab's border.
    return mix(s, c * 1.15, step(-0.3, edge));
#endif
}

vec3 Grass(vec3 c) {
#ifdef ATLAS
    return c * gTile;
#else
    float n = Noise(vWorld.xz * 0.25) * 0.55 + Noise(vWorld.xz * 1.7) * 0.45;
    float fine = mix(Noise(vWorld.xz * 7.0), 0.5, Blur(vWorld.xz, 0.3));
    return c * (0.72 + 0.4 * n + 0.14 * (fine - 0.5));
#endif
}

vec3 Paving(vec3 c) {
#ifdef ATLAS
    return c * gTile;
#else
    vec2 p = vWorld.xz / vec2(2.0, 1.0);
    p.x += 0.5 * mod(floor(p.y), 2.0);
    vec2 f = fract(p);
    float px = max(fwidth(p.x), fwidth(p.y));
    float joint = 1.0 - Inside(f.x, 0.03, 0.97, px) * Inside(f.y, 0.05, 0.95, px);
    float stone = 0.9 + 0.16 * Hash(floor(p));
    return c * mix(stone * (1.0 - 0.18 * joint), 0.96, Blur(p, 0.12));
#endif
}

// Walls: windows by storey, a few lit (brighter the farther, so that distant blocks read as
// lived in); roofs: gravel inside a raised edge.
vec3 Facade(vec3 c, vec3 nl, float d, out vec3 glow) {
    glow = vec3(0.0);
    if (nl.y > 0.5) {
        float edge = max(abs(vLocal.x) - vHalf.x, abs(vLocal.z) - vHalf.z);
#ifdef ATLAS
        vec3 gravel = vec3(0.36, 0.35, 0.34) * gTile;
#else
        vec3 gravel = vec3(0.36, 0.35, 0.34) * (0.9 + 0.2 * Noise(vWorld.xz * 1.3));
#endif
        return mix(gravel, c * 0.92, step(-0.7, edge));
    }
    if (nl.y < -0.5) return c * 0.5;
    float u = (abs(nl.x) > 0.5 ? vLocal.z + vHalf.z : vLocal.x + vHalf.x) / 3.0;
    float v = (vLocal.y + vHalf.y) / 4.0;
    vec2 cell = vec2(u, v);
    vec2 f = fract(cell);
    float px = max(fwidth(u), fwidth(v));
    bool ground = v < 1.0;
    float win = ground ? Inside(f.x, 0.08, 0.92, px) * Inside(f.y, 0.12, 0.72, px)
                       : Inside(f.x, 0.22, 0.78, px) * Inside(f.y, 0.3, 0.82, px);
    float h = Hash(floor(cell) + floor(vWorld.xz / 20.0) * 7.31);
    vec3 glass = ground ? vec3(0.16, 0.2, 0.24) : mix(vec3(0.2, 0.27, 0.36), vec3(0.42, 0.5, 0.6), f.y);
    float lit = (!ground && h > 0.72) ? 1.0 : 0.0;
    vec3 wall = c * (ground ? 0.78 : 1.0);
#ifdef ATLAS
    wall *= gTile;
#endif
    // A band under each row of windows.
    wall *= 1.0 - 0.12 * Inside(f.y, 0.2, 0.28, px);
    float blur = Blur(cell * 3.0, 1.0);
    float cover = mix(win, ground ? 0.5 : 0.2, blur);
    vec3 s = mix(wall, glass, cover);
    glow = vec3(1.0, 0.8, 0.45) * lit * mix(win, 0.2, blur) * (0.12 + 0.5 * smoothstep(60.0, 260.0, d));
    return s;
}

vec3 Bark(vec3 c) {
#ifdef ATLAS
    return c * gTile;
#else
    return c * (0.75 + 0.35 * Noise(vec2(atan(vLocal.z, vLocal.x) * 3.0, vLocal.y * 2.0)));
#endif
}

vec3 Leaves(vec3 c) {
#ifdef ATLAS
    return c * gTile;
#else
    return c * (0.7 + 0.45 * Noise(vWorld.xz * 1.6 + vWorld.y * 1.3));
#endif
}

float Shadow(vec3 n) {
    if (uShadows == 0) return 1.0;
    // Pushed off the surface by a texel, so that a face does not shadow itself.
    vec4 s = uLightViewProj * vec4(vWorld + n * uNormalOffset, 1.0);
    vec3 p = s.xyz * 0.5 + 0.5;
    if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
    // One filtered lookup compares the four nearest texels and blends the answers: the
    // edge softens over a texel (16 cm) at the cost of one fetch.
    return min(texture(uShadowMap, p), texture(uStaticShadowMap, p));
}

void main() {
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    vec3 nl = normalize(cross(dFdy(vLocal), dFdx(vLocal)));
    float d = length(vWorld - uEye);
    vec3 albedo = vColor.rgb;
    vec3 glow = vec3(0.0);
#ifdef ATLAS
    gTile = Tile();
#endif
#ifdef PLAIN
    bool selfLit = vPattern == 10;
#else
    bool selfLit = false;
    if (vPattern == 1) albedo = Road(albedo);
    else if (vPattern == 2) albedo = Crossing(albedo);
    else if (vPattern == 3) albedo = Asphalt(albedo);
    else if (vPattern == 4) albedo = Sidewalk(albedo, nl);
    else if (vPattern == 5) albedo = Grass(albedo);
    else if (vPattern == 6) albedo = Paving(albedo);
    else if (vPattern == 7) albedo = Facade(albedo, nl, d, glow);
    else if (vPattern == 8) albedo = Bark(albedo);
    else if (vPattern == 9) albedo = Leaves(albedo);
    else if (vPattern == 10) selfLit = true;
#endif
    vec3 c;
    if (selfLit) {
        c = albedo;
    } else {
        float sun = max(dot(n, uTowardSun), 0.0);
        if (sun > 0.0) sun *= Shadow(n);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        c = albedo * (ambient + uSun * sun) + glow;
    }
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog * fog), vColor.a);
}
)";

// GLSL wants the version line first, so it lives here and not in the body. With no define,
// patterns are computed from noise and hashes per pixel. Road and facade markings are measured in
// the shape's own metres: with vHalf.x of 6 the white edge lines sit 5.55 from the middle and the
// dashes at 3, painted for 3 metres of every 6. On a wall, 7.5 metres along and 10 up gives cell
// (2.5, 2.5), whose fractions 0.5 and 0.5 fall inside the window.
const char* const kShapeFragmentFull = "#version 330 core\n";
// Skips the pattern chain, so surfaces keep their flat vertex colour and facades have no glow.
// Pattern 10 is still tested, because self-lit shapes must bypass sun and ambient here too. Fog
// applies to them all the same, and it is squared: halfway through the range only a quarter of the
// fog colour is mixed in.
const char* const kShapeFragmentPlain = "#version 330 core\n#define PLAIN\n";
const char* const kShapeFragmentAtlas = "#version 330 core\n#define ATLAS\n";

// Repeats the stretch and matrix steps of kShapeVertex; change them in both places, or shadows
// stop matching the shapes that cast them. uViewProj must hold the same matrix the shape fragment
// shader gets as uLightViewProj, since that is how it finds its texel again. aShade and aColor are
// declared but do not affect the result.
const char* const kShadowVertex = R"(#version 330 core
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
void main() {
    vec3 p = aPos + vec3(0.0, aCap * aStretch, 0.0);
    gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(p, 1.0));
}
)";

// Same order as the inputs of kBatchVertex, with aPos, the only one the shadow pass reads, in
// front. No shade input exists here, so any per-face shade must already be multiplied into aColor.
// aLocal and aHalf must be in metres in the shape's unrotated frame, because the patterns measure
// from them. An aTile of 255 means no tile and becomes -1.
const char* const kBatchAttributes[7] = {"aPos", "aLocal", "aHalf", "aUv", "aColor", "aPattern", "aTile"};

// The merged city: corners already in the world, each with its shape's frame for the patterns.
const char* const kBatchVertex = R"(#version 330 core
in vec3 aPos;
in vec3 aLocal;
in vec3 aHalf;
in vec2 aUv;
in vec4 aColor;
in float aPattern;
in float aTile;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vLocal;
flat out vec3 vHalf;
flat out vec4 vColor;
flat out int vPattern;
out vec2 vUv;
flat out int vTile;
void main() {
    vWorld = aPos;
    vLocal = aLocal;
    vHalf = aHalf;
    vColor = aColor;
    vPattern = int(aPattern + 0.5);
    vUv = aUv;
    vTile = aTile > 254.5 ? -1 : int(aTile + 0.5);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Needs no matrix per shape and ignores every other vertex input. Both shadow maps are looked up
// at the same projected point, so the city's map has to be drawn again whenever the light's matrix
// changes; otherwise its shadows would slide away from the buildings.
const char* const kBatchShadowVertex = R"(#version 330 core
in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// Empty because the depth written by the rasteriser is the whole result. Colour and alpha are
// never looked at, so whatever is drawn with it casts a full shadow, however transparent.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Makes one triangle from the vertex number alone: (-1,-1), (3,-1) and (-1,3), whose long edge
// passes through the corner (1,1), so it covers the whole view without a diagonal seam. Draw
// exactly three vertices. Depth comes out at the far plane, so against a buffer cleared to 1 a
// strict less-than test would reject it.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes; their difference is the view ray, so the
// camera's position drops out. The square root lifts the zenith colour quickly: at dir.y 0.25 the
// mix is already half. Below the horizon the colour stays uHorizon, plus any sun glow. The disc is
// full within about 1.6 degrees of the sun and gone by 2.1, which holds only while uTowardSun has
// unit length.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uTowardSun;
uniform vec3 uSun;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(up));
    float s = max(dot(dir, uTowardSun), 0.0);
    sky += uSun * (pow(s, 12.0) * 0.22 + smoothstep(0.9993, 0.9996, s) * 1.5);
    fragColor = vec4(sky, 1.0);
}
)";

// Compares the pixel's brightness with its four diagonal neighbours and copies it unchanged when
// the range is small: with a brightest value of 0.8 the limit is 0.1, in dark areas 0.04. For dark
// left and bright right, dir comes out vertical, along the edge, clamped to 8 texels, so the
// samples lie 1.33 and 4 texels out. The wider average is dropped when it leaves the local range,
// as it has then reached across something else. The bias prevents division by zero. uTexel must be
// one over the frame's size.
const char* const kEdgeSmoothFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uFrame;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return texture(uFrame, uv).rgb; }
float LumaAt(ivec2 p) { return Luma(texelFetch(uFrame, p, 0).rgb); }
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    ivec2 px = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uFrame, 0) - 1;
    vec3 m = texelFetch(uFrame, px, 0).rgb;
    float lm = Luma(m);
    float nw = LumaAt(clamp(px + ivec2(-1, 1), ivec2(0), last)), ne = LumaAt(clamp(px + ivec2(1, 1), ivec2(0), last));
    float sw = LumaAt(clamp(px + ivec2(-1, -1), ivec2(0), last)), se = LumaAt(clamp(px + ivec2(1, -1), ivec2(0), last));
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    // Across the luma gradient is the edge; sample along it.
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float bias = max((nw + ne + sw + se) * 0.03, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + bias), -8.0, 8.0) * uTexel;
    vec3 a = 0.5 * (At(uv - dir / 6.0) + At(uv + dir / 6.0));
    vec3 b = 0.5 * a + 0.25 * (At(uv - dir * 0.5) + At(uv + dir * 0.5));
    float lb = Luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

}  // namespace cr::render::shaders
