// One frame of the render system, pass by pass: collect and cull the mesh
// renderers, draw the opaque ones batched and instanced, the sky behind them, blob
// shadows, see-through meshes far to near, then particles and trails as quads.
#include "engine/render/detail/RenderSystemGl.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Frustum.h"
#include "engine/render/GpuDevice.h"

namespace engine {

using render_detail::DrawItem;
using render_detail::kInstanceFloats;
using render_detail::kShadowFloats;
using render_detail::kSpriteFloats;
using render_detail::SpriteRun;

namespace {

// Compares just what must be the same for one instanced draw. Colour, emission and smoothness
// travel with each instance, so two materials with the same texture and blend mode still share a
// batch.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.subMesh == b.subMesh && a.texture == b.texture && a.blend == b.blend;
}

// Brings the mesh's GPU copy up to date if the device or the mesh version has changed, and
// otherwise costs two comparisons. Leaves no vertex array bound and may change the array buffer
// binding, so drawRuns binds both again after calling it.
void UploadMesh(const Mesh& m, uint32_t device) {
  Mesh::Gpu& g = m.gpu;
  if (g.device == device && g.version == m.version()) return;
  // Names made on another device mean nothing here. They are forgotten rather than deleted, since
  // the same numbers may belong to other objects in this context.
  if (g.device != device) g = {};
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records this index buffer binding, so it has to be made while g.vao is bound.
  // Draws then need only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Attributes 3 to 9 hold the seven vec4s of one instance and step once per instance. Their
  // pointers are left to drawRuns, because each run starts at a different place in the instance
  // buffer.
  for (int a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribDivisor(static_cast<GLuint>(a), 1);
  }
  glBindVertexArray(0);
  g.device = device;
  g.version = m.version();
}

// Takes the codes from BlendOf: 0 is opaque, 2 is additive, and other values are ordinary alpha
// blending. Source 0.8 at alpha 0.5 over 0.4 gives 0.8 when additive and 0.6 when blended.
void SetBlend(uint32_t blend) {
  if (blend == 0) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  // Additive drawing uses factors 0 and 1 for alpha, so it leaves the target's alpha as it was.
  if (blend == 2) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The additive mode is tested first, so it wins whatever transparent() says.
uint32_t BlendOf(const Material* m) {
  if (m->renderMode == RenderMode::Additive) return 2;
  return m->transparent() ? 1 : 0;
}

// Writes one instance as 28 floats: the matrix by columns (16), colour (4), emission (4), then
// smoothness, the unlit flag and two zeros. kInstanceFloats and the seven attributes set in
// drawRuns must match this layout.
void AppendInstance(std::vector<float>& out, const Matrix4x4& model, const Material& mat) {
  const float* m = &model[0][0];
  out.insert(out.end(), m, m + 16);
  out.insert(out.end(), {mat.color.r, mat.color.g, mat.color.b, mat.color.a});
  if (mat.emissionEnabled()) out.insert(out.end(), {mat.emissionColor.r, mat.emissionColor.g, mat.emissionColor.b, 0});
  else out.insert(out.end(), {0, 0, 0, 0});
  out.insert(out.end(), {Mathf::Clamp01(mat.smoothness), mat.unlit ? 1.0f : 0.0f, 0, 0});
}

// Appends four vertices of 9 floats each: position, uv, colour. The corners must go around the
// quad, because the index pattern in RenderFrame joins them as 0-1-2 and 0-2-3. ca colours the a-b
// edge and cb the c-d edge.
void PushQuad(std::vector<float>& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
              const Color& ca, const Color& cb, float v0, float v1) {
  // a-b at v0 (left, right), c-d at v1 (right, left)
  const float uv[4][2] = {{0, v0}, {1, v0}, {1, v1}, {0, v1}};
  const Vector3* p[4] = {&a, &b, &c, &d};
  const Color* col[4] = {&ca, &ca, &cb, &cb};
  for (int i = 0; i < 4; ++i)
    out.insert(out.end(), {p[i]->x, p[i]->y, p[i]->z, uv[i][0], uv[i][1], col[i]->r, col[i]->g, col[i]->b, col[i]->a});
}

}  // namespace

// Returns the part of the screen square, in -1..1, whose view rays point above the horizon, as a
// convex polygon of up to 5 corners, or 0 if there is none. For a level camera with up.y = 0.5 and
// no margin, the cut falls at y = 0 and leaves four corners: (1, 0), (1, 1), (-1, 1) and (-1, 0).
int render_detail::SkyPolygon(const Vector3& forward, const Vector3& right, const Vector3& up, float margin,
                              float out[5][2]) {
  // One cut of the square by the half-plane height(x, y) >= -margin * |gradient|.
  const float slope = std::sqrt(right.y * right.y + up.y * up.y);
  auto height = [&](float x, float y) { return forward.y + right.y * x + up.y * y + margin * slope; };
  static constexpr float kSquare[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const float* a = kSquare[i];
    const float* b = kSquare[(i + 1) % 4];
    const float ha = height(a[0], a[1]), hb = height(b[0], b[1]);
    if (ha >= 0) {
      out[n][0] = a[0];
      out[n][1] = a[1];
      ++n;
    }
    // The edge crosses the cut. The two heights lie on different sides of it, so ha - hb is not 0:
    // heights of -0.5 and 0.5 give t = 0.5, the middle of the edge.
    if ((ha >= 0) != (hb >= 0)) {
      const float t = ha / (ha - hb);
      out[n][0] = a[0] + (b[0] - a[0]) * t;
      out[n][1] = a[1] + (b[1] - a[1]) * t;
      ++n;
    }
  }
  return n >= 3 ? n : 0;
}

// Passes share GL state and run in a fixed order: the sky relies on the depth the opaque pass
// wrote, and the see-through passes blend over what is already there. Needs an attached device and
// leaves its counts in _stats.
void RenderSystem::RenderFrame() {
  if (!_gl) return;
  Gl& g = *_gl;
  _stats = {};
  const uint32_t dev = g.device;
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glViewport(0, 0, _width, _height);
  // glClear obeys the depth mask, so depth writes must be on here or the old depth would stay.
  glDepthMask(GL_TRUE);
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->backgroundColor : Color::black();
  const RenderSettings& rs = settings;
  // What nothing covers below the horizon is the sky's horizon colour: the clear
  // writes it, and the sky is drawn above the horizon only.
  const Color horizon = cam && rs.fog ? rs.fogColor : bg;
  glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the frame is just the black clear, with all counts at zero.
  if (!cam) return;

  const Matrix4x4 view = cam->worldToCameraMatrix();
  const Matrix4x4 proj = cam->projectionMatrix();
  const Matrix4x4 viewProj = proj * view;
  const Vector3 camPos = cam->transform()->position();
  const Frustum frustum(viewProj);
  const float fog[4] = {rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f, 0};

  // Collect.
  g.opaque.clear();
  g.transparent.clear();
  g.bounds.resize(_meshRenderers.size());
  const Vector3 camFwd = cam->transform()->forward();
  for (size_t i = 0; i < _meshRenderers.size(); ++i) {
    MeshRenderer* r = _meshRenderers[i];
    const Mesh* mesh = r->mesh();
    g.bounds[i] = mesh ? r->worldBounds() : Bounds{};
    if (!mesh || !r->isVisible() || mesh->indices.empty()) continue;
    // Counts renderers, not submeshes. Hidden renderers and those without a mesh or indices were
    // skipped above and are not counted as culled.
    if (!frustum.Visible(g.bounds[i])) {
      ++_stats.culled;
      continue;
    }
    const auto& mats = r->sharedMaterials();
    const int slots = mesh->subMeshCount();
    // Distance along the view direction, not straight-line distance, taken at the centre of the
    // bounds. Every submesh of a renderer gets the same depth.
    const float depth = glm::dot(g.bounds[i].center() - camPos, camFwd);
    for (int s = 0; s < slots; ++s) {
      // A mesh with more submeshes than materials reuses the last one: submesh 2 with two
      // materials takes index 1. An empty slot leaves that submesh undrawn.
      const Material* mat = mats.empty() ? nullptr : mats[std::min(static_cast<size_t>(s), mats.size() - 1)].get();
      if (!mat) continue;
      const Texture2D* tex = mat->mainTexture ? mat->mainTexture.get() : Texture2D::white();
      const DrawItem item{mesh, tex, r, mat, static_cast<uint32_t>(s), BlendOf(mat), depth};
      (item.blend == 0 ? g.opaque : g.transparent).push_back(item);
    }
  }
  // Mesh, submesh and texture come first so that items SameBatch accepts end up side by side.
  // Blend needs no key because it is 0 for everything in this list.
  std::sort(g.opaque.begin(), g.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    return a.depth < b.depth;  // front to back inside a batch
  });
  // Depth order comes before batching here, because blending depends on it. Only neighbours that
  // happen to match are drawn together.
  std::sort(g.transparent.begin(), g.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  // Instance data for both passes, in draw order, in one buffer.
  g.instances.clear();
  // Instance i belongs to item i of the sorted list, so this must follow the sorts. The
  // see-through items come after all the opaque ones, which is why their draw starts at
  // g.opaque.size().
  for (const DrawItem& it : g.opaque) AppendInstance(g.instances, it.renderer->transform()->localToWorldMatrix(), *it.material);
  for (const DrawItem& it : g.transparent)
    AppendInstance(g.instances, it.renderer->transform()->localToWorldMatrix(), *it.material);
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  // Capacity is counted in floats, hence the * 4 for bytes. It at least doubles when it grows:
  // room for 100 instances (2800 floats) becomes 5600 when 101 are needed.
  if (g.instances.size() > g.instanceCap) {
    g.instanceCap = std::max(g.instances.size(), g.instanceCap * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCap * 4), nullptr, GL_STREAM_DRAW);
  }
  if (!g.instances.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.instances.size() * 4), g.instances.data());

  // Lit programs' state: both builds get the frame's uniforms, then draws pick one.
  Light* light = sun();
  // A scene without a sun is lit by a fixed slanting light, which also steers the blob shadows
  // below.
  const Vector3 ldir = light ? light->transform()->forward() : glm::normalize(Vector3(-0.3f, -1.0f, 0.4f));
  const Color lc = light ? light->color * light->intensity : Color(0.9f, 0.9f, 0.9f, 1);
  for (int v = 0; v < 2; ++v) {
    const Gl::LitUniforms& u = g.litU[v];
    glUseProgram(g.lit[v]);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(u.tex, 0);
    glUniform3f(u.lightDir, ldir.x, ldir.y, ldir.z);
    glUniform3f(u.lightColor, lc.r, lc.g, lc.b);
    glUniform3f(u.ambSky, rs.ambientSkyColor.r, rs.ambientSkyColor.g, rs.ambientSkyColor.b);
    glUniform3f(u.ambGround, rs.ambientGroundColor.r, rs.ambientGroundColor.g, rs.ambientGroundColor.b);
    glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
    glUniform4fv(u.fog, 1, fog);
    glUniform3f(u.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  }
  // Tracks which lit program is current. It starts at 1 because the loop above ends with lit[1] in
  // use, and a different start would make drawRuns skip a switch it needs.
  int litBound = 1;
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise around their outward normal; the view's z flip
  // (the world is left-handed, GL is not) turns that clockwise on screen.
  glFrontFace(GL_CW);

  // Draws a sorted list as runs of matching items, one instanced draw per run. instanceBase is the
  // position of the list's first item in the shared instance buffer. It expects lit[litBound] to
  // be the current program.
  auto drawRuns = [&](const std::vector<DrawItem>& items, size_t instanceBase) {
    size_t i = 0;
    while (i < items.size()) {
      size_t j = i + 1;
      while (j < items.size() && SameBatch(items[i], items[j])) ++j;
      const DrawItem& it = items[i];
      UploadMesh(*it.mesh, dev);
      glBindVertexArray(it.mesh->gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
      // There is no base-instance draw in GL ES 3.0, so the attribute pointers are moved to the
      // run's first instance instead. With 10 items before the list and a run starting at 2, that
      // is 12 * 28 * 4 = 1344 bytes.
      const size_t base = (instanceBase + i) * kInstanceFloats * 4;
      for (int a = 0; a < 7; ++a)
        glVertexAttribPointer(static_cast<GLuint>(3 + a), 4, GL_FLOAT, GL_FALSE, kInstanceFloats * 4,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(base + static_cast<size_t>(a) * 16)));
      if (const int v = render_detail::LitVariant(it.texture); v != litBound) {
        glUseProgram(g.lit[v]);
        litBound = v;
      }
      // The plain build reads no texture: leave the binding as it is.
      if (litBound == 1) GpuDevice::BindTexture(it.texture, dev);
      SetBlend(it.blend);
      const SubMesh sm = it.mesh->GetSubMesh(static_cast<int>(it.subMesh));
      const GLsizei n = static_cast<GLsizei>(j - i);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * 4), n);
      ++_stats.drawCalls;
      _stats.instances += n;
      _stats.triangles += static_cast<int>(sm.indexCount / 3) * n;
      i = j;
    }
  };
  drawRuns(g.opaque, 0);

  // Sky: after the opaque pass, so that it only shades what nothing covers, and only
  // above the horizon (two pixels' margin), so the ground's pixels are not tested
  // again. The horizon takes the fog colour and distant objects melt into it.
  const Transform* ct = cam->transform();
  // The clamp keeps the half angle below 90 degrees, where the tangent has no limit. A 60 degree
  // view gives ty = 0.577, and a 16:9 aspect makes tx 1.026.
  const float ty = std::tan(0.5f * Mathf::Clamp(cam->fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad);
  const float tx = ty * cam->aspect();
  // With right and up scaled this way, f + r * x + u * y is the view ray through screen point (x,
  // y) in -1..1, the form SkyPolygon works with.
  const Vector3 f = ct->forward(), r = ct->right() * tx, u = ct->up() * ty;
  float poly[5][2];
  // The screen is 2 units across, so a pixel on a side of 720 is 2 / 720 and two pixels are 4 /
  // 720. Using the shorter side makes the margin at least two pixels in either direction.
  const int corners = render_detail::SkyPolygon(f, r, u, 4.0f / static_cast<float>(std::min(_width, _height)), poly);
  if (corners > 0) {
    glUseProgram(g.sky);
    glUniform2fv(g.skyU.poly, corners, &poly[0][0]);
    glUniform3f(g.skyU.forward, f.x, f.y, f.z);
    glUniform3f(g.skyU.right, r.x, r.y, r.z);
    glUniform3f(g.skyU.up, u.x, u.y, u.z);
    glUniform3f(g.skyU.horizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(g.skyU.top, rs.skyTopColor.r, rs.skyTopColor.g, rs.skyTopColor.b);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend(0);
    glBindVertexArray(g.emptyVao);
    // A polygon of n corners is n - 2 triangles, so 5 corners need 9 vertices.
    glDrawArrays(GL_TRIANGLES, 0, 3 * (corners - 2));
    glEnable(GL_CULL_FACE);
    ++_stats.drawCalls;
  }

  // Blob shadows over the opaque ground, under everything see-through.
  g.shadows.clear();
  // The blob slides away from the sun as the body rises, as a real shadow would.
  const Vector2 sunSlide = Vector2(ldir.x, ldir.z) / std::max(-ldir.y, 0.35f);
  for (BlobShadow* s : _shadows) {
    const Vector3 p = s->transform()->position();
    float ground = 0;
    // No ground below means no shadow. The object's own transform is handed to the search along
    // with its position.
    if (!GroundHeightBelow(p, s->transform(), ground)) continue;
    const float h = std::max(p.y - ground, 0.0f);
    // Falls from 1 on the ground to 0 at fadeHeight. At half that height k is 0.5: the blob has
    // 0.8 of its size and half its opacity. The small floor avoids dividing by zero.
    const float k = 1.0f - Mathf::Clamp01(h / std::max(s->fadeHeight, 1e-3f));
    if (k <= 0) continue;
    const Vector2 c = Vector2(p.x, p.z) + sunSlide * (h * 0.8f);
    // Raised by 0.01 so that the blob does not lie in the same plane as the ground. The 8 values
    // must match kShadowFloats and the two attributes set in AttachDevice.
    g.shadows.insert(g.shadows.end(), {c.x, ground + 0.01f, c.y, s->size * (0.6f + 0.4f * k), s->opacity * k, 0, 0, 0});
  }
  if (!g.shadows.empty()) {
    glUseProgram(g.shadow);
    glUniformMatrix4fv(g.shadowU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(g.shadowU.camPos, camPos.x, camPos.y, camPos.z);
    glUniform4fv(g.shadowU.fog, 1, fog);
    glBindBuffer(GL_ARRAY_BUFFER, g.shadowInstVbo);
    if (g.shadows.size() > g.shadowCap) {
      g.shadowCap = std::max(g.shadows.size(), g.shadowCap * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.shadowCap * 4), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.shadows.size() * 4), g.shadows.data());
    glBindVertexArray(g.shadowVao);
    SetBlend(1);
    glDepthMask(GL_FALSE);
    // A negative offset pulls the blobs towards the viewer in the depth test, which keeps them
    // from flickering against the ground at a distance.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(g.shadows.size() / kShadowFloats));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    ++_stats.drawCalls;
  }

  // See-through meshes, far to near, without writing depth.
  if (!g.transparent.empty()) {
    // The sky and shadow passes may have changed the current program, while drawRuns switches only
    // when the variant differs from litBound. This brings the two back in step.
    glUseProgram(g.lit[litBound]);
    glDepthMask(GL_FALSE);
    drawRuns(g.transparent, g.opaque.size());
  }

  // Particles and trails: camera-facing quads in one buffer.
  g.sprites.clear();
  g.spriteRuns.clear();
  // The first two rows of the view matrix are the camera's right and up axes in world space. glm
  // indexes by column, so a row is read across the columns.
  const Vector3 camRight = Vector3(view[0][0], view[1][0], view[2][0]);
  const Vector3 camUp = Vector3(view[0][1], view[1][1], view[2][1]);
  for (ParticleSystem* ps : _particleSystems) {
    if (ps->particleCount() == 0) continue;
    // The index of this system's first quad, found from what is already in the buffer: four
    // vertices of kSpriteFloats each make a quad.
    const uint32_t first = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats));
    const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4x4& world = ps->transform()->localToWorldMatrix();
    const Material* mat = ps->material.get();
    const Color tint = mat ? mat->color : Color::white();
    const Particle* parts = ps->particles();
    for (int i = 0; i < ps->particleCount(); ++i) {
      const Particle& p = parts[i];
      // Runs from 0 at birth to 1 at the end of life. A lifetime of 0 counts as finished, which
      // also avoids the division.
      const float t = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
      Color c = p.color * tint;
      if (ps->colorOverLifetime) c = c * Color::Lerp(Color::white(), ps->endColor, t);
      float size = p.size;
      if (ps->sizeOverLifetime) size *= Mathf::LerpUnclamped(1.0f, ps->endSize, t);
      // Only the centre is moved from local space. Size and rotation are used as they are, so the
      // transform's scale does not enlarge the quads.
      const Vector3 centre = local ? Vector3(world * Vector4(p.position, 1.0f)) : p.position;
      // Half the size along the rotated axes. With size 2 and no rotation, cr is 1 and sr is 0, so
      // the quad reaches one unit each way from its centre.
      const float cr = std::cos(p.rotation) * size * 0.5f, sr = std::sin(p.rotation) * size * 0.5f;
      const Vector3 ax = camRight * cr + camUp * sr, ay = camUp * cr - camRight * sr;
      PushQuad(g.sprites, centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay, c, c, 0, 1);
    }
    const uint32_t quads = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats)) - first;
    const Texture2D* tex = mat && mat->mainTexture ? mat->mainTexture.get() : g.spark;
    // Blend is at least 1, so a particle with an opaque material, or none, is still alpha blended.
    // Trails follow the same rule.
    g.spriteRuns.push_back({tex, mat ? std::max(BlendOf(mat), 1u) : 1u, first, quads});
    _stats.particles += ps->particleCount();
  }
  // Each pair of neighbouring points becomes one quad, so a trail of n points gives at most n - 1
  // and needs at least two points.
  for (TrailRenderer* tr : _trails) {
    if (!tr->isVisible() || tr->positionCount() < 2) continue;
    const uint32_t first = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats));
    const Material* mat = tr->sharedMaterial();
    const Color tint = mat ? mat->color : Color::white();
    const int n = tr->positionCount();
    for (int i = 0; i + 1 < n; ++i) {
      const Vector3 a = tr->GetPosition(i), b = tr->GetPosition(i + 1);
      const float ta = Mathf::Clamp01(tr->PointAge(i) / std::max(tr->time, 1e-3f));
      const float tb = Mathf::Clamp01(tr->PointAge(i + 1) / std::max(tr->time, 1e-3f));
      // Perpendicular to both the segment and the line to the camera, so the ribbon turns its face
      // to the viewer.
      Vector3 side = glm::cross(b - a, camPos - a);
      const float len = glm::length(side);
      // The cross product vanishes when two points coincide or the segment points straight at the
      // camera. Such a segment has no usable side and would divide by nearly zero.
      if (len < 1e-6f) continue;
      side /= len;
      const float wa = Mathf::LerpUnclamped(tr->startWidth, tr->endWidth, ta) * 0.5f;
      const float wb = Mathf::LerpUnclamped(tr->startWidth, tr->endWidth, tb) * 0.5f;
      const Color ca = Color::Lerp(tr->startColor, tr->endColor, ta) * tint;
      const Color cb = Color::Lerp(tr->startColor, tr->endColor, tb) * tint;
      // Both ends use v = 0.5, so a trail samples the middle row of its texture, with u running
      // across its width. The points are passed around the quad, as PushQuad expects.
      PushQuad(g.sprites, a - side * wa, a + side * wa, b + side * wb, b - side * wb, ca, cb, 0.5f, 0.5f);
    }
    const uint32_t quads = static_cast<uint32_t>(g.sprites.size() / (4 * kSpriteFloats)) - first;
    const Texture2D* tex = mat && mat->mainTexture ? mat->mainTexture.get() : Texture2D::white();
    // A trail whose segments were all skipped adds no run, so no empty draw is issued.
    if (quads) g.spriteRuns.push_back({tex, mat ? std::max(BlendOf(mat), 1u) : 1u, first, quads});
  }
  if (!g.spriteRuns.empty()) {
    const size_t quads = g.sprites.size() / (4 * kSpriteFloats);
    glBindVertexArray(g.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.spriteIbo);
    if (quads > g.spriteCapQuads) {
      // Room for a few busy effects from the start, so steady frames never grow it.
      g.spriteCapQuads = std::max({quads, g.spriteCapQuads * 2, size_t{2048}});
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.spriteCapQuads * 4 * kSpriteFloats * 4), nullptr,
                   GL_STREAM_DRAW);
      // The index pattern is the same for every quad, so it is written once for the whole capacity
      // and kept until the next growth. Only vertices are sent each frame.
      std::vector<uint32_t> idx(g.spriteCapQuads * 6);  // only when the capacity grows
      for (uint32_t q = 0; q < g.spriteCapQuads; ++q) {
        const uint32_t b = q * 4;
        const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, &idx[q * 6]);
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
      // The vertex array remembers these pointers, so they are set only when storage is made. The
      // offsets follow PushQuad: position at byte 0, uv at 12, colour at 20.
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kSpriteFloats * 4, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kSpriteFloats * 4, reinterpret_cast<void*>(12));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kSpriteFloats * 4, reinterpret_cast<void*>(20));
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(g.sprites.size() * 4), g.sprites.data());
    glUseProgram(g.sprite);
    glUniformMatrix4fv(g.spriteU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(g.spriteU.tex, 0);
    glUniform3f(g.spriteU.camPos, camPos.x, camPos.y, camPos.z);
    glUniform4fv(g.spriteU.fog, 1, fog);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Runs are drawn in the order they were gathered, particle systems before trails, with no
    // depth sort among them.
    for (const SpriteRun& run : g.spriteRuns) {
      GpuDevice::BindTexture(run.texture, dev);
      SetBlend(run.blend);
      // Six 4-byte indices per quad make 24 bytes, so a run that starts at quad 3 begins at byte
      // 72.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(run.firstQuad) * 24));
      ++_stats.drawCalls;
    }
  }
  // Depth writes go back on and blending off for whatever draws next. Face culling may still be
  // off here; the next frame turns it on before its opaque pass.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine
