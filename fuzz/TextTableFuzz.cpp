// Fuzz target of the localisation tables' reader: any bytes give a table or a
// refusal with a log line, never a crash, a hang or a table over its bounds.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPHONERUN_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_text_table
//   build-fuzz/fuzz/fuzz_text_table fuzz/corpus/text_table -max_total_time=60
#include "FuzzSupport.h"
#include "engine/resources/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  engine::TextTableLimits limits;
  limits.maxEntries = 64;  // small bounds, so the fuzzer reaches them
  limits.maxTextBytes = 64;
  limits.maxKeyBytes = 16;
  limits.maxDepth = 8;
  engine::TextTable table;
  const bool ok =
      engine::ReadTextTable(phonerun_fuzz::AsText(data, size), table, "fuzz", limits);
  if (!ok && !table.empty()) std::abort();
  if (table.size() > limits.maxEntries) std::abort();
  for (const auto& [key, text] : table)
    if (key.size() > limits.maxKeyBytes || text.size() > limits.maxTextBytes) std::abort();
  return 0;
}
