/*
 * Draws a UI draw list with one shader program and one vertex array, whose buffers are refilled on
 * each submit. The GL objects are made on the first submit that has a device and something to
 * draw, and made again when the device id changes. Submit uploads the whole list, then walks the
 * batches in order, changing projection, depth test, scissor and glyph mode only where a batch
 * differs from the one before. It finishes with depth testing and depth writes on and blending
 * off.
 */
#include "engine/ui/UIGlBackend.h"

#include <GLES3/gl3.h>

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

// One program serves pictures and glyphs, switched by uSdf. Glyphs take only alpha from the
// texture and their colour from the vertex. A fwidth of 0.2 gives w = 0.15, a ramp from 0.35 to
// 0.65; the lower bound keeps the two edges apart where the field is flat, since smoothstep is
// undefined for equal edges.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uSdf;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUV);
  if (uSdf > 0.5) {
    // Glyph distance fields: ink where the field passes 0.5, edges one pixel soft.
    float w = max(fwidth(t.a) * 0.75, 1e-4);
    oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, t.a));
  } else {
    oColor = t * vColor;
  }
})";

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

    glUseProgram(_program);
    // Bound before the buffers because the index buffer binding is stored in the vertex array.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const size_t vbytes = list.vertices.size() * sizeof(UIDrawVertex);
    // Growth at least doubles, so a slowly growing list seldom reallocates: a capacity of 1000
    // bytes asked for 1200 becomes 2000. The null upload only reserves storage.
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
    glUniform1i(_uTex, 0);
    glEnable(GL_BLEND);
    // Alpha has its own factors so coverage adds up: 0.5 over 0.5 gives 0.75, where the colour
    // factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // Without depth writes, overlapping elements at one depth blend in list order and do not hide
    // each other.
    glDepthMask(GL_FALSE);

    const Camera* cam = Camera::main();
    const Matrix4x4 viewProj = cam ? cam->projectionMatrix() * cam->worldToCameraMatrix() : Matrix4x4(1.0f);
    const Matrix4x4 ortho = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f);
    // Starts at a value matching neither mode, so the first batch drawn sets the matrix and depth
    // test.
    int mode = -1;  // 0 world, 1 overlay
    bool scissor = false;
    bool sdfOn = false;
    glUniform1f(_uSdf, 0.0f);
    for (const UIDrawBatch& b : list.batches) {
      if (b.worldSpace && !cam) continue;
      const int want = b.worldSpace ? 0 : 1;
      if (want != mode) {
        mode = want;
        glUniformMatrix4fv(_uMVP, 1, GL_FALSE, mode == 0 ? &viewProj[0][0] : &ortho[0][0]);
        if (mode == 0) {
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(GL_LEQUAL);
        } else {
          glDisable(GL_DEPTH_TEST);
        }
      }
      // Scissor rects are in window pixels, a space only the overlay batches share.
      if (b.clipped && !b.worldSpace) {
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        scissor = true;
        glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                  static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
      } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
        scissor = false;
      }
      const Texture2D* tex = b.texture.get();
      if (!tex) continue;
      GpuDevice::BindTexture(tex, device);
      // Glyph batches are recognised by their texture being the font atlas itself.
      const bool sdf = tex == Font::Atlas();
      if (sdf != sdfOn) {
        glUniform1f(_uSdf, sdf ? 1.0f : 0.0f);
        sdfOn = sdf;
      }
      // With an index buffer bound, the last argument is a byte offset: first index 6 means 24.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    // Depth clears obey this mask, so leaving it off would keep a later clear from working.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

 private:
  bool Create(uint32_t device) {
    // Stays zero until setup is complete, so a failed attempt is repeated on the next submit. Zero
    // capacities make Submit allocate storage for the new buffers.
    _device = 0;
    _vcap = _icap = 0;
    _program = GpuDevice::LinkProgram(kVertex, kFragment, "UI");
    if (!_program) {
      Debug::LogError("[UI] no shader program; the UI is not drawn");
      return false;
    }
    _uMVP = glGetUniformLocation(_program, "uMVP");
    _uTex = glGetUniformLocation(_program, "uTex");
    _uSdf = glGetUniformLocation(_program, "uSdf");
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
    // Colour is four bytes, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIDrawVertex, color)));
    glBindVertexArray(0);
    _device = device;
    return true;
  }
  void Release() {
    if (_program) glDeleteProgram(_program);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    GLuint bufs[] = {_vbo, _ibo};
    // GL ignores zero names here, so buffers that were never made need no check.
    glDeleteBuffers(2, bufs);
    _program = _vao = _vbo = _ibo = 0;
  }

  uint32_t _device = 0;
  GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0;
  GLint _uMVP = -1, _uTex = -1, _uSdf = -1;
  size_t _vcap = 0, _icap = 0;
};

}  // namespace

std::unique_ptr<UIRenderBackend> MakeUIGlBackend() { return std::make_unique<UIGlBackend>(); }

}  // namespace engine
