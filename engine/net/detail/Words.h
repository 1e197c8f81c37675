// The log lines of the event queue and its uploader, built from their pieces: shared by
// both sources of engine/net, private to the folder.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::detail {

// One log line from its pieces (one allocation, and no temporary strings chained with +).
inline std::string Words(std::initializer_list<std::string_view> parts) {
  size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string out;
  out.reserve(n);
  for (std::string_view p : parts) out.append(p);
  return out;
}

}  // namespace engine::detail
