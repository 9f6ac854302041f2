#pragma once
// The error-text providers' common shape: one provider per kind of failure, turning an error into the Chinese
// text the user sees. Never an empty answer.

#include <string>

#include "Foundation/Error.h"

class HXError {
public:
    virtual ~HXError() = default;
    virtual std::string stringFromError(const ns::Error& error) const = 0;
};
