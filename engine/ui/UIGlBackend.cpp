#include "engine/ui/UIGlBackend.h"

#include <GLES3/gl3.h>

#include <string>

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

    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const size_t vbytes = list.vertices.size() * sizeof(UIDrawVertex);
    if (vbytes > _vcap) {
      _vcap = std::max(vbytes, _vcap * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vcap), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    if (ibytes > _icap) {
      _icap = std::max(ibytes, _icap * 2);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_icap), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());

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
    for (const UIDrawBatch& b : list.batches) {
      if (b.worldSpace && !cam) continue;
      const Texture2D* tex = b.texture.get();
      if (!tex) continue;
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
      const int k = tex == Font::Atlas() ? kGlyphs : tex == Texture2D::white() ? kPlain : kPicture;
      if (k != kind) {
        kind = k;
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
      if (kind != kPlain) GpuDevice::BindTexture(tex, device);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

 private:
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
};

}  // namespace

std::unique_ptr<UIRenderBackend> MakeUIGlBackend() { return std::make_unique<UIGlBackend>(); }

}  // namespace engine
