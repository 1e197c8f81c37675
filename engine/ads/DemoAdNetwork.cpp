/*
 * Plays a whole ad SDK inside the process: it keeps a table of ad units, at most one full-screen
 * ad and a list of timers, and raises the events a real mediation and bidding network would.
 * Requests change the state at once but report back through After(), whose timers Run() fires from
 * the engine's Events phase, so a caller hears the result after its call has returned. A
 * full-screen unit goes from Load to ready to Show to Hide, while a banner keeps its own chain of
 * load timers going until it is destroyed. Bids reach a unit as extra parameters, set the revenue
 * of its next paid impression and are then removed. InitializeSdk must have completed before a
 * load can succeed.
 */
#include "engine/ads/DemoAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

const char* AdFormatLabel(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Banner: return "BANNER";
  }
  // Reached only by a value outside the three enumerators.
  return "?";
}

AdMediation& AdMediation::Get() { return DemoAdNetwork::Get(); }
HeaderBidding& HeaderBidding::Get() { return DemoAdNetwork::Get(); }

namespace {

constexpr const char* kNetworkName = "Demo";
constexpr const char* kBidNetworkName = "DemoBidder";

// An SDK key of the publisher's account: 86 letters, digits, hyphens, underscores.
bool LooksLikeSdkKey(const std::string& key) {
  if (key.size() != 86) return false;
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  return std::all_of(key.begin(), key.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

// Slot in the per-format arrays (load counts, scripted failures). It relies on the enumerators
// keeping the values 0, 1 and 2.
int Index(AdFormat f) { return static_cast<int>(f); }

}  // namespace

// Starts from the defaults and changes only what the environment names, so an unset variable
// leaves its setting alone.
DemoAdConfig DemoAdConfig::FromEnvironment() {
  DemoAdConfig c;
  // Only the exact text "0" turns filling off, and bids keep their own fillBids setting.
  if (const char* fill = std::getenv("PHONERUN_ADS_FILL"); fill && std::strcmp(fill, "0") == 0)
    c.fillInterstitial = c.fillRewarded = c.fillBanner = false;
  if (const char* d = std::getenv("PHONERUN_ADS_LOAD_DELAY")) {
    char* end = nullptr;
    const float v = std::strtof(d, &end);
    // Both ends of 0 to 600 are accepted; NaN and infinity are refused, since a timer due at
    // either would never fire.
    if (end != d && std::isfinite(v) && v >= 0 && v <= 600) c.loadDelay = v;
    else Debug::LogWarning("[Demo Ads] PHONERUN_ADS_LOAD_DELAY is not a number of seconds; keeping " +
                           std::to_string(c.loadDelay));
  }
  return c;
}

// The random generator is seeded from _config, so _config must be declared before _random in the
// class: members are initialised in declaration order.
DemoAdNetwork::DemoAdNetwork(Engine& engine)
    : _engine(engine), _config(DemoAdConfig::FromEnvironment()), _random(_config.seed) {
  // Room for 32 pending timers before either list grows. Run() empties and compacts them without
  // giving the capacity back.
  _timers.reserve(32);
  _firing.reserve(32);
  // With the frame's events, so game code and the overlay see this frame's ad state.
  _engine.AddSystem(Phase::Events, this, 200);
}

// Leaving the engine stops further Run() calls. Pending timers capture this, and they are
// destroyed unfired along with the object.
DemoAdNetwork::~DemoAdNetwork() { _engine.RemoveSystem(this); }

void DemoAdNetwork::Verbose(const std::string& line) const {
  if (_verbose) Debug::Log("[Demo Ads] " + line);
}

// Queues an action for a coming pass of Run(), never calling it here. The due time is on the
// unscaled clock, so slowing the game does not slow ads; a negative delay counts as 0.
void DemoAdNetwork::After(float seconds, std::function<void()> action) {
  _timers.push_back({Time::unscaledTimeAsDouble() + std::max(0.0f, seconds), std::move(action)});
}

// One pass per frame: first the ad on screen ages, then due timers fire. A timer set by the first
// half with no delay, such as the hidden event of an auto-closed ad, is therefore already due in
// the second.
void DemoAdNetwork::Run(Phase) {
  if (_engine.paused()) return;  // the app is in the background: ads wait too
  const float dt = Time::unscaledDeltaTime();
  if (_screen) {
    _screen->elapsed += dt;
    // rewardGranted makes the reward a single event, although elapsed stays past duration on every
    // later frame.
    if (_screen->format == AdFormat::Rewarded && !_screen->rewardGranted && _screen->elapsed >= _screen->duration) {
      _screen->rewardGranted = true;
      // Copies, because a listener of the reward event may close the ad, which resets _screen
      // while the event is still being raised.
      const std::string unit = _screen->adUnit;
      const AdInfo info = InfoFor(AdFormat::Rewarded, unit, _screen->placement);
      Verbose("rewarded " + unit + " watched to the end: reward granted");
      rewarded.onAdReceivedReward.Invoke(unit, Reward{"coins", 1}, info);
    }
    // _screen is tested again since the reward listener may just have closed the ad.
    if (_screen && _config.autoClose && _screen->elapsed >= _screen->duration) Hide();
  }
  if (_timers.empty()) return;
  // Timers due now run in the order they were set; those they set wait for a later frame.
  const double now = Time::unscaledTimeAsDouble() + 1e-9;
  // Splits the list in one pass and keeps the order on both sides. With due times 1, 5, 2 and now
  // at 2, the timers 1 and 2 move to _firing, 5 slides from slot 1 to slot 0, w ends at 1 and the
  // list shrinks to one entry.
  _firing.clear();
  size_t w = 0;
  for (size_t r = 0; r < _timers.size(); ++r) {
    if (_timers[r].due <= now) _firing.push_back(std::move(_timers[r]));
    else {
      // Skipped when the entry is already in place, which avoids moving a timer onto itself.
      if (w != r) _timers[w] = std::move(_timers[r]);
      ++w;
    }
  }
  _timers.resize(w);
  _timersFired += _firing.size();
  // The actions run from a separate list because many of them call After(), which appends to
  // _timers and may reallocate it.
  for (size_t i = 0; i < _firing.size(); ++i) _firing[i].action();
  // Releases what the actions captured now, not at the next firing.
  _firing.clear();
}

// --- SDK ----------------------------------------------------------------------

void DemoAdNetwork::SetSdkKey(const std::string& key) {
  // A malformed key is kept and only warned about; an empty one is stored silently and refused
  // later by InitializeSdk.
  _sdkKey = key;
  // The key itself never reaches the log.
  if (!key.empty() && !LooksLikeSdkKey(key))
    Debug::LogWarning("[Demo Ads] the SDK key is not 86 letters, digits, '-' or '_' (" + std::to_string(key.size()) +
                      " characters given)");
}

// Needs a key set beforehand. _initializing covers the wait for the timer, so a second call in
// that time does not raise onSdkInitialized twice.
void DemoAdNetwork::InitializeSdk() {
  if (_initialized || _initializing) return;
  if (_sdkKey.empty()) {
    Debug::LogError("[Demo Ads] no SDK key set: the ad SDK does not start");
    return;
  }
  _initializing = true;
  Verbose("initialising for user " + _userId);
  After(_config.initDelay, [this] {
    _initializing = false;
    // Set before the event, so a listener can start loading ads straight from it.
    _initialized = true;
    Verbose("initialised");
    onSdkInitialized.Invoke(GetSdkConfiguration());
  });
}

SdkConfiguration DemoAdNetwork::GetSdkConfiguration() const {
  SdkConfiguration c;
  c.countryCode = _config.countryCode;
  c.consentFlowUserGeography = _config.geography;
  c.isSuccessfullyInitialized = _initialized;
  return c;
}

// The outcome is settled now and handed over by a timer. An empty error means the flow was shown,
// and only that case adds to _cmpShown.
void DemoAdNetwork::ShowCmpForExistingUser(std::function<void(const std::optional<ErrorInfo>&)> done) {
  std::optional<ErrorInfo> error;
  if (!_initialized) error = ErrorInfo{AdError::kNotInitialised, "the SDK is not initialised"};
  else if (_config.geography != ConsentFlowUserGeography::Gdpr)
    error = ErrorInfo{-1, "the consent flow does not apply in this region"};
  else ++_cmpShown;
  After(0, [done = std::move(done), error] {
    if (done) done(error);
  });
}

void DemoAdNetwork::ShowMediationDebugger() {
  ++_debuggerShown;
  std::string line = "[Demo Ads] mediation debugger: SDK ";
  line += _initialized ? "initialised" : "not initialised";
  line += ", bidder ";
  line += IsBidderInitialized() ? "on" : "off";
  for (const auto& [id, u] : _units) {
    line += "; " + id + " (" + AdFormatLabel(u.format) + ") ";
    if (u.format == AdFormat::Banner) line += u.bannerLoaded ? (u.bannerVisible ? "shown" : "hidden") : "not loaded";
    else line += u.ready ? "ready" : (u.loading ? "loading" : "empty");
  }
  Debug::Log(line);
}

// --- scripting -------------------------------------------------------------------

void DemoAdNetwork::SetFill(AdFormat format, bool fill) {
  // The fill setting is read when a load's delay ends, not when it starts, so a change here also
  // decides loads already under way.
  switch (format) {
    case AdFormat::Interstitial: _config.fillInterstitial = fill; break;
    case AdFormat::Rewarded: _config.fillRewarded = fill; break;
    case AdFormat::Banner: _config.fillBanner = fill; break;
  }
}

// Replaces any count still left instead of adding to it; a negative count clears it.
void DemoAdNetwork::FailNextLoads(AdFormat format, int count) { _failLoads[Index(format)] = std::max(0, count); }

// Holds for one display and stays pending until Show() gets as far as a ready ad.
void DemoAdNetwork::FailNextDisplay(AdFormat format) { _failDisplay[Index(format)] = true; }

// --- units -----------------------------------------------------------------------

DemoAdNetwork::Unit& DemoAdNetwork::UnitFor(AdFormat format, const std::string& adUnit) {
  // Finds the unit or makes it. The format applies only to a new entry, which is why Load and
  // CreateBanner assign it again themselves.
  auto [it, fresh] = _units.try_emplace(adUnit);
  if (fresh) it->second.format = format;
  return it->second;
}

// Lookup that never adds an entry, so asking about an unknown unit leaves the table as it was.
const DemoAdNetwork::Unit* DemoAdNetwork::FindUnit(const std::string& adUnit) const {
  auto it = _units.find(adUnit);
  return it == _units.end() ? nullptr : &it->second;
}

// Rewarded ads come back as their base type, without onAdReceivedReward; Run() raises that one on
// the rewarded member directly.
AdUnitEvents& DemoAdNetwork::EventsOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::Rewarded: return rewarded;
    case AdFormat::Banner: return banner;
  }
  return interstitial;
}

