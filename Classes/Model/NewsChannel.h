#pragma once
// A channel kind that only channelClassForType names; nothing in the app makes one.

#include "Model/Channel.h"

class NewsChannel : public Channel {
public:
    std::string className() const override { return "NewsChannel"; }
};
