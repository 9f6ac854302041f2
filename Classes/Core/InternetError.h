#pragma once
// The text for a network failure, chosen by the error's code alone (the platform's transport and HTTP codes).
// Any thread.

#include "Core/HXError.h"

class InternetError : public HXError {
public:
    // The one provider, made on the first call.
    static const InternetError& sharedError();
    // "网络错误" for a code it does not know.
    std::string stringFromError(const ns::Error& error) const override;
};
