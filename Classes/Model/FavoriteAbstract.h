#pragma once
// One row of the favourites table: the stored item (none when the row holds no archive) and when it was kept.
// Made by the row reader and only read afterwards, on whichever thread receives it.

#include <memory>
#include <optional>

#include "Foundation/Date.h"
#include "Foundation/Object.h"
#include "Model/Abstract.h"

class FavoriteAbstract : public ns::Object {
public:
    std::string className() const override { return "FavoriteAbstract"; }

    const std::shared_ptr<Abstract>& abstract() const { return abstract_; }
    void setAbstract(std::shared_ptr<Abstract> value) { abstract_ = std::move(value); }
    const std::optional<ns::Date>& collectionTime() const { return collectionTime_; }
    void setCollectionTime(std::optional<ns::Date> value) { collectionTime_ = value; }

private:
    std::shared_ptr<Abstract> abstract_;
    std::optional<ns::Date> collectionTime_;
};
