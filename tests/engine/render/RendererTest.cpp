// Materials shared versus per-renderer, the headless frame (no window, no GL),
// particles and trails; and, where this machine has surfaceless EGL, a small image
// rendered offscreen.
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "EngineFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"

using namespace engine;

namespace {

class RendererTest : public phonerun_test::EngineTest {
 protected:
  MeshRenderer* MakeBox(Material* m, Vector3 pos = {}, Vector3 scale = {1, 1, 1}) {
    GameObject* go = Make("Box");
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin(PrimitiveType::Cube);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
  }
};

TEST_F(RendererTest, MaterialInstancesAreOwnedPerRendererAndSharedOnesAreNot) {
  Material shared(Color::red());
  shared.name = "Obstacle";
  MeshRenderer* a = MakeBox(&shared);
  MeshRenderer* b = MakeBox(&shared);
  EXPECT_EQ(a->sharedMaterial(), &shared);

  Material* mine = a->material();
  EXPECT_NE(mine, &shared);
  EXPECT_EQ(a->material(), mine);  // made once
  EXPECT_EQ(mine->name, "Obstacle (Instance)");
  mine->color = Color::blue();
  mine->EnableKeyword("_EMISSION");
  EXPECT_EQ(shared.color, Color::red());
  EXPECT_FALSE(shared.emissionEnabled());
  EXPECT_EQ(b->sharedMaterial(), &shared);

  // Swapping in a shared material and back keeps every slot (the phone case's
  // silhouette and restore).
  GameObject* go = Make("Case");
  go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin(PrimitiveType::Cube);
  auto* r = go->AddComponent<MeshRenderer>();
  Material m1, m2, m3, black(Color::black());
  r->SetSharedMaterials({&m1, &m2, &m3});
  const std::vector<Ref<Material>> own = r->materials();
  ASSERT_EQ(own.size(), 3u);
  r->SetMaterials({&black, &black, &black});
  EXPECT_EQ(r->sharedMaterials()[2].get(), &black);
  r->SetMaterials(own);
  EXPECT_EQ(r->sharedMaterials(), own);
  Ref<Material> instance = own[0];
  Object::DestroyImmediate(go);
  EXPECT_EQ(instance, nullptr);  // instances go with their renderer
}

TEST_F(RendererTest, HeadlessFramesDrawNothingAndNeedNoDisplay) {
  Material m;
  MakeBox(&m);
  GameObject* cam = Make("Cam");
  cam->AddComponent<Camera>();
  StepFrames(3);
  auto* rs = &RenderSystem::Get();
  EXPECT_FALSE(rs->hasDevice());
  EXPECT_EQ(rs->stats().drawCalls, 0);
  EXPECT_EQ(rs->meshRenderers().size(), 1u);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(rs->ReadPixels(px, w, h));
}

TEST_F(RendererTest, BurstsAndRatesEmitAndParticlesDieOfAge) {
  GameObject* go = Make("Fx");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 1.0f;
  ps->rateOverTime = 30;
  ps->startLifetime = {0.5f, 0.5f};
  ps->bursts = {{0.0f, 20}};
  ps->maxParticles = 1000;
  ps->stopAction = ParticleStopAction::Destroy;
  Ref<GameObject> fx = go;
  StepSeconds(0.25f);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(ps->particleCount(), 20 + 30 * 0.25f, 2);
  StepSeconds(0.5f);  // the burst has died; the rate keeps about 0.5 s of particles
  EXPECT_NEAR(ps->particleCount(), 15, 2);
  StepSeconds(0.85f);
  EXPECT_EQ(fx, nullptr);  // finished, then destroyed by its stop action
}

TEST_F(RendererTest, MaxParticlesCapsTheStoreAndStopLetsParticlesRunOut) {
  auto* ps = MakeWith<ParticleSystem>("Fx");
  ps->maxParticles = 10;
  ps->rateOverTime = 1000;
  ps->startLifetime = {1, 1};
  StepFrames(10);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  StepSeconds(1.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  StepFrames(2);
  EXPECT_GT(ps->particleCount(), 0);
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RendererTest, TrailKeepsTheLastSecondsOfPath) {
  GameObject* go = Make("Phone");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 60; ++i) {
    go->transform()->SetPosition({0, 0, i * 0.5f});
    Step();
  }
  // Points one frame apart, the newest at the object: 0.5 s at 60 fps.
  EXPECT_NEAR(trail->positionCount(), 31, 1);
  EXPECT_EQ(trail->GetPosition(0), Vector3(0, 0, 59 * 0.5f));
  EXPECT_LE(trail->PointAge(trail->positionCount() - 1), 0.5f + 1e-4f);
  // Standing still, the trail shrinks away behind it.
  StepSeconds(0.6f);
  EXPECT_LE(trail->positionCount(), 2);
}

TEST_F(RendererTest, RoundedBoxKeepsItsSizeAndOutwardNormals) {
  Mesh* m = Mesh::CreateRoundedBox({2, 1, 0.5f}, 0.1f, 3);
  EXPECT_NEAR(m->bounds().size().x, 2, 1e-4f);
  EXPECT_NEAR(m->bounds().size().y, 1, 1e-4f);
  EXPECT_NEAR(m->bounds().size().z, 0.5f, 1e-4f);
  for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule}) {
    Mesh* p = t == PrimitiveType::Cube ? m : Mesh::Builtin(t);
    // Every triangle winds counter-clockwise around its outward normal.
    int inward = 0;
    for (size_t i = 0; i + 2 < p->indices.size(); i += 3) {
      const Vector3 a = p->vertices[p->indices[i]].position, b = p->vertices[p->indices[i + 1]].position,
                    c = p->vertices[p->indices[i + 2]].position;
      const Vector3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-9f) continue;
      if (glm::dot(n, (a + b + c) / 3.0f - p->bounds().center()) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << p->name;
  }
  delete m;
}