AdInfo DemoAdNetwork::InfoFor(AdFormat format, const std::string& adUnit, const std::string& placement,
                              double revenue) const {
  AdInfo info;
  info.adUnitIdentifier = adUnit;
  info.adFormat = AdFormatLabel(format);
  const Unit* u = FindUnit(adUnit);
  // An attached bid decides the network name and the revenue precision, so this must be called
  // before the bid is erased from the extras.
  const bool bid = u && u->extras.count(kResponseKey);
  info.networkName = bid ? kBidNetworkName : kNetworkName;
  info.networkPlacement = "demo-" + adUnit;
  info.placement = placement;
  info.creativeIdentifier = std::string("demo-creative-") + AdFormatLabel(format);
  info.revenue = revenue;
  info.revenuePrecision = bid ? "exact" : "estimated";
  return info;
}

// Dollars for one impression. A bid quotes a thousand, so 2.5 becomes 0.0025, and no random number
// is drawn for it.
double DemoAdNetwork::DrawRevenue(const Unit& unit) {
  auto it = unit.extras.find(kResponseKey);
  if (it != unit.extras.end())
    if (const auto* bid = std::get_if<BidResponse>(&it->second)) return bid->pricePerMille / 1000.0;
  // Without a bid the value is spread evenly on a logarithmic scale: between 0.001 and 0.1 a draw
  // of 0.5 gives 0.01, not the midpoint. The floor of 1e-9 keeps a zero minimum away from log(0).
  const double lo = std::log(std::max(1e-9, _config.minRevenue));
  const double hi = std::log(std::max(_config.minRevenue, _config.maxRevenue));
  return std::exp(lo + (hi - lo) * _random.NextDouble());
}

