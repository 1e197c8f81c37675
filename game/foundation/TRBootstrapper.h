// TRBootstrapper: makes the publisher's service hub from the "TRManager" template
// once, before the first scene loads, and keeps it across scene loads.
#pragma once

namespace Tovrin {

class TRBootstrapper {
 public:
  static void ExecuteTRManager();
};

}  // namespace Tovrin
