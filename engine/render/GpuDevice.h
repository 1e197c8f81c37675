// Which GL context the render system is drawing with. GPU copies of meshes and
// textures remember the device they were made on; they are freed when their asset
// dies only while that device is still current (a lost context frees them itself).
#pragma once
#include <cstdint>

#include "engine/render/Mesh.h"

namespace engine {

class GpuDevice {
 public:
  // 0 when no GL context is attached (headless).
  static uint32_t current() { return _current; }
  static uint32_t Begin();  // a new context became current; returns its id
  static void End() { _current = 0; }
  static void ReleaseMesh(Mesh::Gpu& gpu);
  static void ReleaseTexture(uint32_t& id, uint32_t device);

 private:
  static inline uint32_t _current = 0;
  static inline uint32_t _next = 1;
};

}  // namespace engine
