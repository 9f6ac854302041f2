#pragma once
// A push-service reply in the "status"/"data" form: status 0 is success; otherwise the status becomes the
// error code and "data" the message. It does not make the RESULT test.

#include "Core/HXNetworkParser.h"

class PushParser : public HXNetworkParser {
public:
    bool parseChangeChannel(const ns::Value& reply);
};
