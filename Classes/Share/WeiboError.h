#pragma once
// The microblog's failures in words: whether a service error code means the access token was refused (the
// account must log in again), and the Chinese text the user sees for a failed call. Main thread.

#include <string>

#include "Core/HXError.h"

// The domain of the service's own error replies, and of replies that do not parse (code 200).
inline constexpr const char* HXMicroblogErrorDomain = "HXMicroblogErrorDomain";

class WeiboError : public HXError {
public:
    // The one provider, made on the first call.
    static const WeiboError& sharedError();

    // YES exactly for the nine codes of a refused access token.
    static bool isInvalidToken(long code);
    // Never empty: a text by code for the service's errors, the proxy's own message for its failures, the
    // network texts for every other domain, and "操作失败" when nothing fits.
    std::string stringFromError(const ns::Error& error) const override;
};
