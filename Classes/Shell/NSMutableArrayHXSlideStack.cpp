/*
 * Treats a vector of shared screen pointers as a stack whose back is the top, with membership
 * decided by pointer equality. Each function works on the caller's vector in place and keeps no
 * state of its own.
 */
#include "Shell/NSMutableArrayHXSlideStack.h"

#include <algorithm>

#include "Shell/HXViewController.h"

namespace NSMutableArrayHXSlideStack {

namespace {

// Linear search by pointer identity. It returns end() when the screen is absent, which callers
// test before erasing or writing.
Stack::iterator find(Stack& stack, const std::shared_ptr<HXViewController>& controller) {
    return std::find(stack.begin(), stack.end(), controller);
}

}  // namespace

bool canPushController(const Stack& stack, const std::shared_ptr<HXViewController>& controller) {
    return std::find(stack.begin(), stack.end(), controller) == stack.end();
}

bool pushController(Stack& stack, const std::shared_ptr<HXViewController>& controller) {
    // A null pointer is refused before the search, so this path never adds null.
    if (!controller || !canPushController(stack, controller)) return false;
    stack.push_back(controller);
    return true;
}

bool popController(Stack& stack, const std::shared_ptr<HXViewController>& controller) {
    auto it = find(stack, controller);
    if (it == stack.end()) return false;
    stack.erase(it);
    return true;
}

Stack popAllController(Stack& stack) {
    // The clear makes the moved-from vector definitely empty, not merely valid.
    Stack all = std::move(stack);
    stack.clear();
    return all;
}

Stack popControllersToIndex(Stack& stack, long index) {
    Stack taken;
    // Negative indexes clamp to 0, which takes the whole stack.
    if (index < 0) index = 0;
    // Collects from the top down to index, inclusive. With four elements and index 1, it takes
    // elements 3, 2 and 1 in that order, and the resize below keeps only element 0.
    for (long i = long(stack.size()) - 1; i >= index; --i) taken.push_back(stack[std::size_t(i)]);
    // Only shrinks. An index at or past the size leaves the stack as it is, and the loop took
    // nothing.
    if (std::size_t(index) < stack.size()) stack.resize(std::size_t(index));
    return taken;
}

std::shared_ptr<HXViewController> previousControllerInStack(const Stack& stack) {
    return currentControllerInStack(stack);
}

std::shared_ptr<HXViewController> currentControllerInStack(const Stack& stack) {
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<HXViewController> belowControllerInStack(const Stack& stack) {
    return stack.size() >= 2 ? stack[stack.size() - 2] : nullptr;
}

void replaceController(Stack& stack, const std::shared_ptr<HXViewController>& controller,
                       const std::shared_ptr<HXViewController>& withController) {
    auto it = find(stack, controller);
    // Only the first match is replaced.
    if (it != stack.end()) *it = withController;
}

}  // namespace NSMutableArrayHXSlideStack
