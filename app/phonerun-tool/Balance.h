// `phonerun-tool balance`: how the levels play for simulated players of three skills.
#pragma once
#include <string_view>
#include <vector>

namespace phonerun_tool {

// Plays each level of the range N times per player in worker processes (this same
// program's `autoplay --player P --runs N`), writes DIR/balance.csv and has
// tools/balance/plot.py draw DIR/balance.html. `self` is the program's own path.
int Balance(const std::vector<std::string_view>& args, const char* self);

}  // namespace phonerun_tool
