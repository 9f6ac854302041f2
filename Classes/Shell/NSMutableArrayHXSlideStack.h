#pragma once
// NSMutableArray(HXSlideStack): a list of screens read as a stack, bottom first. Membership is identity, so
// the stack never holds a screen twice. The slide navigation stack and the drawer container use it.

#include <memory>
#include <vector>

class HXViewController;

namespace NSMutableArrayHXSlideStack {

using Stack = std::vector<std::shared_ptr<HXViewController>>;

bool canPushController(const Stack& stack, const std::shared_ptr<HXViewController>& controller);
// Appends unless the stack already holds it (then NO); a missing screen is refused too.
bool pushController(Stack& stack, const std::shared_ptr<HXViewController>& controller);
// Removes it where it stands; NO when the stack does not hold it.
bool popController(Stack& stack, const std::shared_ptr<HXViewController>& controller);
// All elements bottom first; the stack is left empty.
Stack popAllController(Stack& stack);
// The elements from the top down to `index` (inclusive), top first, taken off the stack; none for an index
// beyond the top.
Stack popControllersToIndex(Stack& stack, long index);
// The top (the same as currentControllerInStack), none when empty.
std::shared_ptr<HXViewController> previousControllerInStack(const Stack& stack);
std::shared_ptr<HXViewController> currentControllerInStack(const Stack& stack);
// The one under the top, none with fewer than two.
std::shared_ptr<HXViewController> belowControllerInStack(const Stack& stack);
// Puts `replacement` where `controller` stands; nothing when the stack does not hold it.
void replaceController(Stack& stack, const std::shared_ptr<HXViewController>& controller,
                       const std::shared_ptr<HXViewController>& withController);

}  // namespace NSMutableArrayHXSlideStack
