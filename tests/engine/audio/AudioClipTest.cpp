/*
 * Builds WAV files byte by byte in memory and checks what the clip parser makes of them. A format
 * description goes through the builder to become a string of bytes, which the parser turns into a
 * clip or refuses with a null result and one error line. The log is cleared before each table
 * case, so its checks concern that case alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AudioFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

// WAV fields are little-endian, so the low byte goes first whatever the host's order: 0x0102 is
// written as 02 01.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// The defaults describe a valid mono 16-bit file, so a case names just what it changes. Designated
// initialisers must follow declaration order, so reordering these fields breaks the cases.
struct WavFormat {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int frames = 100;
  bool extensible = false;
  bool listChunkFirst = false;  // an odd-sized chunk before the format
  bool withData = true;
  int cutBytes = 0;             // bytes missing from the end of the file
};

std::string MakeWav(const WavFormat& w) {
  std::string body = "WAVE";
  if (w.listChunkFirst) {
    body += "LIST";
    // The size says 3 although 4 bytes follow: RIFF pads chunks to an even length without counting
    // the pad. A reader that skips only 3 would miss the format chunk by one byte.
    Put32(body, 3);
    body += "abc";
    body += '\0';  // pad to even
  }
  body += "fmt ";
  // 40 is the basic 16 bytes, a 2-byte extension size and the 22 bytes of extension.
  Put32(body, w.extensible ? 40 : 16);
  Put16(body, w.extensible ? 0xFFFE : w.tag);
  Put16(body, w.channels);
  Put32(body, w.rate);
  Put32(body, w.rate * w.channels * w.bits / 8);
  Put16(body, static_cast<uint16_t>(w.channels * w.bits / 8));
  Put16(body, w.bits);
  if (w.extensible) {
    Put16(body, 22);
    Put16(body, w.bits);
    Put32(body, 0);
    Put16(body, w.tag);  // the sub-format GUID begins with the format tag
    body += std::string(14, '\x01');
  }
  if (w.withData) {
    body += "data";
    const uint32_t n = static_cast<uint32_t>(w.frames * w.channels * w.bits / 8);
    Put32(body, n);
    // Sample i holds i * 7, so the loading test can expect 7 at index 1.
    for (uint32_t i = 0; i < n / 2; ++i) Put16(body, static_cast<uint16_t>(i * 7));
  }
  std::string file = "RIFF";
  // The RIFF size leaves out the 8 bytes of the tag and of the size itself.
  Put32(file, static_cast<uint32_t>(body.size()));
  file += body;
  // Cut last, so the sizes in the headers still promise the full length.
  file.resize(file.size() - static_cast<size_t>(w.cutBytes));
  return file;
}

// A header, then `n` empty chunks that are not a sound's.
std::string ManyChunks(int n) {
  std::string file = "RIFF";
  Put32(file, 0);
  file += "WAVE";
  for (int i = 0; i < n; ++i) {
    file += "junk";
    Put32(file, 0);
  }
  return file;
}

TEST_F(AudioTest, WavFilesThatLoad) {
  struct Case {
    const char* what;
    WavFormat format;
    int channels, frames;
  };
  const Case cases[] = {
      {"mono", {}, 1, 100},
      {"stereo 44.1 kHz", {.channels = 2, .rate = 44100, .frames = 441}, 2, 441},
      {"extensible PCM", {.extensible = true}, 1, 100},
      {"odd chunk before fmt", {.listChunkFirst = true}, 1, 100},
  };
  for (const Case& c : cases) {
    log.Clear();
    auto clip = AudioClip::ParseWav(MakeWav(c.format), c.what, "Clip");
    ASSERT_TRUE(clip) << c.what;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->samples(), c.frames) << c.what;
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.format.rate)) << c.what;
    EXPECT_EQ(clip->data()[1], 7) << c.what;
    EXPECT_TRUE(log.entries().empty()) << c.what;
  }
  auto clip = AudioClip::ParseWav(MakeWav({.rate = 10000, .frames = 2500}), "quarter", "Clip");
  EXPECT_FLOAT_EQ(clip->length(), 0.25f);
}

TEST_F(AudioTest, WavFilesThatDoNotLoadSayWhy) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // The reason is the text the error line must contain. The cut at 24 bytes leaves the 12-byte
  // file header, the 8-byte chunk header and 4 of the 16 format bytes. The oversized file is 4
  // bytes over the limit, its tag being added to a full limit of zeros.
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE"},
      {"text", "hello, this is not a sound file", "not a RIFF/WAVE"},
      {"8-bit", MakeWav({.bits = 8}), "8-bit"},
      {"float", MakeWav({.tag = 3, .bits = 32}), "not PCM"},
      {"extensible float", MakeWav({.tag = 3, .bits = 32, .extensible = true}), "not PCM"},
      {"5.1", MakeWav({.channels = 6}), "6 channels"},
      {"no data", MakeWav({.withData = false}), "no data chunk"},
      {"zero rate", MakeWav({.rate = 0}), "sample rate"},
      {"cut inside fmt", MakeWav({}).substr(0, 24), "format chunk too short"},
      {"thousands of chunks", ManyChunks(5000), "more than 64 chunks"},
      {"two data chunks", MakeWav({}) + "data" + std::string(4, '\0'), "two data chunks"},
      {"over the size limit", "RIFF" + std::string(AudioClip::kMaxWavBytes, '\0'), "over the limit"},
  };
  for (const Case& c : cases) {
    log.Clear();
    EXPECT_FALSE(AudioClip::ParseWav(c.bytes, c.what, "Clip")) << c.what;
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.what;
    EXPECT_NE(log.entries()[0].message.find(c.what), std::string::npos) << "the line names the file";
    EXPECT_NE(log.entries()[0].message.find(c.reason), std::string::npos) << log.entries()[0].message;
  }
}

TEST_F(AudioTest, TruncatedWavPlaysWhatIsThere) {
  auto clip = AudioClip::ParseWav(MakeWav({.frames = 100, .cutBytes = 41}), "cut.wav", "Cut");
  ASSERT_TRUE(clip);
  // 100 samples take 200 bytes; with 41 gone, 159 remain, which is 79 whole samples and one odd
  // byte.
  EXPECT_EQ(clip->samples(), 79);  // the half sample at the cut is dropped
  EXPECT_EQ(log.CountContaining("truncated"), 1u);
  EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/Sounds/Nope.wav"));
  EXPECT_EQ(log.CountContaining("Nope.wav"), 1u);
}

}  // namespace
}  // namespace phonerun_test
