// The vocabulary shared by the ad-mediation and header-bidding interfaces: what an
// ad event carries, the SDK's configuration, bids, and the local extra parameters
// a bid is attached to an ad unit with.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace engine {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatLabel(AdFormat f);  // "INTER", "REWARDED", "BANNER"

enum class BannerPosition { TopCenter, BottomCenter };

// Where the SDK places the user for consent rules.
enum class ConsentFlowUserGeography { Unknown, Gdpr, Other };

struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // AdFormatLabel
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  std::string creativeIdentifier;
  double revenue = 0;  // in dollars for this impression; 0 until paid
  std::string revenuePrecision;
};

struct ErrorInfo {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string label;
  int amount = 0;
};

struct SdkConfiguration {
  std::string countryCode;  // two letters, upper case
  ConsentFlowUserGeography consentFlowUserGeography = ConsentFlowUserGeography::Unknown;
  bool isSuccessfullyInitialized = false;
};

struct BidResponse {
  std::string slotId;
  std::string bidId;
  int width = 0;   // the slot's size as the network names ad sizes (a banner is 320 x 50)
  int height = 0;
  double pricePerMille = 0;  // dollars per thousand impressions
};

struct BidError {
  int code = 0;
  std::string message;
};

// A local extra parameter: a plain text, or a bid (or its error) handed over from
// the header-bidding SDK.
using LocalExtra = std::variant<std::string, BidResponse, BidError>;

// Error codes the mediation interface reports.
namespace AdError {
inline constexpr int kNotInitialised = -1;
inline constexpr int kNoFill = 204;
inline constexpr int kLoadFailed = -5001;
inline constexpr int kNotReady = -24;
inline constexpr int kAlreadyShowing = -23;
inline constexpr int kDisplayFailed = -4205;
}  // namespace AdError

}  // namespace engine
