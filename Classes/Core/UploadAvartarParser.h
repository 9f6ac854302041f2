#pragma once
// The avatar upload's reply: the URL of the stored picture under "pic".

#include <optional>
#include <string>

#include "Core/HXNetworkParser.h"

class UploadAvartarParser : public HXNetworkParser {
public:
    // The "pic" text; none when the reply fails the base test or carries no picture.
    std::optional<std::string> parseUploadAvartarResult(const ns::Value& reply);
};
