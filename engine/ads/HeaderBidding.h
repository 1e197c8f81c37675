// The header-bidding SDK as the ads manager uses it: initialise with an app id,
// name the mediation SDK it bids into, allow geolocation, request video (320 ×
// 480) and banner (320 × 50) bids for a slot with success and failure callbacks,
// and discard a request. A bid reaches the mediation SDK as a local extra
// parameter of the ad unit under kResponseKey (or its error under kErrorKey).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ads/AdTypes.h"

namespace engine {

class HeaderBidding {
 public:
  virtual ~HeaderBidding() = default;
  // The running engine's header-bidding SDK (the demo network), made on first use.
  static HeaderBidding& Get();

  static constexpr const char* kResponseKey = "bidder_ad_response";
  static constexpr const char* kErrorKey = "bidder_ad_error";

  using RequestId = uint32_t;
  using OnBid = std::function<void(const BidResponse&)>;
  using OnBidError = std::function<void(const BidError&)>;

  virtual void Initialize(const std::string& appId) = 0;
  virtual bool IsBidderInitialized() const = 0;
  virtual void SetMediationNetwork(std::string_view network) = 0;
  virtual void SetGeolocationEnabled(bool enabled) = 0;
  // `width` x `height`: the slot's size as the network names ad sizes (a banner is 320 x 50).
  virtual RequestId RequestVideoBid(const std::string& slotId, int width, int height, OnBid onSuccess,
                                    OnBidError onFailure) = 0;
  virtual RequestId RequestBannerBid(const std::string& slotId, int width, int height, OnBid onSuccess,
                                     OnBidError onFailure) = 0;
  // Cancels a request: its callbacks never run.
  virtual void Discard(RequestId request) = 0;
};

}  // namespace engine
