// Sound files: any bytes as a WAVE file.
#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  auto clip = engine::AudioClip::ParseWav(phonerun_fuzz::AsText(data, size), "fuzz.wav", "Fuzz");
  if (clip && clip->samples() > 0) (void)clip->data()[clip->data().size() - 1];
  return 0;
}