void DemoAdNetwork::Load(AdFormat format, const std::string& adUnit) {
  // Counts every request, including those turned away below.
  ++_loads[Index(format)];
  if (_hasUserConsent && !_userId.empty()) ++_personalisedLoads[Index(format)];
  Unit& u = UnitFor(format, adUnit);
  u.format = format;  // a bid may have been attached before the unit's first load named its format
  if (!_initialized) {
    After(0, [this, format, adUnit] {
      EventsOf(format).onAdLoadFailed.Invoke(adUnit, ErrorInfo{AdError::kNotInitialised, "the SDK is not initialised"});
    });
    return;
  }
  // A repeated request is dropped without an event; the caller hears only of the load under way or
  // already got its answer.
  if (u.loading || u.ready) return;  // one ad per unit at a time
  u.loading = true;
  // Ties the timer to this load. If the unit's serial has moved on when the timer fires, the
  // result belongs to an older load and is ignored.
  const uint32_t serial = ++u.loadSerial;
  Verbose(std::string("loading ") + AdFormatLabel(format) + " " + adUnit + (_hasUserConsent && !_userId.empty() ? " (personalised)" : " (non-personalised)"));
  After(_config.loadDelay, [this, format, adUnit, serial] {
    Unit& unit = UnitFor(format, adUnit);
    if (!unit.loading || unit.loadSerial != serial) return;
    // Cleared before the events below, so a listener told of a failure can call Load again at
    // once.
    unit.loading = false;
    const bool fill = format == AdFormat::Interstitial ? _config.fillInterstitial : _config.fillRewarded;
    ErrorInfo error;
    // Scripted failures come before the fill setting: after FailNextLoads(Rewarded, 2) two loads
    // end in kLoadFailed and the third follows fillRewarded.
    if (_failLoads[Index(format)] > 0) {
      --_failLoads[Index(format)];
      error = {AdError::kLoadFailed, "the ad failed to load"};
    } else if (!fill) {
      error = {AdError::kNoFill, "No Fill"};
    } else {
      // Set before onAdLoaded, so a listener may show the ad from inside the event.
      unit.ready = true;
      Verbose(std::string(AdFormatLabel(format)) + " " + adUnit + " loaded");
      EventsOf(format).onAdLoaded.Invoke(adUnit, InfoFor(format, adUnit, ""));
      return;
    }
    Verbose(std::string(AdFormatLabel(format)) + " " + adUnit + " failed to load: " + error.message);
    EventsOf(format).onAdLoadFailed.Invoke(adUnit, error);
  });
}

