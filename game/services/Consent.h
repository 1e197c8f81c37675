// The player's privacy choice as every service reads it: whether the player has
// answered the consent dialog yet, and whether personalised ads and analytics
// are allowed. Until an answer exists nothing that needs consent happens: no
// analytics event leaves memory, no device identifier is read, written or sent,
// and ads are requested non-personalised.
//
// $PHONERUN_CONSENT answers for a machine that has nobody to ask (QA devices,
// tests): "granted" (both yes), "declined" (both no), "ads" or "analytics" (that
// one yes); anything else, or unset, leaves the question to the dialog.
#pragma once
#include <optional>

#include "engine/core/Event.h"

namespace Tovrin::Vantro {

struct ConsentChoice {
  bool personalisedAds = false;
  bool analytics = false;
  bool operator==(const ConsentChoice&) const = default;
};

class Consent {
 public:
  // The answer in force; none before the player answered.
  static const std::optional<ConsentChoice>& Current();
  static bool Answered() { return Current().has_value(); }
  static bool PersonalisedAds() { return Current() && Current()->personalisedAds; }
  static bool AnalyticsAllowed() { return Current() && Current()->analytics; }
  // Puts an answer (or none) in force and tells the listeners at once.
  static void Set(const std::optional<ConsentChoice>& choice);
  // The answer the environment gives, if any.
  static std::optional<ConsentChoice> FromEnvironment();
  // Raised after every change of the answer in force.
  static engine::Event<>& onChanged();
};

}  // namespace Tovrin::Vantro
