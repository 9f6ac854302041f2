/*
 * Builds errors whose userInfo carries a localized description, reads that description back with a
 * generic fallback, and ends the process after printing a message.
 */
#include "Foundation/Error.h"

#include <cstdio>
#include <cstdlib>

namespace ns {

Error Error::withDescription(std::string domain, long code, std::string description) {
    Dictionary info;
    info.set(NSLocalizedDescriptionKey, std::move(description));
    return Error(std::move(domain), code, std::move(info));
}

std::string Error::localizedDescription() const {
    if (auto text = userInfo_[NSLocalizedDescriptionKey].text()) return *text;
    // Used only when userInfo has no description text; domain "X" with code 4 yields a sentence
    // ending "(X error 4.)".
    return "The operation couldn\xe2\x80\x99t be completed. (" + domain_ + " error " + std::to_string(code_) +
           ".)";
}

void abortWithMessage(const std::string& message) {
    std::fprintf(stderr, "*** %s\n", message.c_str());
    // Flushed so the message is out before abort ends the process.
    std::fflush(stderr);
    std::abort();
}

}  // namespace ns
