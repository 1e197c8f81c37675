// Names a parameterised test's case by its own words: "home, no sample" becomes
// HomeNoSample, and a note after a semicolon is left out. A case named by its words
// keeps the same test name in every build, where one named by its bytes does not.
#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace phonerun_test {

inline std::string CaseName(std::string_view words) {
  words = words.substr(0, words.find(';'));
  std::string name;
  bool wordStart = true;
  for (char ch : words) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      name += wordStart ? static_cast<char>(std::toupper(c)) : ch;
      wordStart = false;
    } else if (ch != '\'') {
      wordStart = true;  // "level's" stays one word
    }
  }
  return name.empty() ? "Unnamed" : name;
}

// For INSTANTIATE_TEST_SUITE_P over cases that carry a `what`.
struct ByWhat {
  template <class Info>
  std::string operator()(const Info& info) const {
    return CaseName(info.param.what);
  }
};

}  // namespace phonerun_test
