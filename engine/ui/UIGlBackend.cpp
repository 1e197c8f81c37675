#include "engine/ui/UIGlBackend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uMVP * vec4(aPos, 1.0);
})";

// One source, three builds (KIND): plain colour (the shared white texture, so no
// fetch), a picture times its colour, and glyph distance fields. Separate programs
// rather than a branch: a software rasteriser runs both sides of a branch for
// every pixel, and the UI covers a good part of the screen each frame.
const char* kFragmentBody = R"(
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
#if KIND == 0
  oColor = vColor;
#elif KIND == 1
  oColor = texture(uTex, vUV) * vColor;
#else
  // Glyph distance fields: ink where the field passes 0.5, edges one pixel soft.
  float a = texture(uTex, vUV).a;
  float w = max(fwidth(a) * 0.75, 1e-4);
  oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, a));
#endif
})";

enum Kind { kPlain = 0, kPicture = 1, kGlyphs = 2, kKinds = 3 };

class UIGlBackend final : public UIRenderBackend {
 public:
  ~UIGlBackend() override {
    // Our objects die with their context; free them only while it is current.
    if (_device && _device == GpuDevice::current()) Release();
  }

  void Submit(const UIDrawList& list, Vector2 screen) override {
    const uint32_t device = GpuDevice::current();
    if (!device || list.batches.empty()) return;
    if (device != _device && !Create(device)) return;

    // The spans to draw, and the vertices and indices of flat triangles after the list's.
    _spans.clear();
    _flatVertices.clear();
    _flatIndices.clear();
    const auto vbase = static_cast<uint32_t>(list.vertices.size());
    const auto ibase = static_cast<uint32_t>(list.indices.size());
    for (uint32_t bi = 0; bi < list.batches.size(); ++bi) {
      const UIDrawBatch& b = list.batches[bi];
      const Texture2D* tex = b.texture.get();
      if (!tex) continue;
      const int k = tex == Font::Atlas() ? kGlyphs : tex == Texture2D::white() ? kPlain : kPicture;
      if (k == kPicture && !b.worldSpace) SplitFlat(list, bi, *tex, vbase, ibase);
      else _spans.push_back({bi, k, b.firstIndex, b.indexCount});
    }

    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const size_t vbytes = list.vertices.size() * sizeof(UIDrawVertex);
    const size_t fvbytes = _flatVertices.size() * sizeof(UIDrawVertex);
    if (vbytes + fvbytes > _vcap) {
      _vcap = std::max(vbytes + fvbytes, _vcap * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vcap), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    if (fvbytes)
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vbytes), static_cast<GLsizeiptr>(fvbytes),
                      _flatVertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    const size_t fibytes = _flatIndices.size() * sizeof(uint32_t);
    if (ibytes + fibytes > _icap) {
      _icap = std::max(ibytes + fibytes, _icap * 2);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_icap), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());
    if (fibytes)
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(ibytes), static_cast<GLsizeiptr>(fibytes),
                      _flatIndices.data());

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);

    const Camera* cam = Camera::main();
    const Matrix4x4 viewProj = cam ? cam->projectionMatrix() * cam->worldToCameraMatrix() : Matrix4x4(1.0f);
    const Matrix4x4 ortho = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f);
    int mode = -1;  // 0 world, 1 overlay
    int kind = -1;
    int kindMode[kKinds] = {-1, -1, -1};  // the matrix each program holds, this submit
    bool scissor = false;
    bool blend = true;
    for (const Span& span : _spans) {
      const UIDrawBatch& b = list.batches[span.batch];
      if (b.worldSpace && !cam) continue;
      const int want = b.worldSpace ? 0 : 1;
      if (want != mode) {
        mode = want;
        if (mode == 0) {
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(GL_LEQUAL);
        } else {
          glDisable(GL_DEPTH_TEST);
        }
      }
      if (span.kind != kind) {
        kind = span.kind;
        glUseProgram(_program[kind]);
      }
      if (kindMode[kind] != mode) {
        kindMode[kind] = mode;
        glUniformMatrix4fv(_uMVP[kind], 1, GL_FALSE, mode == 0 ? &viewProj[0][0] : &ortho[0][0]);
      }
      if (b.clipped && !b.worldSpace) {
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        scissor = true;
        glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                  static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
      } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
        scissor = false;
      }
      if (kind != kPlain) GpuDevice::BindTexture(b.texture.get(), device);
      if (const bool want = kind != kPlain || !Opaque(list, span); want != blend) {
        blend = want;
        if (blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(span.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(span.first) * sizeof(uint32_t)));
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

 private:
  // A draw of part of a batch: its program and its run of indices in the buffer.
  struct Span {
    uint32_t batch;
    int kind;
    uint32_t first, count;
  };

  // An overlay picture's triangles that read one colour of it only (the middle and
  // edges of a nine-sliced panel, say) draw with the plain program, that colour folded
  // into their vertices: the same pixels without a fetch. Triangles keep their order.
  void SplitFlat(const UIDrawList& list, uint32_t bi, const Texture2D& tex, uint32_t vbase, uint32_t ibase) {
    const UIDrawBatch& b = list.batches[bi];
    auto add = [&](int kind, uint32_t first) {
      if (!_spans.empty()) {
        Span& last = _spans.back();
        if (last.batch == bi && last.kind == kind && last.first + last.count == first) {
          last.count += 3;
          return;
        }
      }
      _spans.push_back({bi, kind, first, 3});
    };
    for (uint32_t i = 0; i + 3 <= b.indexCount; i += 3) {
      const uint32_t* idx = &list.indices[b.firstIndex + i];
      const UIDrawVertex* v[3] = {&list.vertices[idx[0]], &list.vertices[idx[1]], &list.vertices[idx[2]]};
      uint8_t texel[4];
      if (!FlatTexel(v, tex, texel)) {
        add(kPicture, b.firstIndex + i);
        continue;
      }
      add(kPlain, ibase + static_cast<uint32_t>(_flatIndices.size()));
      for (const UIDrawVertex* src : v) {
        UIDrawVertex out = *src;
        uint32_t c = 0;
        for (int ch = 0; ch < 4; ++ch) {
          const uint32_t a = (src->color >> (8 * ch)) & 0xffu;
          c |= ((a * texel[ch] + 127u) / 255u) << (8 * ch);  // as the shader's product, rounded
        }
        out.color = c;
        _flatIndices.push_back(vbase + static_cast<uint32_t>(_flatVertices.size()));
        _flatVertices.push_back(out);
      }
    }
  }

  // Whether every vertex of a plain span is fully opaque: blending would then write its
  // colour as it is, so the blend (a read of every pixel below) is left out.
  bool Opaque(const UIDrawList& list, const Span& span) const {
    const size_t vbase = list.vertices.size(), ibase = list.indices.size();
    for (size_t i = span.first; i < static_cast<size_t>(span.first) + span.count; ++i) {
      const uint32_t idx = i < ibase ? list.indices[i] : _flatIndices[i - ibase];
      const UIDrawVertex& v = idx < vbase ? list.vertices[idx] : _flatVertices[idx - vbase];
      if ((v.color >> 24) != 0xffu) return false;
    }
    return true;
  }

  // Whether the pixels of triangle v (screen pixels, no perspective) read a single
  // colour of the picture: every texel the filter can reach from inside it, one texel
  // beyond its texture box when drawn at full size or larger, 2^(L+1) when drawn
  // smaller and mip level L is read (each of its texels the mean of 2^L x 2^L).
  static bool FlatTexel(const UIDrawVertex* const v[3], const Texture2D& t, uint8_t texel[4]) {
    const float W = static_cast<float>(t.width), H = static_cast<float>(t.height);
    const Vector2 d1(v[1]->position.x - v[0]->position.x, v[1]->position.y - v[0]->position.y);
    const Vector2 d2(v[2]->position.x - v[0]->position.x, v[2]->position.y - v[0]->position.y);
    const Vector2 e1((v[1]->uv.x - v[0]->uv.x) * W, (v[1]->uv.y - v[0]->uv.y) * H);
    const Vector2 e2((v[2]->uv.x - v[0]->uv.x) * W, (v[2]->uv.y - v[0]->uv.y) * H);
    const float det = d1.x * d2.y - d1.y * d2.x;
    if (!(std::abs(det) > 1e-3f)) return false;
    // Texels per pixel along the screen's x and y.
    const float dudx = (e1.x * d2.y - e2.x * d1.y) / det, dudy = (e2.x * d1.x - e1.x * d2.x) / det;
    const float dvdx = (e1.y * d2.y - e2.y * d1.y) / det, dvdy = (e2.y * d1.x - e1.y * d2.x) / det;
    const float rho = std::max(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy));
    int margin = 1;
    if (t.linearFilter && rho > 1.0f) {
      const int level = static_cast<int>(std::ceil(std::log2(rho)));
      if (level > 12) return false;
      margin = 2 << level;
    }
    float u0 = v[0]->uv.x, u1 = u0, w0 = v[0]->uv.y, w1 = w0;
    for (int i = 1; i < 3; ++i) {
      u0 = std::min(u0, v[i]->uv.x);
      u1 = std::max(u1, v[i]->uv.x);
      w0 = std::min(w0, v[i]->uv.y);
      w1 = std::max(w1, v[i]->uv.y);
    }
    const int x0 = static_cast<int>(std::floor(u0 * W)) - margin, x1 = static_cast<int>(std::ceil(u1 * W)) + margin;
    const int y0 = static_cast<int>(std::floor(w0 * H)) - margin, y1 = static_cast<int>(std::ceil(w1 * H)) + margin;
    return t.UniformIn(x0, y0, x1, y1, texel);
  }

  bool Create(uint32_t device) {
    _device = 0;
    _vcap = _icap = 0;
    // Names of an earlier context mean nothing in this one.
    for (GLuint& p : _program) p = 0;
    _vao = _vbo = _ibo = 0;
    static const char* const kNames[kKinds] = {"UI (plain)", "UI (picture)", "UI (glyphs)"};
    for (int k = 0; k < kKinds; ++k) {
      const std::string fs = "#version 300 es\n#define KIND " + std::to_string(k) + "\n" + kFragmentBody;
      _program[k] = GpuDevice::LinkProgram(kVertex, fs.c_str(), kNames[k]);
      if (!_program[k]) {
        Debug::LogError("[UI] no shader program; the UI is not drawn");
        Release();
        return false;
      }
      _uMVP[k] = glGetUniformLocation(_program[k], "uMVP");
      glUseProgram(_program[k]);
      glUniform1i(glGetUniformLocation(_program[k], "uTex"), 0);
    }
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const GLsizei stride = sizeof(UIDrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIDrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIDrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIDrawVertex, color)));
    glBindVertexArray(0);
    _device = device;
    return true;
  }
  void Release() {
    for (GLuint& p : _program) {
      if (p) glDeleteProgram(p);
      p = 0;
    }
    if (_vao) glDeleteVertexArrays(1, &_vao);
    GLuint bufs[] = {_vbo, _ibo};
    glDeleteBuffers(2, bufs);
    _vao = _vbo = _ibo = 0;
  }

  uint32_t _device = 0;
  GLuint _program[kKinds] = {0, 0, 0};
  GLint _uMVP[kKinds] = {-1, -1, -1};
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  size_t _vcap = 0, _icap = 0;
  std::vector<Span> _spans;
  std::vector<UIDrawVertex> _flatVertices;
  std::vector<uint32_t> _flatIndices;
};

}  // namespace

std::unique_ptr<UIRenderBackend> MakeUIGlBackend() { return std::make_unique<UIGlBackend>(); }

}  // namespace engine
