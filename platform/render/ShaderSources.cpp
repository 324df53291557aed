/*
 * Holds the GLSL for instanced lit geometry, sprites and the camera's filter pass. The lit vertex
 * stage builds each instance's matrix from four attributes and uses iLights as indices into the
 * frame's light arrays, so an unused slot must still index a valid entry. Varyings depend on the
 * defines, so both lit stages need the same head. Attribute locations are fixed here and the
 * vertex setup must match them. The filter pass needs a draw of three vertices and no attributes:
 * indices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), which covers the screen.
 */
#include "platform/render/ShaderSources.h"

namespace eng::rendering {

// Each instance is lit by the sun, the ambient light and up to four point
// lights of its own (the nearest that reach it), picked on the CPU: a map has
// a lamp in every room and corridor, more than one fixed set could cover.
// The program comes in one variant per count of point lights, so software GL
// runs no loop or branch per pixel; unlit materials have their own, and so
// do small props lit at their vertices and big tiled boxes lit mostly there.
const char* const kLitVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUvST;
layout(location = 10) in vec4 iLights;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraFwd;
uniform float uFogScale;
uniform vec4 uPointPosInvRange[17];
uniform vec3 uPointColor[17];
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
out float vFog;
#if defined(VERTEX_LIT) || defined(SPLIT_LIT)
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vLight;
vec3 pointLight(vec4 pr, vec3 color, vec3 n, vec3 p) {
    vec3 d = pr.xyz - p;
    float d2 = max(dot(d, d), 1e-8);
    float inv = inversesqrt(d2);
    float att = clamp(1.0 - d2 * inv * pr.w, 0.0, 1.0);
    return color * (att * att * max(dot(n, d) * inv, 0.0));
}
#endif
#if !defined(VERTEX_LIT)
// The instance's lights, looked up once per vertex rather than per pixel.
flat out vec4 vL0, vL1, vL2, vL3;
flat out vec3 vC0, vC1, vC2, vC3;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = m * vec4(aPos, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix without inverting it.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vWorldPos = wp.xyz;
    vUv = aUv * iUvST.zw + iUvST.xy;
    vColor = iColor;
    vEmission = iEmission.rgb;
    // Depth along the view is linear across a triangle, so it interpolates
    // exactly, and the fog curve is taken per pixel; on small props and
    // tiles the curve itself barely bends between corners, so it is taken
    // there.
    vFog = dot(wp.xyz - uCameraPos, uCameraFwd) * uFogScale;
#if defined(VERTEX_LIT) || defined(SPLIT_LIT)
    vFog = exp2(-vFog * vFog);
#endif
    ivec4 li = ivec4(iLights);
#ifdef VERTEX_LIT
    vec3 n = normalize(vNormal);
    vLight = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0) +
             pointLight(uPointPosInvRange[li.x], uPointColor[li.x], n, wp.xyz) +
             pointLight(uPointPosInvRange[li.y], uPointColor[li.y], n, wp.xyz) +
             pointLight(uPointPosInvRange[li.z], uPointColor[li.z], n, wp.xyz) +
             pointLight(uPointPosInvRange[li.w], uPointColor[li.w], n, wp.xyz);
#else
#ifdef SPLIT_LIT
    // Lamps near the box come first and stay per pixel, so their pools keep
    // their shape; the far ones change slowly enough over a tile to be taken
    // at its corners. Box faces are flat: the normal needs no per-pixel care.
    vec3 n = normalize(vNormal);
    vNormal = n;
    vLight = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
#if POINT_LIGHTS < 2
    vLight += pointLight(uPointPosInvRange[li.y], uPointColor[li.y], n, wp.xyz);
#endif
#if POINT_LIGHTS < 3
    vLight += pointLight(uPointPosInvRange[li.z], uPointColor[li.z], n, wp.xyz);
#endif
    vLight += pointLight(uPointPosInvRange[li.w], uPointColor[li.w], n, wp.xyz);
#endif
    vL0 = uPointPosInvRange[li.x];
    vL1 = uPointPosInvRange[li.y];
    vL2 = uPointPosInvRange[li.z];
    vL3 = uPointPosInvRange[li.w];
    vC0 = uPointColor[li.x];
    vC1 = uPointColor[li.y];
    vC2 = uPointColor[li.z];
    vC3 = uPointColor[li.w];
#endif
    gl_Position = uViewProj * wp;
}
)";