// Offscreen image: sky at the top, a red box in the middle, fog toward the horizon.
TEST_F(RendererTest, OffscreenImageShowsSkyBoxAndFog) {
  OffscreenContext ctx;
  {
    LogCapture quiet;
    if (!ctx.Create()) GTEST_SKIP() << "no surfaceless EGL here: " << ctx.error();
  }
  auto* rs = &RenderSystem::Get();
  ASSERT_TRUE(rs->AttachDevice(64, 128));
  ASSERT_TRUE(rs->SetOffscreenTarget(64, 128, 0));
  Material red(Color(0.9f, 0.1f, 0.1f));
  MakeBox(&red, {0, 0, 6}, {2, 2, 2});
  Material grey(Color(0.5f, 0.5f, 0.5f));
  MakeBox(&grey, {0, -1.5f, 300}, {400, 0.1f, 10});  // a far floor strip, deep in the fog
  GameObject* sun = Make("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  Camera* cam = MakeWith<Camera>("Cam");
  cam->farClipPlane = 500;
  Step();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(rs->ReadPixels(px, w, h));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 128);
  auto at = [&](int x, int y) {  // y from the top
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f);
  };
  const Color centre = at(32, 64), top = at(32, 2), farFloor = at(5, 67);
  EXPECT_GT(centre.r, 0.6f);
  EXPECT_LT(centre.g, 0.3f);
  EXPECT_GT(top.b, top.r);  // blue sky
  const Color fog = rs->settings.fogColor;
  EXPECT_NEAR(farFloor.r, fog.r, 0.05f);
  EXPECT_NEAR(farFloor.b, fog.b, 0.05f);
  EXPECT_GE(rs->stats().drawCalls, 2);
  engine->Shutdown();
  rs->DetachDevice();
}


