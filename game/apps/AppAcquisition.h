// What gates and bonus offers share when an app reaches the phone: the new button
// under Player.appPos, and the merge of a duplicate into the button already there.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin::AppAcquisition {

// A copy of `app` as the last child of the phone's app area; none without a phone.
// The app is remembered in the store as one the phone has had.
BtApp* CreateButton(const BtApp* app);
// Whether the phone has ever had a button made from the template `app`, in any run.
bool HadBefore(const BtApp& app);
// The in-run notice of a new app, with the icon of `button`; only during a run.
void Announce(const BtApp& button);
// The first button of Player.appPhone that `fresh` is a duplicate of (same non-empty
// upgraded icon), skipping buttons that are gone; none when there is none.
BtApp* FindDuplicate(const BtApp& fresh);
// The duplicate goes and the button already on the phone is upgraded, once: it
// leaves the merge list.
void Merge(BtApp& fresh, BtApp& previous);

}  // namespace Tovrin::AppAcquisition
