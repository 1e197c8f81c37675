// Broken and hostile render assets: mesh files, pictures and glTF models. Each is
// refused with one line saying why, cheaply, before anything large is allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "EngineFixture.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers have to check the
// size where it matters.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites four bytes in place, highest first, so `s` must already reach at + 3. 100000 is
// 0x000186A0 and is written as 00 01 86 A0.
void PutBigEndian32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// Turns each three bytes into four characters and pads a shorter tail with '='. The loop tests i +
// 2 < size rather than i < size - 2, which would wrap for an empty input. The default 36 bytes of
// positions become 48 characters without padding.
std::string Base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte of 0xFF would otherwise widen to -1
    // and set all the bits above its own.
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
  }
  if (i < bytes.size()) {
    // One leftover byte gives two characters and "==", two give three characters and "=". The
    // missing bytes count as zero bits.
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Copies the raw bytes of each float in the machine's own order; on a little-endian machine that
// is the order glTF buffers use.
std::string Floats(std::initializer_list<float> values) {
  std::string out;
  for (float f : values) out.append(reinterpret_cast<const char*>(&f), 4);
  return out;
}

// The defaults describe a valid triangle, so a case overrides just the field it breaks. The
// numbers are strings pasted into the JSON as they stand, which lets a case hold any value without
// passing through a C++ integer type.
struct ModelSpec {
  std::string positions = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  std::string bufferUri{};  // instead of the embedded positions
  std::string count = "3";
  std::string accessorOffset = "0";
  std::string positionAccessor = "0";
  std::string nodes = R"([{"mesh": 0}])";
};

// One triangle, its positions embedded in the file.
std::string Model(const ModelSpec& m) {
  // An outside uri replaces the embedded data, but byteLength still comes from `positions`, so the
  // rest of the model stays consistent.
  const std::string uri = m.bufferUri.empty() ? "data:application/octet-stream;base64," + Base64(m.positions) : m.bufferUri;
  return R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": )" + std::to_string(m.positions.size()) +
         R"(, "uri": ")" + uri + R"("}], "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": )" +
         std::to_string(m.positions.size()) + R"(}], "accessors": [{"bufferView": 0, "byteOffset": )" + m.accessorOffset +
         R"(, "componentType": 5126, "count": )" + m.count +
         R"(, "type": "VEC3"}], "meshes": [{"primitives": [{"attributes": {"POSITION": )" + m.positionAccessor +
         R"(}}]}], "nodes": )" + m.nodes + R"(, "scenes": [{"nodes": [0]}], "scene": 0})";
}

class HostileAssets : public phonerun_test::EngineTest {};

TEST_F(HostileAssets, MeshFilesWithValuesOutOfRangeAreRefused) {
  const struct {
    const char* what;
    const char* text;
    const char* reason;
  } cases[] = {
      {"primitive past the seven", R"({"primitive": 99})", "/primitive: enum value 99 is outside 0..6"},
      {"negative primitive", R"({"primitive": -1})", "/primitive"},
      {"unknown primitive name", R"({"primitive": "Torus"})", "unknown enum value \"Torus\""},
      {"segments", R"({"primitive": "Sphere", "segments": 1000000000})", "/segments: expected 1 to 32"},
      {"negative size", R"({"size": [1, -1, 1]})", "/size"},
      {"size past a float", R"({"size": [1, 1e39, 1]})", "/size/1"},
  };
  for (const auto& c : cases) {
    // Clears what the previous case logged, so the count of one belongs to this case alone.
    log.Clear();
    EXPECT_EQ(ParseMeshFile(c.text, c.what), nullptr) << c.what;
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.what;
    EXPECT_NE(log.entries()[0].message.find(c.reason), std::string::npos) << log.entries()[0].message;
  }
  // A valid file must still load, or a parser that refuses everything would pass the cases above.
  auto mesh = ParseMeshFile(R"({"primitive": "RoundedBox", "size": [1, 2, 1], "radius": 0.1})", "good");
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mesh->vertices.empty());
}

