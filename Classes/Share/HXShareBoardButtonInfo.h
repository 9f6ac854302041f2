#pragma once
// An extra button of the share board that is no share service: e-mail, or save to album. It carries service
// type 1 in the inherited field, which nothing reads for it.

#include <memory>
#include <string>

#include "Share/HXShareServiceInfo.h"
#include "Share/HXShareServiceType.h"

class HXShareBoardButtonInfo : public HXShareServiceInfo {
public:
    HXShareBoardButtonInfo(int buttonType, std::string name, std::string iconName,
                           std::string highlightIconName)
        : HXShareServiceInfo(1, std::move(name), std::move(iconName), std::move(highlightIconName)),
          buttonType_(buttonType) {}

    int buttonType() const { return buttonType_; }
    void setButtonType(int type) { buttonType_ = type; }

private:
    int buttonType_ = 0;
};

using HXShareBoardButtonInfoPtr = std::shared_ptr<HXShareBoardButtonInfo>;