// Lights from the vertex stage and from here must add up without overlap: with SPLIT_LIT and
// POINT_LIGHTS 2, slots z and w are already in vLight and only vL0 and vL1 are added here. The w
// of a light is one over its range, so at half the range att is 0.5 and the light gives a quarter
// of its strength, reaching zero at the full range. Emission is added after lighting but before
// fog, so it glows in the dark yet fades with distance. A per-pixel vFog of 1 gives exp2(-1), an
// even mix with the fog colour.
const char* const kLitFragmentBody = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
in float vFog;
#if defined(VERTEX_LIT) || defined(SPLIT_LIT)
in vec3 vLight;
#endif
#ifndef VERTEX_LIT
flat in vec4 vL0, vL1, vL2, vL3;
flat in vec3 vC0, vC1, vC2, vC3;
#endif
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;
vec3 pointLight(vec4 pr, vec3 color, vec3 n) {
    vec3 d = pr.xyz - vWorldPos;
    float d2 = max(dot(d, d), 1e-8);
    float inv = inversesqrt(d2);
    float att = clamp(1.0 - d2 * inv * pr.w, 0.0, 1.0);
    return color * (att * att * max(dot(n, d) * inv, 0.0));
}
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    vec3 rgb = base.rgb;
#if defined(VERTEX_LIT)
    rgb *= vLight;
#elif !defined(UNLIT)
#ifdef SPLIT_LIT
    vec3 n = vNormal;
    vec3 light = vLight;
#else
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
#endif
#if POINT_LIGHTS > 0
    light += pointLight(vL0, vC0, n);
#endif
#if POINT_LIGHTS > 1
    light += pointLight(vL1, vC1, n);
#endif
#if POINT_LIGHTS > 2
    light += pointLight(vL2, vC2, n);
#endif
#if POINT_LIGHTS > 3
    light += pointLight(vL3, vC3, n);
#endif
    rgb *= light;
#endif
    rgb += vEmission;
#if defined(VERTEX_LIT) || defined(SPLIT_LIT)
    rgb = mix(uFogColor, rgb, vFog);
#else
    rgb = mix(uFogColor, rgb, exp2(-vFog * vFog));
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// Complete with its own version line, unlike the lit bodies, so initPrograms links it as it
// stands. The literal must open with exactly that version text, without even a line break before
// it: GLSL wants it first, and the Emscripten path in compile swaps it only when it is the very
// start of the source. There is no matrix per sprite, so the vertices of one draw must already
// share the space that uMatrix maps to clip space. The colour is not flat, so differing corner
// colours blend across a triangle.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// A triangle covering the screen, made from the vertex index alone.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The camera's filters in one pass, each switched on by its define (LED_TV,
// NIGHT_VISION): the night vision reads the LED television's picture as a
// frame between them would have held it, clamped.
const char* const kFilterFragmentBody = R"(
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uRes;
uniform float uCell;
uniform vec2 uCellUv;  // one cell of the picture read, in its texture's coordinates
uniform float uGap;
uniform float uBright;
uniform float uScan;
uniform vec3 uTint;
uniform float uGain;
uniform float uNoise;
uniform float uVignette;
uniform float uTime;
out vec4 fragColor;
void main() {
#if LED_TV
    vec2 px = vUv * uRes;
    vec2 cell = floor(px / uCell);
    vec3 c = texture(uSrc, (cell + 0.5) * uCellUv).rgb;
    vec2 f = abs(fract(px / uCell) - 0.5) * 2.0;
    float edge = max(f.x, f.y);
    float lit = 1.0 - smoothstep(1.0 - uGap - 0.15, 1.0 - uGap + 0.05, edge);
    float scan = 1.0 - uScan * (0.5 + 0.5 * cos(px.y * 3.14159265 / max(uCell * 0.5, 1.0)));
    c = clamp(c * (0.08 + 0.92 * lit) * uBright * scan, 0.0, 1.0);
#else
    vec3 c = texture(uSrc, vUv).rgb;
#endif
#if NIGHT_VISION
    float l = dot(c, vec3(0.299, 0.587, 0.114)) * uGain;
    vec2 p = floor(vUv * uRes) + vec2(floor(uTime * 30.0) * 17.0, 0.0);
    float n = fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
    l += (n - 0.5) * uNoise;
    vec2 d = (vUv - 0.5) * vec2(uRes.x / uRes.y, 1.0);
    float v = 1.0 - uVignette * smoothstep(0.35, 0.95, length(d));
    c = clamp(uTint * l * v, 0.0, 1.0);
#endif
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace eng::rendering
