#pragma once
// The responder chain: view -> its controller -> superview ... -> window -> application (-> its delegate).
// One first responder at a time, process-wide.

#include <memory>
#include <set>
#include <string>

#include "Foundation/Object.h"

namespace ui {

class Event;
class Touch;
class Responder;
using TouchPtr = std::shared_ptr<Touch>;
using TouchSet = std::set<TouchPtr>;
using ResponderPtr = std::shared_ptr<Responder>;

class Responder : public ns::Object {
public:
    std::string className() const override { return "UIResponder"; }

    // None at the end of the chain.
    virtual ResponderPtr nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    // Asks the current first responder to resign first; NO when either refuses. Subclasses call the base
    // first and do their own work (editing began, keyboard) only when it answered YES.
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;
    // The current first responder, if it is still alive.
    static ResponderPtr currentFirstResponder();

    // Touches travel up the chain unless a responder handles them.
    virtual void touchesBegan(const TouchSet& touches, Event* event);
    virtual void touchesMoved(const TouchSet& touches, Event* event);
    virtual void touchesEnded(const TouchSet& touches, Event* event);
    virtual void touchesCancelled(const TouchSet& touches, Event* event);
    // Remote-control events (type 2) travel up the chain to the first responder that handles them.
    virtual void remoteControlReceivedWithEvent(Event* event);

    // This object as a shared pointer of its own type; none while it is still being constructed (or was never
    // owned by one).
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }
};

}  // namespace ui
