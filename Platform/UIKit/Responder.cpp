/*
 * Tracks the single first responder in a process-wide weak slot, so the slot never keeps its
 * responder alive. By default, touch and remote-control events are forwarded up nextResponder and
 * dropped at the end of the chain.
 */
#include "UIKit/Responder.h"

#include "Foundation/Thread.h"

namespace ui {

namespace detail {
void uikitStateInUse();
}  // namespace detail

namespace {
std::weak_ptr<Responder>& firstResponderSlot() {
    static std::weak_ptr<Responder> slot;
    detail::uikitStateInUse();
    return slot;
}
}  // namespace

ResponderPtr Responder::currentFirstResponder() {
    return firstResponderSlot().lock();
}

bool Responder::isFirstResponder() const {
    return currentFirstResponder().get() == this;
}

// Answers YES at once when this is already first. Otherwise the candidate must accept, the current
// holder must resign, and this object must be owned by a shared pointer, since the slot stores a
// weak reference.
bool Responder::becomeFirstResponder() {
    NS_ASSERT_MAIN_THREAD();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto current = currentFirstResponder()) {
        if (!current->resignFirstResponder()) return false;
    }
    auto self = sharedAs<Responder>();
    if (!self) return false;
    firstResponderSlot() = self;
    return true;
}

bool Responder::resignFirstResponder() {
    NS_ASSERT_MAIN_THREAD();
    if (!canResignFirstResponder()) return false;
    // Answers YES even when this is not the first responder, and then leaves the slot alone.
    if (isFirstResponder()) firstResponderSlot().reset();
    return true;
}

void Responder::touchesBegan(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}
void Responder::remoteControlReceivedWithEvent(Event* event) {
    if (auto next = nextResponder()) next->remoteControlReceivedWithEvent(event);
}

namespace detail {
// Clears the slot without asking anyone to resign.
void resetFirstResponder() {
    firstResponderSlot().reset();
}
}  // namespace detail

}  // namespace ui
