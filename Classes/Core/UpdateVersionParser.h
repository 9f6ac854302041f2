#pragma once
// The update-version reply: after the RESULT test, the "weibo" object describes the newer build.

#include <memory>

#include "Core/HXNetworkParser.h"
#include "Core/Version.h"

class UpdateVersionParser : public HXNetworkParser {
public:
    // The version the reply's "weibo" object describes (a reply without one gives a version with no fields
    // and an empty prompt); none when the reply fails the base test or "weibo" is not an object. A prompt's
    // written-out line breaks ("\r\n" as four characters) become line feeds.
    std::shared_ptr<Version> parseUpdateVersion(const ns::Value& reply);
};