bool DemoAdNetwork::IsReady(AdFormat format, const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  // The format must match too: a rewarded unit is never reported ready as an interstitial.
  return _initialized && u && u->format == format && u->ready;
}

// Spends the unit's ready ad and puts it on screen, or reports one error. The checks run in order,
// so a scripted display failure is not used up while another ad is showing or none is ready.
void DemoAdNetwork::Show(AdFormat format, const std::string& adUnit, const std::string& placement) {
  Unit& u = UnitFor(format, adUnit);
  ErrorInfo error;
  if (_screen) error = {AdError::kAlreadyShowing, "another ad is showing"};
  else if (!IsReady(format, adUnit)) error = {AdError::kNotReady, "no ad is ready"};
  else if (_failDisplay[Index(format)]) {
    _failDisplay[Index(format)] = false;
    u.ready = false;  // the failed ad is spent
    error = {AdError::kDisplayFailed, "the ad failed to display"};
  }
  // Works as the failure test because every code assigned above is nonzero.
  if (error.code != 0) {
    Verbose(std::string(AdFormatLabel(format)) + " " + adUnit + " failed to display: " + error.message);
    const AdInfo info = InfoFor(format, adUnit, placement);
    After(0, [this, format, adUnit, error, info] { EventsOf(format).onAdDisplayFailed.Invoke(adUnit, error, info); });
    return;
  }
  u.ready = false;
  DemoAdScreen s;
  s.format = format;
  s.adUnit = adUnit;
  s.placement = placement;
  // Run() measures elapsed against duration to grant the reward and to close the ad by itself.
  s.duration = format == AdFormat::Rewarded ? _config.rewardedSeconds : _config.interstitialSeconds;
  s.closeAfter = format == AdFormat::Rewarded ? _config.rewardedCloseAfter : _config.interstitialCloseAfter;
  _screen = s;
  // Raised inside the call, unlike the ad events, and after _screen is set so that listeners see
  // the new ad.
  onScreenChanged.Invoke();
  // The revenue and both infos are taken while the bid is still attached; once it is erased they
  // would name the demo network and an estimated price.
  const double revenue = DrawRevenue(u);
  const AdInfo shown = InfoFor(format, adUnit, placement);
  const AdInfo paid = InfoFor(format, adUnit, placement, revenue);
  u.extras.erase(kResponseKey);  // a bid pays for one impression
  u.extras.erase(kErrorKey);
  Verbose(std::string(AdFormatLabel(format)) + " " + adUnit + " displayed");
  // One timer for both events keeps their order: displayed, then paid.
  After(0, [this, format, adUnit, shown, paid] {
    EventsOf(format).onAdDisplayed.Invoke(adUnit, shown);
    EventsOf(format).onAdRevenuePaid.Invoke(adUnit, paid);
  });
}

