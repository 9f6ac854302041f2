#pragma once

#include <stdexcept>
#include <string>

#include "Foundation/Value.h"

namespace ns {

inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";
inline constexpr const char* NSUnderlyingErrorKey = "NSUnderlyingError";
inline constexpr const char* NSURLErrorFailingURLErrorKey = "NSErrorFailingURLKey";

inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";

// A failure as the phone reports it: domain, code and a userInfo dictionary.
class Error {
public:
    Error() = default;
    Error(std::string domain, long code, Dictionary userInfo = {})
        : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

    static Error withDescription(std::string domain, long code, std::string description);

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const Dictionary& userInfo() const { return userInfo_; }
    Dictionary& userInfo() { return userInfo_; }

    // The description in userInfo, else a generic text naming domain and code.
    std::string localizedDescription() const;

    friend bool operator==(const Error& a, const Error& b) {
        return a.domain_ == b.domain_ && a.code_ == b.code_;
    }

private:
    std::string domain_;
    long code_ = 0;
    Dictionary userInfo_;
};

// Misuse the phone reports by exception ("NSInvalidArgumentException", "NSInternalInconsistencyException",
// "NSRangeException"). One that escapes a task, timer, perform or observer aborts the process.
class Exception : public std::runtime_error {
public:
    Exception(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

inline constexpr const char* NSInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr const char* NSInternalInconsistencyException = "NSInternalInconsistencyException";
inline constexpr const char* NSRangeException = "NSRangeException";

[[noreturn]] void abortWithMessage(const std::string& message);

// Runs fn; an ns::Exception or std::exception escaping it aborts with its name and reason.
template <class Fn>
void runGuarded(const char* where, Fn&& fn) {
    try {
        fn();
    } catch (const Exception& e) {
        abortWithMessage(std::string("uncaught exception in ") + where + ": " + e.name() + ": " + e.reason());
    } catch (const std::exception& e) {
        abortWithMessage(std::string("uncaught exception in ") + where + ": " + e.what());
    }
}

}  // namespace ns