TEST_F(HostileAssets, OnlyPngPicturesOfBoundedSizeAreDecoded) {
  const std::string png = ReadBytes(std::string(PHONERUN_ASSETS_DIR) + "/Resources/Sprites/UI/Pill.png");
  // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13 and
  // checksum 4. The size patches below write at 16 to 23 and need them present.
  ASSERT_GT(png.size(), 33u);
  std::string huge = png;
  // The chunk's checksum is not updated, yet the expected reason is the size. At four bytes a
  // pixel this picture would take 40 GB.
  PutBigEndian32(huge, 16, 100000);  // IHDR width
  PutBigEndian32(huge, 20, 100000);
  std::string zero = png;
  PutBigEndian32(zero, 16, 0);
  const std::string data = PHONERUN_TEST_DATA_DIR;
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a TGA header named .png", ReadBytes(data + "/pictures/Targa.png"), "not a PNG picture"},
      {"25 bytes of JPEG", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9\x00\x00", 25),
       "not a PNG picture"},
      {"PNG signature only", png.substr(0, 25), "not a PNG picture"},
      {"100000 x 100000", huge, "100000 x 100000 pixels"},
      {"zero wide", zero, "0 x 64 pixels"},
      {"rows that inflate far past the header's size", ReadBytes(data + "/pictures/Inflates.png"), "larger than its size"},
      {"cut short", png.substr(0, png.size() / 2), "past the end"},
  };
  for (const auto& c : cases) {
    Texture2D t;
    std::string why;
    EXPECT_FALSE(t.LoadImage(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(t.width, 0) << c.what << ": a refused picture leaves the texture as it was";
  }
  Texture2D t;
  ASSERT_TRUE(t.LoadImage(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
  EXPECT_EQ(t.width, 128);
  EXPECT_EQ(t.height, 64);

  // Deferred, the header and chunks are checked at once and the rows when first
  // read: the same pixels, or for rows that do not inflate right, one line and
  // clear pixels of the picture's size.
  for (const auto& c : cases) {
    // Its header and chunks are in order and only inflating the rows shows the fault, so a
    // deferred load accepts it; it is tested on its own below. The string_view makes this compare
    // text, not pointers.
    if (std::string_view(c.reason) == "larger than its size") continue;
    Texture2D d;
    EXPECT_FALSE(d.LoadImageDeferred(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size())) << c.what;
  }
  Texture2D lazy;
  ASSERT_TRUE(lazy.LoadImageDeferred(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
  EXPECT_EQ(lazy.width, 128);
  EXPECT_FALSE(lazy.decoded());
  // Reading a pixel has to decode the rows by itself, which is why it comes before the explicit
  // EnsurePixels.
  EXPECT_EQ(lazy.GetPixel(64, 32).a, t.GetPixel(64, 32).a);
  lazy.EnsurePixels();
  EXPECT_EQ(lazy.pixels, t.pixels);
  const std::string inflates = ReadBytes(data + "/pictures/Inflates.png");
  Texture2D bomb;
  // The name is set before decoding because the logged line is expected to contain it.
  bomb.name = "Inflates";
  ASSERT_TRUE(bomb.LoadImageDeferred(reinterpret_cast<const uint8_t*>(inflates.data()), inflates.size()));
  {
    LogCapture said;
    bomb.EnsurePixels();
    EXPECT_EQ(said.CountContaining("cannot decode picture Inflates"), 1u);
  }
  EXPECT_EQ(bomb.pixels.size(), static_cast<size_t>(bomb.width) * bomb.height * 4);
  EXPECT_EQ(bomb.GetPixel(0, 0).a, 0.0f);
}

#if PHONERUN_HAVE_TINYGLTF
TEST_F(HostileAssets, ModelsAreReadWithinTheirBuffersAndTheirFolder) {
  // JSON has no way to write NaN, so it goes in as raw float bytes inside the buffer.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The offset 18446744073709551600 is 2^64 - 16: adding the triangle's 36 bytes in 64 bits wraps
  // to 20, which would seem to fit the 36-byte buffer. A billion vertices of 12 bytes would need
  // 12 GB from that same buffer.
  const struct {
    const char* what;
    ModelSpec spec;
    const char* reason;
  } cases[] = {
      {"a billion vertices", {.count = "1000000000"}, ""},
      {"an offset that wraps", {.accessorOffset = "18446744073709551600"}, ""},
      {"a missing accessor", {.positionAccessor = "7"}, ""},
      {"a node with two parents", {.nodes = R"([{"children": [1, 1]}, {"mesh": 0}])"}, "bad node tree"},
      {"a node cycle", {.nodes = R"([{"children": [1]}, {"children": [0]}])"}, "bad node tree"},
      {"a vertex at no place", {.positions = Floats({0, 0, 0, nan, 0, 0, 0, 1, 0})}, "unreadable positions"},
      {"a buffer outside its folder", {.bufferUri = "../../../../etc/passwd"}, ""},
  };
  for (const auto& c : cases) {
    Mesh mesh;
    std::string error;
    EXPECT_FALSE(LoadGltfMeshFromMemory(Model(c.spec), false, mesh, error, PHONERUN_TEST_DATA_DIR)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // An empty reason is found in any text, so for those cases the check that `error` is not empty
    // carries the test.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_LT(error.size(), 240u) << c.what;
  }
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(LoadGltfMeshFromMemory(Model({}), false, mesh, error)) << error;
  EXPECT_EQ(mesh.vertices.size(), 3u);
  // The model has no index accessor, so the loader itself has to supply the three indices.
  EXPECT_EQ(mesh.indices.size(), 3u);
}
#endif

}  // namespace