bool DemoAdNetwork::CloseAd() {
  // The player's way out, refused until the screen offers its close button. The automatic close in
  // Run() calls Hide() without this check.
  if (!_screen || !_screen->closeAvailable()) return false;
  Hide();
  return true;
}

void DemoAdNetwork::ClickAd() {
  if (!_screen) {  // a tap on the banner strip
    for (const auto& [id, u] : _units)
      if (u.format == AdFormat::Banner && u.bannerCreated && u.bannerVisible && u.bannerLoaded) {
        const AdInfo info = InfoFor(AdFormat::Banner, id, u.placement);
        // The id is copied into the timer because the loop's reference ends before the event is
        // raised.
        After(0, [this, unit = id, info] { banner.onAdClicked.Invoke(unit, info); });
        break;
      }
    return;
  }
  // A click leaves the ad on screen; only its event is queued.
  const AdFormat format = _screen->format;
  const std::string unit = _screen->adUnit;
  const AdInfo info = InfoFor(format, unit, _screen->placement);
  After(0, [this, format, unit, info] { EventsOf(format).onAdClicked.Invoke(unit, info); });
}

// Takes down the current ad, for the player and for the automatic close alike. A rewarded ad
// hidden before its duration raises onAdHidden with no reward event before it.
void DemoAdNetwork::Hide() {
  if (!_screen) return;
  // A copy, since the next line destroys the original and the event still needs its unit and
  // placement.
  const DemoAdScreen s = *_screen;
  _screen.reset();
  onScreenChanged.Invoke();
  Verbose(std::string(AdFormatLabel(s.format)) + " " + s.adUnit + " hidden" +
          (s.format == AdFormat::Rewarded && !s.rewardGranted ? " before its end: no reward" : ""));
  const AdInfo info = InfoFor(s.format, s.adUnit, s.placement);
  After(0, [this, s, info] { EventsOf(s.format).onAdHidden.Invoke(s.adUnit, info); });
}

void DemoAdNetwork::SetLocalExtraParameter(const std::string& adUnit, const std::string& key, LocalExtra value) {
  auto it = _units.find(adUnit);
  // A bid may arrive before the unit has been loaded; the new entry then has its default format
  // until Load or CreateBanner names the real one.
  Unit& u = it != _units.end() ? it->second : _units[adUnit];
  u.extras[key] = std::move(value);
}

