// The GLSL ES 3.0 sources of the render system's programs: lit meshes (instanced),
// the sky gradient, blob shadows, and the camera-facing quads of particles and trails.
#include "engine/render/detail/RenderSystemGl.h"

namespace engine::render_detail {

// Columns 0 to 3 of the model matrix arrive in locations 3 to 6, one vec4 each. For a matrix made
// of rotation R and scale S, dividing the normal by the squared scales before applying m leaves R
// times 1/S. With scale (2,1,1), the normal (1,1,0) becomes (0.25,1,0) and then (0.5,1,0), still
// square to the stretched surface direction (2,-1,0). Its length is wrong here and is put right by
// the normalize in kLitFsBody. The 1e-8 floor keeps an axis scaled to zero from dividing by zero.
const char* const kLitVs = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUV;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iM3;
layout(location=7) in vec4 iColor;
layout(location=8) in vec4 iEmission;
layout(location=9) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
// One value per instance: flat, so no pixel spends time interpolating a constant.
flat out vec4 vColor;
flat out vec3 vEmission;
flat out vec2 vParams;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  // Inverse-transpose for scale-and-rotate matrices: divide by the squared scales.
  vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
  vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
  vUV = aUV;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vParams = iParams.xy;
  gl_Position = uViewProj * w;
}
)";

// Built twice (RenderDevice.cpp): with TEXTURED for materials with a picture, and
// without for the plain-coloured ones, which then skip the texture fetch, the
// dearest step of a pixel on a software rasteriser.
const char* const kLitFsBody = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in vec2 vParams;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
#ifdef TEXTURED
  vec4 albedo = texture(uTex, vUV) * vColor;
#else
  vec4 albedo = vColor;
#endif
  // The way to the eye gives both the view direction and the fog's distance: one root.
  vec3 toEye = uCamPos - vWorld;
  float eye2 = dot(toEye, toEye);
  float invEye = inversesqrt(max(eye2, 1e-12));
  vec3 lit;
  if (vParams.y > 0.5) {
    lit = albedo.rgb;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 L = -uLightDir;
    float ndl = dot(n, L);
    // Wrapped diffuse: faces turned from the sun stay soft, never black.
    float diff = clamp(ndl * 0.55 + 0.45, 0.0, 1.0);
    diff *= diff;
    vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    vec3 V = toEye * invEye;
    vec3 H = normalize(L + V);
    float sm = vParams.x;
    float specular = pow(max(dot(n, H), 0.0), mix(8.0, 128.0, sm)) * sm * 0.5 * step(0.0, ndl);
    float rr = 1.0 - max(dot(n, V), 0.0);
    rr *= rr;
    float rim = rr * rr * 0.18;
    lit = albedo.rgb * (amb * 0.9 + uLightColor * diff * 0.7) + uLightColor * specular + uAmbSky * rim;
  }
  lit += vEmission;
  float d = eye2 * invEye;
  float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  oColor = vec4(mix(lit, uFogColor, f * f * (3.0 - 2.0 * f)), albedo.a);
}
)";

// Needs no vertex buffer: gl_VertexID alone picks the corner. IDs 0 to 8 read corners 0,1,2, then
// 0,2,3, then 0,3,4, so a polygon of n corners takes 3(n-2) vertices. A square cut by one line has
// at most five corners, which is the size of uPoly. Setting z and w both to 1 puts the sky on the
// far plane, and the constant w keeps vDir's interpolation linear across the screen.
const char* const kSkyVs = R"(#version 300 es
// The part of the screen above the horizon as a fan of triangles (RenderPasses.cpp
// clips the screen's square to it); below the horizon the sky is its horizon colour,
// which the frame's clear already wrote. The view direction is linear in screen
// space, so it is made per vertex and interpolated.
uniform vec2 uPoly[5];  // clip-space corners, in order around the polygon
uniform vec3 uForward;
uniform vec3 uRight;  // camera right x tan(half horizontal view)
uniform vec3 uUp;     // camera up x tan(half vertical view)
out vec3 vDir;
void main() {
  int k = gl_VertexID / 3, c = gl_VertexID - 3 * k;
  vec2 p = uPoly[c == 0 ? 0 : k + c];
  vDir = uForward + uRight * p.x + uUp * p.y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vDir changes length between corners, so it is normalised per pixel; its y is then the sine of
// the angle above the horizon. The square root makes the colour change fastest near the horizon: a
// sine of 0.25, about 14 degrees up, is already halfway to uTop. The clamp also keeps a negative
// value out of sqrt, where the result is undefined.
const char* const kSkyFs = R"(#version 300 es
precision mediump float;
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uTop;
out vec4 oColor;
void main() {
  float t = clamp(vDir.y * inversesqrt(dot(vDir, vDir)), 0.0, 1.0);
  oColor = vec4(mix(uHorizon, uTop, sqrt(t)), 1.0);
}
)";

// The quad lies flat in the world's XZ plane and does not tilt with the ground. iCentre.w scales
// the corners, so with corners at plus and minus 0.5 it is the full side in world units and vLocal
// runs from -1 to 1, the range kShadowFs expects.
const char* const kShadowVs = R"(#version 300 es
layout(location=0) in vec2 aCorner;
layout(location=1) in vec4 iCentre;
layout(location=2) in vec4 iAlpha;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vAlpha;
out vec3 vWorld;
void main() {
  vec3 w = iCentre.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCentre.w;
  vLocal = aCorner * 2.0;
  vAlpha = iAlpha.x;
  vWorld = w;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The blob is full strength out to r = 0.25, half at 0.625 and gone at 1, so the quad's corners,
// at about 1.41, draw nothing. Fog lowers alpha instead of mixing in uFogColor, because the ground
// underneath carries its own fog.
const char* const kShadowFs = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in float vAlpha;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec4 uFog;
out vec4 oColor;
void main() {
  float r = length(vLocal);
  float a = vAlpha * (1.0 - smoothstep(0.25, 1.0, r));
  float d = length(vWorld - uCamPos);
  float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  oColor = vec4(0.10, 0.10, 0.18, a * (1.0 - f));
}
)";

// No model matrix is applied: positions must already be in world space, with the quads turned to
// the camera before upload. Colour comes per vertex, so a strip can change tint or fade along its
// length.
const char* const kSpriteVs = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUV;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUV = aUV;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kSpriteFs = R"(#version 300 es
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec4 uFog;
out vec4 oColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  float d = length(vWorld - uCamPos);
  float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  oColor = vec4(c.rgb, c.a * (1.0 - f));
}
)";

}  // namespace engine::render_detail
