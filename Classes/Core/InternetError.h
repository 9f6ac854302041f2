#pragma once
// InternetError: a short Chinese text for a networking error, chosen by the error's code alone (URL loading,
// network service, host resolution and HTTP codes share one table; the domain is not looked at).

#include <memory>
#include <string>

#include "Core/HXError.h"
#include "Foundation/Object.h"

class InternetError : public ns::Object, public HXError {
public:
    std::string className() const override { return "InternetError"; }

    // The one instance, made on first use (any thread).
    static std::shared_ptr<InternetError> sharedError();

    std::string stringFromError(const ns::Error& error) const override;
    // The text for a code; "网络错误" for any code the table does not name.
    static std::string stringFromCode(long code);
};
