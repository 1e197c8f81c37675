#include "game/services/Consent.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace Tovrin::Vantro {

namespace {

std::optional<ConsentChoice>& Slot() {
  static std::optional<ConsentChoice> s = Consent::FromEnvironment();
  return s;
}

}  // namespace

const std::optional<ConsentChoice>& Consent::Current() { return Slot(); }

void Consent::Set(const std::optional<ConsentChoice>& choice) {
  if (Slot() == choice) return;
  Slot() = choice;
  onChanged().Invoke();
}

std::optional<ConsentChoice> Consent::FromEnvironment() {
  const char* raw = std::getenv("PHONERUN_CONSENT");
  if (!raw || !*raw) return std::nullopt;
  const std::string_view v = raw;
  if (v == "granted") return ConsentChoice{true, true};
  if (v == "declined") return ConsentChoice{false, false};
  if (v == "ads") return ConsentChoice{true, false};
  if (v == "analytics") return ConsentChoice{false, true};
  if (v != "ask")
    engine::Debug::LogWarning(std::string("[Consent] PHONERUN_CONSENT=") + raw +
                              " is not granted, declined, ads, analytics or ask; the player is asked");
  return std::nullopt;
}

engine::Event<>& Consent::onChanged() {
  // Never destroyed: the analytics service, itself a static, stops listening when it
  // is destroyed at exit, which may come after this event's own destruction.
  static auto* e = new engine::Event<>();
  return *e;
}

}  // namespace Tovrin::Vantro
