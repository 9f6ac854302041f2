#pragma once
// HXError: what an error-text class offers, a short text for the user from an error.

#include <string>

#include "Foundation/Error.h"

class HXError {
public:
    virtual ~HXError() = default;
    virtual std::string stringFromError(const ns::Error& error) const = 0;
};