// The sky is drawn only above the horizon and the clear gives the horizon colour
// below it: for a camera pitched and rolled every way, each pixel matches the
// gradient the sky would give for its view direction, with no seam along the cut.
TEST_F(RendererTest, TheSkyAboveTheHorizonAndItsColourBelowMatchTheGradientEverywhere) {
  OffscreenContext ctx;
  {
    LogCapture quiet;
    if (!ctx.Create()) GTEST_SKIP() << "no surfaceless EGL here: " << ctx.error();
  }
  auto* rs = &RenderSystem::Get();
  const int W = 48, H = 96;
  ASSERT_TRUE(rs->AttachDevice(W, H));
  ASSERT_TRUE(rs->SetOffscreenTarget(W, H, 0));
  Camera* cam = MakeWith<Camera>("Cam");
  const RenderSettings& look = rs->settings;
  struct Case {
    Vector3 euler;  // degrees
    const char* what;
  } cases[] = {{{0, 0, 0}, "level"},        {{20, 0, 0}, "looking down a little"},
               {{-25, 40, 0}, "looking up"}, {{10, 0, 35}, "rolled"},
               {{89, 0, 0}, "straight down: no sky"}, {{-89, 0, 0}, "straight up: all sky"},
               {{5, 0, 170}, "upside down"}};
  for (const Case& c : cases) {
    cam->transform()->SetEulerAngles(c.euler);
    Step();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(rs->ReadPixels(px, w, h));
    const Transform* t = cam->transform();
    const float ty = std::tan(0.5f * cam->fieldOfView * Mathf::Deg2Rad), tx = ty * cam->aspect();
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const float nx = (x + 0.5f) / W * 2 - 1, ny = 1 - (y + 0.5f) / H * 2;  // y of the picture runs down
        const Vector3 dir = t->forward() + t->right() * (tx * nx) + t->up() * (ty * ny);
        const float k = std::sqrt(Mathf::Clamp01(dir.y / glm::length(dir)));
        const Color want = Color::Lerp(look.fogColor, look.skyTopColor, k);
        const uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
        const float d = std::max({std::abs(p[0] / 255.f - want.r), std::abs(p[1] / 255.f - want.g),
                                  std::abs(p[2] / 255.f - want.b)});
        wrong += d > 3.0f / 255.0f;
      }
    EXPECT_EQ(wrong, 0) << c.what;
  }
  engine->Shutdown();
  rs->DetachDevice();
}

// A material without a picture draws with the build that reads no texture: it must
// look exactly as the same colour under a white picture, and a picture still shows.
TEST_F(RendererTest, PlainAndPicturedMaterialsOfOneColourLookTheSame) {
  OffscreenContext ctx;
  {
    LogCapture quiet;
    if (!ctx.Create()) GTEST_SKIP() << "no surfaceless EGL here: " << ctx.error();
  }
  auto* rs = &RenderSystem::Get();
  ASSERT_TRUE(rs->AttachDevice(64, 32));
  ASSERT_TRUE(rs->SetOffscreenTarget(64, 32, 0));
  Texture2D white(4, 4, Color::white()), red(4, 4, Color(1, 0, 0, 1));
  Material plain(Color(0.2f, 0.7f, 0.4f)), pictured(Color(0.2f, 0.7f, 0.4f)), tinted(Color::white());
  pictured.mainTexture = &white;
  tinted.mainTexture = &red;
  MeshRenderer* box = MakeBox(&plain, {0.3f, 0.2f, 5}, {1.6f, 1.6f, 1.6f});
  box->transform()->SetEulerAngles({25, 35, 0});
  GameObject* sun = Make("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  MakeWith<Camera>("Cam");
  auto frame = [&](Material* m) {
    box->SetSharedMaterial(m);
    Step();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(rs->ReadPixels(px, w, h));
    return px;
  };
  const std::vector<uint8_t> a = frame(&plain), b = frame(&pictured), c = frame(&tinted);
  ASSERT_EQ(a.size(), b.size());
  int differ = 0, boxPixels = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    for (int k = 0; k < 3; ++k) differ += std::abs(int(a[i + k]) - int(b[i + k])) > 1;
    boxPixels += a[i] != c[i];  // the red picture shows where the box is
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(boxPixels, 60);
  const size_t mid = (static_cast<size_t>(16) * 64 + 34) * 4;
  EXPECT_GT(c[mid], 100);
  EXPECT_LT(c[mid + 1], 40);
  engine->Shutdown();
  rs->DetachDevice();
}

}  // namespace

