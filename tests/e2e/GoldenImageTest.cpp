// Reference pictures of the game at phone size, small to keep the repository light:
// the home menu, level 1 at a fixed frame of a run steered by the autopilot, and the
// win menu's road. Each is rendered offscreen by `phonerun-tool screenshot` (a fresh
// store, a seeded random generator) and compared with its reference, pixel by pixel
// within a tolerance. A mismatch leaves the picture it got and a difference picture in
// golden-out/ beside the test's output and names them. `make golden` writes the
// references again (PHONERUN_GOLDEN_UPDATE=1) after a change meant to be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "engine/render/Texture2D.h"

namespace {

constexpr int WIDTH = 270, HEIGHT = 585;  // pixels: a phone's shape at a quarter of its size
constexpr int PIXEL_THRESHOLD = 16;       // of 255, in any channel: a pixel that moved more differs
constexpr double SHARE_ALLOWED = 0.005;   // of the picture's pixels that may differ

struct Shot {
  const char* name;
  std::vector<std::string> args;  // for `phonerun-tool screenshot`, besides size and output
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

bool ReadPicture(const std::string& path, engine::Texture2D& out, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot be read";
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return out.LoadImage(bytes.data(), bytes.size(), why);
}

// Writes a picture held bottom row first, as the textures hold them.
bool WritePicture(const std::string& path, const std::vector<uint8_t>& bottomUp, int w, int h) {
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(h - 1 - y)), row,
                topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  return engine::WritePng(path, topDown.data(), w, h);
}

class GoldenImage : public ::testing::TestWithParam<Shot> {};

TEST_P(GoldenImage, MatchesItsReference) {
  const Shot& shot = GetParam();
  namespace fs = std::filesystem;
  const fs::path outDir = fs::absolute("golden-out");
  fs::create_directories(outDir);
  const std::string actualPath = (outDir / (std::string(shot.name) + ".actual.png")).string();
  const std::string diffPath = (outDir / (std::string(shot.name) + ".diff.png")).string();
  const std::string referencePath = std::string(PHONERUN_TEST_DATA_DIR) + "/golden/" + shot.name + ".png";
  fs::remove(diffPath);

  std::vector<std::string> args = {"screenshot", "--size", std::to_string(WIDTH) + "x" + std::to_string(HEIGHT), "--out",
                                   actualPath};
  args.insert(args.end(), shot.args.begin(), shot.args.end());
  const auto run = phonerun_test::RunProgram("phonerun-tool", args, {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(run.status, 0) << run.err;

  if (const char* update = std::getenv("PHONERUN_GOLDEN_UPDATE"); update && std::string(update) == "1") {
    fs::copy_file(actualPath, referencePath, fs::copy_options::overwrite_existing);
    std::printf("golden: wrote %s\n", referencePath.c_str());
    return;
  }

  engine::Texture2D actual, reference;
  std::string why;
  ASSERT_TRUE(ReadPicture(actualPath, actual, &why)) << actualPath << ": " << why;
  ASSERT_TRUE(ReadPicture(referencePath, reference, &why))
      << referencePath << ": " << why << " (make golden writes the references)";
  ASSERT_EQ(actual.width, reference.width) << "picture " << actualPath;
  ASSERT_EQ(actual.height, reference.height) << "picture " << actualPath;

  // The difference picture: the reference dimmed, each differing pixel red by how far it moved.
  std::vector<uint8_t> diff(reference.pixels.size());
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i + 3 < reference.pixels.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int(actual.pixels[i + c]) - int(reference.pixels[i + c])));
    worst = std::max(worst, d);
    const bool differs = d > PIXEL_THRESHOLD;
    differing += differs;
    const auto grey = static_cast<uint8_t>((reference.pixels[i] + reference.pixels[i + 1] + reference.pixels[i + 2]) / 9);
    diff[i] = differs ? static_cast<uint8_t>(std::max(128, d)) : grey;
    diff[i + 1] = differs ? 0 : grey;
    diff[i + 2] = differs ? 0 : grey;
    diff[i + 3] = 255;
  }
  const double share = static_cast<double>(differing) / static_cast<double>(reference.width * reference.height);
  if (share > SHARE_ALLOWED) {
    WritePicture(diffPath, diff, reference.width, reference.height);
    ADD_FAILURE() << shot.name << ": " << differing << " pixels (" << share * 100.0 << "%, allowed "
                  << SHARE_ALLOWED * 100.0 << "%) differ by more than " << PIXEL_THRESHOLD << " (worst " << worst
                  << ")\n  got:        " << actualPath << "\n  difference: " << diffPath
                  << "\n  reference:  " << referencePath;
  } else {
    fs::remove(actualPath);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GoldenImage,
    ::testing::Values(Shot{"home", {"--scene", "Game", "--frames", "30"}},
                      Shot{"level1-run", {"--scene", "Game", "--autostart", "--autopilot", "--frames", "300"}},
                      Shot{"win-road", {"--scene", "Game", "--state", "Win", "--open", "road", "--frames", "90"}}),
    [](const auto& info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), '-', '_');
      return n;
    });

}  // namespace
