/*
 * Builds clips from WAVE bytes. A file is read up to a size limit, its chunks are walked to find
 * the format and the samples, and the samples are then copied out into a clip that shares nothing
 * with the input. The walk checks the format tag as it goes, but judges sample width, channels and
 * rate only afterwards, so the two needed chunks may come in either order. Each rejection here
 * goes through one helper that logs a line and hands back null. A static initialiser registers the
 * loader for ".wav" resources.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/resources/BoundedReader.h"
#include "engine/resources/Resources.h"

namespace engine {

PR_REGISTER(AudioClip)

namespace {

constexpr int kMaxFrequency = 192000;
constexpr int kMaxWavChunks = 64;

// Little-endian whatever the host's byte order or the alignment of p. Each char passes through
// uint8_t first, because a negative one would spread its sign over the high bits: bytes 34 F2 must
// give 0xF234.
uint16_t ReadU16(const char* p) {
  return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}
uint32_t ReadU32(const char* p) {
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
}

std::unique_ptr<AudioClip> Fail(std::string_view what, std::string_view reason) {
  Debug::LogError("[Audio] cannot load sound " + std::string(what) + ": " + std::string(reason));
  return nullptr;
}

// The directory is cut off before the dot is sought, so "a.b/pop" gives "pop" and
// "Sounds/UIPop.wav" gives "UIPop".
std::string StemOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// Clips under Resources/ load by path: Resources::Load<AudioClip>("Sounds/Effects/UIPop").
const bool g_wavLoader = [] {
  // Runs as a side effect of initialising g_wavLoader.
  Resources::RegisterLoader(AudioClip::StaticType(), {".wav"},
                            [](const std::string& full, std::string_view) -> std::unique_ptr<Object> {
                              return AudioClip::LoadWav(full);
                            });
  return true;
}();

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Create(std::string_view name, int channels, int frequency,
                                             std::vector<int16_t> interleaved) {
  if (channels != 1 && channels != 2) return Fail(name, "only mono and stereo sounds are supported");
  if (frequency <= 0 || frequency > kMaxFrequency) return Fail(name, "sample rate out of range");
  // With two channels the remainder can only be 1, so dropping one value is enough: 5 values
  // become 4, or two whole frames.
  if (interleaved.size() % static_cast<size_t>(channels) != 0) interleaved.pop_back();  // half a stereo frame
  auto clip = std::make_unique<AudioClip>();
  clip->name = std::string(name);
  clip->_channels = channels;
  clip->_frequency = frequency;
  clip->_data = std::move(interleaved);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::ParseWav(std::string_view bytes, std::string_view what, std::string_view name) {
  const char* b = bytes.data();
  const size_t n = bytes.size();
  if (n > kMaxWavBytes) return Fail(what, "the sound is " + std::to_string(n) + " bytes, over the limit of " + std::to_string(kMaxWavBytes));
  // The length test comes first so that both compares stay inside the buffer. The size stored in
  // bytes 4 to 7 is not used; the walk is bounded by n.
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return Fail(what, "not a RIFF/WAVE file");

  bool haveFormat = false;
  int channels = 0, frequency = 0, bits = 0;
  const char* pcm = nullptr;
  size_t pcmBytes = 0;
  bool truncated = false;

  // Chunks follow one another, each padded to an even size; unknown ones (LIST,
  // fact, cue) are skipped.
  size_t at = 12;
  int chunks = 0;
  // A full chunk header must remain, which also keeps body <= n and the subtraction for avail from
  // wrapping.
  while (at + 8 <= n) {
    // Sound files carry a handful of chunks; thousands of tiny ones are not a sound.
    if (++chunks > kMaxWavChunks) return Fail(what, "more than " + std::to_string(kMaxWavChunks) + " chunks");
    const char* id = b + at;
    const uint32_t size = ReadU32(b + at + 4);
    const size_t body = at + 8;
    const size_t avail = n - body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (haveFormat) return Fail(what, "two format chunks");
      if (size < 16 || avail < 16) return Fail(what, "format chunk too short");
      uint16_t tag = ReadU16(b + body);
      channels = ReadU16(b + body + 2);
      // A rate too big for int turns negative here and is refused by the range check after the
      // walk.
      frequency = static_cast<int>(ReadU32(b + body + 4));
      bits = ReadU16(b + body + 14);
      // The real format code is the first two bytes of the GUID. If the chunk is too short to hold
      // one, the tag stays 0xFFFE and is refused below.
      if (tag == 0xFFFE && size >= 40 && avail >= 40) tag = ReadU16(b + body + 24);  // extensible: sub-format GUID
      if (tag != 1) return Fail(what, "not PCM (format tag " + std::to_string(tag) + ")");
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (pcm) return Fail(what, "two data chunks");
      // The pointer doubles as the "found" flag, so an empty data chunk still counts and yields a
      // clip with no samples.
      pcm = b + body;
      pcmBytes = size;
      if (pcmBytes > avail) {
        pcmBytes = avail;
        truncated = true;
      }
    }
    // Header, body and pad byte: a size of 5 steps 8 + 5 + 1 = 14 bytes.
    const size_t step = 8 + static_cast<size_t>(size) + (size & 1u);
    // A chunk running past the end stops the walk without an error, so a cut-off data chunk can
    // still be played.
    if (step > n - at) break;
    at += step;
  }
  if (!haveFormat) return Fail(what, "no format chunk");
  if (!pcm) return Fail(what, "no data chunk");
  if (bits != 16) return Fail(what, std::to_string(bits) + "-bit samples (16-bit PCM expected)");
  if (channels != 1 && channels != 2) return Fail(what, std::to_string(channels) + " channels (mono or stereo expected)");
  if (frequency <= 0 || frequency > kMaxFrequency) return Fail(what, "sample rate out of range");
  if (truncated) Debug::LogWarning("[Audio] sound " + std::string(what) + " is truncated; playing what is there");

  const size_t frameBytes = static_cast<size_t>(channels) * 2;
  // Rounds down to whole frames: 10 bytes of stereo make 2 frames, and the last 2 bytes are left
  // out.
  const size_t frames = pcmBytes / frameBytes;
  std::vector<int16_t> data(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int16_t>(ReadU16(pcm + 2 * i));
  return Create(name, channels, frequency, std::move(data));
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  std::string bytes, why;
  if (!ReadFileBounded(path, bytes, kMaxWavBytes, &why)) return Fail(path, why);
  return ParseWav(bytes, path, StemOf(path));
}

}  // namespace engine