namespace {

// The authored test scene: materials and meshes by resource path, headless.
TEST_F(RendererTest, AuthoredSceneLoadsMeshesAndMaterialsByPath) {
  ASSERT_TRUE(SceneManager::LoadScene("RenderTest"));
  auto* rs = &RenderSystem::Get();
  EXPECT_EQ(rs->meshRenderers().size(), 99u);
  ASSERT_NE(Camera::main(), nullptr);
  GameObject* screen = GameObject::Find("Screen");
  ASSERT_NE(screen, nullptr);
  Material* m = screen->GetComponent<MeshRenderer>()->sharedMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->emissionEnabled());
  EXPECT_EQ(m, Resources::Load<Material>("Materials/RenderTest/Screen"));  // shared, cached
  Mesh* rounded = Resources::Load<Mesh>("Meshes/RoundedBox");
  ASSERT_NE(rounded, nullptr);
  EXPECT_NEAR(rounded->bounds().size().y, 1.0f, 1e-4f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  StepFrames(2);
}

}  // namespace

namespace {

// A one-triangle glTF model, with a node that moves it up by 2: mirrored into the
// engine's left-handed world with its winding kept outward.
TEST(RenderAssets, GltfModelLoadsAsAMeshAndBrokenFilesGiveNone) {
  LogCapture log;
  const auto dir = std::filesystem::temp_directory_path() / ("pr_gltf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Resources/Models");
  std::ofstream(dir / "Resources/Models/Tri.gltf") << R"({
    "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"mesh": 0, "translation": [0, 2, 0]}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
    "buffers": [{"byteLength": 80, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIAAAA="}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                  {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
                  {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
  std::ofstream(dir / "Resources/Models/Broken.gltf") << "{ not json";
  const std::string before = Resources::AssetsRoot();
  Resources::SetAssetsRoot(dir.string());
  {
    Engine e;
    Mesh* m = Resources::Load<Mesh>("Models/Tri");
    if (!m && log.Contains("not built in")) GTEST_SKIP() << "built without tinygltf";
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->vertices.size(), 3u);
    ASSERT_EQ(m->indices.size(), 3u);
    EXPECT_EQ(m->vertices[1].position, Vector3(-1, 2, 0));
    EXPECT_EQ(m->bounds().min, Vector3(-1, 2, 0));
    const Vector3 a = m->vertices[m->indices[0]].position, b = m->vertices[m->indices[1]].position,
                  c = m->vertices[m->indices[2]].position;
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m->vertices[0].normal), 0.0f);
    EXPECT_EQ(Resources::Load<Mesh>("Models/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.gltf"));
  }
  Resources::UnloadAll();
  Resources::SetAssetsRoot(before);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(RendererTest, BlobShadowFindsTheGroundBelowButNotItsOwnBody) {
  Material m;
  MakeBox(&m, {0, -0.25f, 0}, {7, 0.5f, 40});  // road, top at y = 0
  MakeBox(&m, {0, 1.0f, 5}, {2, 2, 2});        // a crate, top at y = 2
  GameObject* phone = Make("Phone");
  phone->transform()->SetPosition({0, 0.8f, 0});
  MeshRenderer* body = MakeBox(&m, {}, {1, 0.1f, 1});  // lying flat: its top is just above the pivot
  body->transform()->SetParent(phone->transform(), false);
  auto* rs = &RenderSystem::Get();
  float h = -1;
  ASSERT_TRUE(rs->GroundHeightBelow(phone->transform()->position(), phone->transform(), h));
  EXPECT_NEAR(h, 0.0f, 1e-4f);
  // Above the crate it is the crate's top; beside the road there is nothing.
  ASSERT_TRUE(rs->GroundHeightBelow({0, 3, 5}, phone->transform(), h));
  EXPECT_NEAR(h, 2.0f, 1e-4f);
  EXPECT_FALSE(rs->GroundHeightBelow({10, 3, 5}, phone->transform(), h));
  // Without excluding itself the phone would stand on its own body.
  ASSERT_TRUE(rs->GroundHeightBelow({0, 0.8f, 0}, nullptr, h));
  EXPECT_NEAR(h, 0.85f, 1e-4f);
}

// A level of a few hundred objects is a handful of instanced draws, and see-through
// objects are drawn after every opaque one.
TEST_F(RendererTest, HundredsOfObjectsBatchIntoAFewDrawCalls) {
  OffscreenContext ctx;
  {
    LogCapture quiet;
    if (!ctx.Create()) GTEST_SKIP() << "no surfaceless EGL here: " << ctx.error();
  }
  auto* rs = &RenderSystem::Get();
  ASSERT_TRUE(rs->AttachDevice(32, 64));
  ASSERT_TRUE(rs->SetOffscreenTarget(32, 64, 0));
  std::vector<std::unique_ptr<Material>> mats;
  for (int i = 0; i < 6; ++i) mats.push_back(std::make_unique<Material>(Color(0.1f * i, 0.5f, 0.5f)));
  Material glass(Color(1, 1, 1, 0.5f));
  const PrimitiveType shapes[3] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder};
  for (int i = 0; i < 300; ++i) {
    MeshRenderer* r = MakeBox(mats[static_cast<size_t>(i % 6)].get(), {static_cast<float>(i % 5) - 2, 0, 5.0f + i * 0.5f});
    r->GetComponent<MeshFilter>()->mesh = Mesh::Builtin(shapes[i % 3]);
  }
  for (int i = 0; i < 4; ++i) MakeBox(&glass, {0, 0, 8.0f + i});
  Camera* cam = MakeWith<Camera>("Cam");
  cam->farClipPlane = 400;
  Step();
  EXPECT_EQ(rs->stats().instances, 304);
  // Sky + one batch per shape + the see-through run.
  EXPECT_LE(rs->stats().drawCalls, 6);
  engine->Shutdown();
  rs->DetachDevice();
}

}  // namespace

