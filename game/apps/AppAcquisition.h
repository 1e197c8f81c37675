// What gates and bonus offers share when an app reaches the phone: the new button
// under Player.appPos, and the merge of a duplicate into the button already there.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin::AppAcquisition {

// A copy of `app` as the last child of the phone's app area; none without a phone.
BtApp* CreateButton(const BtApp* app);
// The first button of Player.appPhone that `fresh` is a duplicate of (same non-empty
// upgraded icon), skipping buttons that are gone; none when there is none.
BtApp* FindDuplicate(const BtApp& fresh);
// The duplicate goes and the button already on the phone is upgraded, once: it
// leaves the merge list.
void Merge(BtApp& fresh, BtApp& previous);

}  // namespace Tovrin::AppAcquisition