const LocalExtra* DemoAdNetwork::GetLocalExtraParameter(const std::string& adUnit, const std::string& key) const {
  const Unit* u = FindUnit(adUnit);
  if (!u) return nullptr;
  auto it = u->extras.find(key);
  // The pointer leads into the unit's own table. Showing the ad erases the bid entries, so read it
  // at once and do not keep it.
  return it == u->extras.end() ? nullptr : &it->second;
}

// --- banners ---------------------------------------------------------------------

void DemoAdNetwork::CreateBanner(const std::string& adUnit, BannerPosition position) {
  Unit& u = UnitFor(AdFormat::Banner, adUnit);
  u.format = AdFormat::Banner;
  u.position = position;
  // Calling this again for a live banner only moves it; a second chain of load timers would double
  // its events and revenue.
  if (u.bannerCreated) return;
  u.bannerCreated = true;
  ++_loads[Index(AdFormat::Banner)];
  if (_hasUserConsent && !_userId.empty()) ++_personalisedLoads[Index(AdFormat::Banner)];
  // The raised serial marks the new chain, and the timers of earlier ones no longer match it.
  LoadBanner(adUnit, ++u.loadSerial);
}

void DemoAdNetwork::LoadBanner(const std::string& adUnit, uint32_t serial) {
  // The wait is chosen when the timer is set: loadDelay once the SDK is up, bannerRetrySeconds
  // before that.
  After(_initialized ? _config.loadDelay : _config.bannerRetrySeconds, [this, adUnit, serial] {
    Unit& u = UnitFor(AdFormat::Banner, adUnit);
    if (!u.bannerCreated || u.loadSerial != serial) return;  // destroyed meanwhile
    if (!_initialized || !_config.fillBanner) {
      // A listener may destroy the banner here. The retry below still gets queued, but its serial
      // is out of date and it stops at the check above.
      banner.onAdLoadFailed.Invoke(adUnit, _initialized ? ErrorInfo{AdError::kNoFill, "No Fill"}
                                                        : ErrorInfo{AdError::kNotInitialised, "the SDK is not initialised"});
      LoadBanner(adUnit, serial);  // banners retry by themselves
      return;
    }
    u.bannerLoaded = true;
    banner.onAdLoaded.Invoke(adUnit, InfoFor(AdFormat::Banner, adUnit, u.placement));
    // Tested after onAdLoaded, so a listener that shows the banner there gets this load paid. A
    // hidden banner pays nothing and keeps its bid for a later load.
    if (u.bannerVisible) {
      banner.onAdRevenuePaid.Invoke(adUnit, InfoFor(AdFormat::Banner, adUnit, u.placement, DrawRevenue(u)));
      u.extras.erase(kResponseKey);
      u.extras.erase(kErrorKey);
    }
    // A shown banner refreshes now and then, each new one paying again.
    After(_config.bannerRefreshSeconds, [this, adUnit, serial] {
      // The refresh runs for hidden banners as well. With a refresh of 30 s and a load delay of 1
      // s, a new banner comes every 31 s.
      Unit& again = UnitFor(AdFormat::Banner, adUnit);
      if (again.bannerCreated && again.loadSerial == serial) LoadBanner(adUnit, serial);
    });
  });
}

void DemoAdNetwork::SetBannerPlacement(const std::string& adUnit, const std::string& placement) {
  // May come before CreateBanner, as it makes the unit if needed.
  UnitFor(AdFormat::Banner, adUnit).placement = placement;
}

void DemoAdNetwork::ShowBanner(const std::string& adUnit) {
  Unit& u = UnitFor(AdFormat::Banner, adUnit);
  if (!u.bannerCreated) {
    Debug::LogWarning("[Demo Ads] ShowBanner before CreateBanner for " + adUnit);
    return;
  }
  // Sets the flag only. A banner already loaded is first paid for at its next refresh.
  u.bannerVisible = true;
}

void DemoAdNetwork::HideBanner(const std::string& adUnit) {
  // The banner stays created and goes on loading; an unknown unit is ignored.
  if (auto it = _units.find(adUnit); it != _units.end()) it->second.bannerVisible = false;
}