namespace {

// World-space particles stay where they were emitted when the emitter moves on;
// local ones travel with it. Play and Stop reach the systems below by default.
TEST_F(RendererTest, SimulationSpaceAndChildSystems) {
  auto make = [&](ParticleSimulationSpace space, Transform* parent) {
    GameObject* go = Make("Fx", parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->simulationSpace = space;
    ps->rateOverTime = 0;
    ps->startSpeed = {0, 0};
    ps->startLifetime = {5, 5};
    ps->shape = ParticleShape::Point;
    return ps;
  };
  ParticleSystem* world = make(ParticleSimulationSpace::World, nullptr);
  ParticleSystem* local = make(ParticleSimulationSpace::Local, world->transform());
  world->Stop();  // both were playing since Awake
  EXPECT_FALSE(local->isPlaying());
  world->Emit(1);
  local->Emit(1);
  world->transform()->SetPosition({0, 0, 10});
  Step();
  EXPECT_EQ(world->particles()[0].position, Vector3(0, 0, 0));
  EXPECT_EQ(local->particles()[0].position, Vector3(0, 0, 0));  // local: rides at the emitter's (0, 0, 10)

  world->Play();
  EXPECT_TRUE(local->isPlaying());
  world->Stop();
  EXPECT_FALSE(local->isEmitting());
  EXPECT_EQ(local->particleCount(), 1);  // stopping lets particles live out their time
}

}  // namespace
