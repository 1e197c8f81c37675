// Which GL context the render system is drawing with. GPU copies of meshes and
// textures remember the device they were made on; they are freed when their asset
// dies only while that device is still current (a lost context frees them itself).
#pragma once
#include <cstdint>

#include "engine/render/Mesh.h"

namespace engine {

class Texture2D;

class GpuDevice {
 public:
  // 0 when no GL context is attached (headless).
  static uint32_t current() { return _current; }
  static uint32_t Begin();  // a new context became current; returns its id
  static void End() { _current = 0; }
  static void ReleaseMesh(Mesh::Gpu& gpu);
  static void ReleaseTexture(uint32_t& id, uint32_t device);

  // Helpers every GL drawer of the engine shares, on the current device.
  // A shader program from vertex and fragment sources; 0 and one log line naming
  // `what` when either does not compile or the two do not link.
  static uint32_t LinkProgram(const char* vs, const char* fs, const char* what);
  // Binds a texture to GL_TEXTURE_2D, uploading it first when it is new to this
  // device or has changed since (the renderer and the UI share one GPU copy).
  static void BindTexture(const Texture2D* t, uint32_t device);

 private:
  static inline uint32_t _current = 0;
  static inline uint32_t _next = 1;
};

}  // namespace engine