void DemoAdNetwork::DestroyBanner(const std::string& adUnit) {
  auto it = _units.find(adUnit);
  if (it == _units.end()) return;
  // The entry itself stays, with its placement and extras, ready for another CreateBanner.
  it->second.bannerCreated = it->second.bannerVisible = it->second.bannerLoaded = false;
  // Cancels timers still waiting. Without it, a banner destroyed and soon created again would be
  // picked up by its old chain too: the old timer holds 1, this makes it 2, the new banner gets 3.
  ++it->second.loadSerial;
}

bool DemoAdNetwork::IsBannerVisible(const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  // All three flags are needed: a banner shown before its load has finished is not yet on screen.
  return u && u->bannerCreated && u->bannerVisible && u->bannerLoaded;
}

bool DemoAdNetwork::AnyBannerVisible() const {
  for (const auto& [id, u] : _units)
    if (u.format == AdFormat::Banner && u.bannerCreated && u.bannerVisible && u.bannerLoaded) return true;
  return false;
}

bool DemoAdNetwork::IsBannerLoaded(const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  // True for a loaded banner even while it is hidden.
  return u && u->bannerLoaded;
}

std::string DemoAdNetwork::BannerPlacement(const std::string& adUnit) const {
  const Unit* u = FindUnit(adUnit);
  return u ? u->placement : std::string();
}

// --- header bidding --------------------------------------------------------------

void DemoAdNetwork::Initialize(const std::string& appId) {
  // An empty id leaves an earlier one in force.
  if (appId.empty()) {
    Debug::LogWarning("[Demo Ads] header bidding needs an app id");
    return;
  }
  _bidderAppId = appId;
}

HeaderBidding::RequestId DemoAdNetwork::RequestVideoBid(const std::string& slotId, int width, int height,
                                                        OnBid onSuccess, OnBidError onFailure) {
  return RequestBid(slotId, width, height, std::move(onSuccess), std::move(onFailure));
}

HeaderBidding::RequestId DemoAdNetwork::RequestBannerBid(const std::string& slotId, int width, int height,
                                                         OnBid onSuccess, OnBidError onFailure) {
  return RequestBid(slotId, width, height, std::move(onSuccess), std::move(onFailure));
}

// Both kinds of bid end up here. The request is live from now until it is answered or discarded,
// and at most one of the two callbacks is called.
HeaderBidding::RequestId DemoAdNetwork::RequestBid(const std::string& slotId, int width, int height, OnBid onSuccess,
                                                   OnBidError onFailure) {
  ++_bidRequests;
  const RequestId id = _nextRequest++;
  _liveRequests.push_back(id);
  auto finish = [this, id, slotId, width, height, onSuccess = std::move(onSuccess),
                 onFailure = std::move(onFailure)] {
    auto it = std::find(_liveRequests.begin(), _liveRequests.end(), id);
    if (it == _liveRequests.end()) return;  // discarded
    // Taken off the list before any callback, so a Discard from inside one finds nothing and does
    // no harm.
    _liveRequests.erase(it);
    // Asked when the answer is due, so a bidder initialised during bidDelay still counts.
    if (!IsBidderInitialized()) {
      if (onFailure) onFailure(BidError{1, "the bidder is not initialised"});
    } else if (!_config.fillBids || slotId.empty() || width <= 0 || height <= 0) {
      if (onFailure) onFailure(BidError{2, "no bid"});
    } else if (onSuccess) {
      BidResponse r;
      r.slotId = slotId;
      r.bidId = "demo-bid-" + std::to_string(id);
      r.width = width;
      r.height = height;
      // Between 0.2 and 4 dollars per thousand: a draw of 0.5 gives 2.1, which DrawRevenue turns
      // into 0.0021 for the impression.
      r.pricePerMille = 0.2 + 3.8 * _random.NextDouble();
      onSuccess(r);
    }
  };
  After(_config.bidDelay, std::move(finish));
  return id;
}

// Only the id is removed. The timer still fires, finds it gone and calls nothing; an id already
// answered or unknown is ignored.
void DemoAdNetwork::Discard(RequestId request) {
  auto it = std::find(_liveRequests.begin(), _liveRequests.end(), request);
  if (it != _liveRequests.end()) _liveRequests.erase(it);
}

}  // namespace engine
