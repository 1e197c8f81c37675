#include "TestScenes.h"

#include "UISample.h"

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace phonerun_tool {

namespace {

GameObject* Box(const char* name, Mesh* mesh, Material* mat, Vector3 pos, Vector3 scale, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  return go;
}

Material* Mat(const char* name, Color c, float smooth = 0.3f) {
  auto* m = new Material(c);  // lives for the program, like a loaded asset
  m->name = name;
  m->smoothness = smooth;
  return m;
}

// A stretch of road with a dozen obstacles, a ball and the phone on it.
void BuildRenderTest() {
  Mesh* cube = Mesh::Builtin(PrimitiveType::Cube);
  Mesh* rounded = Mesh::CreateRoundedBox({1, 1, 1}, 0.12f, 3);
  Mesh* sphere = Mesh::Builtin(PrimitiveType::Sphere);
  Mesh* plane = Mesh::Builtin(PrimitiveType::Plane);

  GameObject* env = GameObject::Create("Environment");
  env->AddComponent<RenderEnvironment>();

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  GameObject* grass = Box("Grass", plane, Mat("Grass", {0.55f, 0.80f, 0.45f}, 0.05f), {0, -0.02f, 100}, {40, 1, 30});
  grass->GetComponent<MeshRenderer>()->receiveShadows = true;
  Box("Road", cube, Mat("Road", {0.40f, 0.44f, 0.55f}, 0.1f), {0, -0.25f, 100}, {7, 0.5f, 300});
  Material* line = Mat("Line", {0.97f, 0.97f, 1.0f}, 0.1f);
  for (int i = 0; i < 40; ++i) {
    Box("Line", cube, line, {-1.2f, 0.005f, 4.0f + i * 6.0f}, {0.15f, 0.02f, 2.5f});
    Box("Line", cube, line, {1.2f, 0.005f, 4.0f + i * 6.0f}, {0.15f, 0.02f, 2.5f});
  }
  Material* curb = Mat("Curb", {1.0f, 0.45f, 0.45f}, 0.2f);
  Box("CurbL", cube, curb, {-3.65f, 0.05f, 100}, {0.3f, 0.3f, 300});
  Box("CurbR", cube, curb, {3.65f, 0.05f, 100}, {0.3f, 0.3f, 300});

  const Color palette[] = {{1.0f, 0.42f, 0.42f}, {1.0f, 0.78f, 0.25f}, {0.35f, 0.80f, 0.55f},
                           {0.35f, 0.65f, 1.0f},  {0.75f, 0.50f, 1.0f}, {1.0f, 0.55f, 0.80f}};
  Material* mats[6];
  for (int i = 0; i < 6; ++i) mats[i] = Mat("Obstacle", palette[i], 0.45f);
  const float lanes[] = {-2.2f, 0.0f, 2.2f};
  for (int i = 0; i < 12; ++i) {
    const float z = 12.0f + i * 7.5f;
    const float x = lanes[(i * 7) % 3];
    const float h = 1.0f + static_cast<float>((i * 5) % 3) * 0.6f;
    GameObject* o = Box("Obstacle", rounded, mats[i % 6], {x, h * 0.5f, z}, {1.6f, h, 1.2f});
    o->AddComponent<BlobShadow>()->size = 2.2f;
  }
  GameObject* ball = Box("Ball", sphere, Mat("Ball", {1.0f, 0.85f, 0.2f}, 0.7f), {1.4f, 0.6f, 7.0f}, {1.2f, 1.2f, 1.2f});
  ball->AddComponent<BlobShadow>()->size = 1.5f;

  // The phone: a dark case with a bright screen, standing up, running down the road.
  GameObject* phone = GameObject::Create("Phone");
  phone->transform()->SetPosition({0, 0, 2});
  Box("Case", rounded, Mat("Case", {0.18f, 0.2f, 0.28f}, 0.6f), {0, 0.85f, 0}, {0.9f, 1.7f, 0.18f}, phone->transform());
  Material* screen = Mat("Screen", {0.15f, 0.55f, 0.95f}, 0.9f);
  screen->emissionColor = {0.1f, 0.3f, 0.5f, 1};
  screen->EnableKeyword("_EMISSION");
  Box("Screen", rounded, screen, {0, 0.87f, -0.1f}, {0.78f, 1.5f, 0.03f}, phone->transform());
  phone->AddComponent<BlobShadow>()->size = 1.3f;

  // A puff of sparks beside the road.
  GameObject* fx = GameObject::Create("Sparks");
  fx->transform()->SetPosition({-2.0f, 0.3f, 14.0f});
  fx->transform()->SetEulerAngles({-90, 0, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->startColor = {1.0f, 0.8f, 0.3f, 1};
  ps->startColor2 = {1.0f, 0.4f, 0.2f, 1};
  ps->rateOverTime = 40;
  ps->gravityModifier = 0.3f;
  ps->colorOverLifetime = true;

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 6.5f, -6.0f});
  cam->transform()->SetEulerAngles({28, 0, 0});
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 60;
  c->farClipPlane = 300;
}

}  // namespace

bool BuildTestScene(std::string_view name) {
  if (name == "RenderTest") {
    BuildRenderTest();
    return true;
  }
  if (name == "UISample") {
    BuildUISample();
    return true;
  }
  return false;
}

}  // namespace phonerun_tool
