#pragma once
// The one player and the one recorder serve whichever screen is in front, through a single delegate slot
// each. A screen that goes away may clear the slot, and stop what plays or records, only while the slot still
// names it: a screen made after it may have taken the slot already.

#include <memory>

namespace SharedDelegateSlot {

// Whether the slot names the object `self` owns. Compared by owner, so it also answers in that object's
// destructor, when neither can be locked any more; an object no shared pointer owns is never named.
template <class Slot, class Self>
bool names(const std::weak_ptr<Slot>& slot, const std::weak_ptr<Self>& self) {
    const std::weak_ptr<void> none;
    const bool owned = self.owner_before(none) || none.owner_before(self);
    return owned && !slot.owner_before(self) && !self.owner_before(slot);
}

}  // namespace SharedDelegateSlot
