/*
 * Counts plays, wins and ads, keeps a first-run timestamp, and stores unreported ad revenue as
 * JSON text. The milestone counters go through Count, which stores the new value before it
 * reports. SetKelpanRevenue writes the text that GetKelpanRevenue reads back through the small
 * parser here, so a change to the format or its escapes must be made on both sides.
 */
#include "game/services/TRDataManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/services/Analytics.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(TRDataManager)

void TRDataManager::Awake() {
  ADataManager::Awake();
  if (TRManager* hub = TRManager::instance.get()) hub->dataManager = this;
  // Written only when absent, so later launches keep the first stamp and GetDiffTimestamp measures
  // from it.
  if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

int TRDataManager::Count(const char* key, const std::vector<int>& milestones, const char* suffix) const {
  const int value = IncrementInt(key, 0);
  // The match is on equality, so a milestone is reported as the counter lands on it and not again
  // while it climbs. The fifth rewarded ad matches 5 in {2, 5, 7} and sends "5_rewardeds_watched"
  // and "tr_5_rewardeds_watched".
  for (int m : milestones)
    if (m == value) {
      const std::string name = std::to_string(value) + suffix;
      Analytics::Get().AttributionEvent(name);
      Analytics::Get().Event("tr_" + name);
      break;
    }
  return value;
}

void TRDataManager::IncrementInterstitialsNb() const {
  Count(INTERSTITIALS_NB, _interstitialsWatchedMilestones, "_interstitials_watched");
}

void TRDataManager::IncrementRewardedsNb() const { Count(REWARDEDS_NB, _rewardedsWatchedMilestones, "_rewardeds_watched"); }

void TRDataManager::IncrementLevelPlayed(bool win) const {
  Count(LEVEL_PLAYED, _levelPlayedMilestones, "_level_played");
  // A win moves both counters and can report twice: the fifth level played, if it is the third
  // won, sends "5_level_played" and "3_level_reached".
  if (win) Count(LEVEL_WON, _levelsReachedMilestones, "_level_reached");
  Analytics::Get().Event("tr_level_finished");
}

int TRDataManager::GetTimestamp() {
  if (fixedTimestamp) return *fixedTimestamp;
  using namespace std::chrono;
  // Milliseconds since 1970 overflow a 32-bit int, so they stay in long long until divided down to
  // seconds.
  const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<int>(ms / 1000);
}

int TRDataManager::GetDiffTimestamp() const {
  if (!HasKey(TIMESTAMP)) return 0;
  return GetTimestamp() - GetInt(TIMESTAMP, 0);
}

namespace {

void SkipSpace(std::string_view s, size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
}

// Expects i on the opening quote and leaves it just past the closing one. On false, i and out hold
// whatever was reached.
bool ReadString(std::string_view s, size_t& i, std::string& out) {
  if (i >= s.size() || s[i] != '"') return false;
  ++i;
  out.clear();
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\') {
      if (++i >= s.size()) return false;
      switch (s[i]) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '"':
        case '\\':
        case '/': out.push_back(s[i]); break;
        default: return false;  // \u escapes never appear in revenue keys
      }
    } else {
      out.push_back(s[i]);
    }
    ++i;
  }
  if (i >= s.size()) return false;
  ++i;
  return true;
}

// A flat JSON object of numbers: {"key": 1.5, ...}.
bool ParseRevenue(std::string_view s, std::map<std::string, double>& out) {
  size_t i = 0;
  SkipSpace(s, i);
  if (i >= s.size() || s[i] != '{') return false;
  ++i;
  SkipSpace(s, i);
  if (i < s.size() && s[i] == '}') return true;
  std::string key;
  while (true) {
    SkipSpace(s, i);
    if (!ReadString(s, i, key)) return false;
    SkipSpace(s, i);
    if (i >= s.size() || s[i] != ':') return false;
    ++i;
    SkipSpace(s, i);
    // strtod needs a terminated string, which a string_view does not promise, so a short piece is
    // copied. At the end of the text the piece is empty, nothing is consumed and the parse fails.
    const std::string rest(s.substr(i, 64));
    char* end = nullptr;
    const double v = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return false;
    i += static_cast<size_t>(end - rest.c_str());
    // A repeated key keeps its last value.
    out[key] = v;
    SkipSpace(s, i);
    if (i >= s.size()) return false;
    if (s[i] == '}') return true;
    if (s[i] != ',') return false;
    // Another key must follow a comma, so {"a":1,} is refused.
    ++i;
  }
}

}  // namespace

std::map<std::string, double> TRDataManager::GetKelpanRevenue() const {
  std::map<std::string, double> out;
  const std::string text = GetString(KELPAN_REVENUE, "{}");
  if (!ParseRevenue(text, out)) {
    engine::Debug::LogWarning("[TRDataManager] stored " + GetKey(KELPAN_REVENUE) + " is not a revenue table: starting empty");
    // Drops the entries read before the parse failed.
    out.clear();
  }
  return out;
}

void TRDataManager::SetKelpanRevenue(const std::map<std::string, double>& revenue) const {
  std::string text = "{";
  bool first = true;
  for (const auto& [k, v] : revenue) {
    // Skipping before the comma is written keeps the separators right when the first entry is left
    // out.
    if (!std::isfinite(v)) continue;  // JSON has no text for these
    if (!first) text.push_back(',');
    first = false;
    text.push_back('"');
    for (char c : k) {
      if (c == '"' || c == '\\') text.push_back('\\');
      if (c == '\n') {
        text += "\\n";
        continue;
      }
      text.push_back(c);
    }
    text += "\":";
    char buf[40];
    // Seventeen significant digits bring a double back exactly; the longest such text, 24
    // characters, fits the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    text += buf;
  }
  text.push_back('}');
  SetString(KELPAN_REVENUE, text);
}

}  // namespace Tovrin::Vantro
