// The tests play the game as a player who has already answered the privacy
// question with yes to both; the consent tests ask it themselves. Set before
// main, so programs the tests start inherit it too.
#include <cstdlib>

namespace {

[[maybe_unused]] const int kAnswered = [] { return ::setenv("PHONERUN_CONSENT", "granted", 0); }();

}  // namespace
