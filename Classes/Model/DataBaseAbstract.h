#pragma once
// One row of the recording, music and dialogue tables: the stored item (none when the row holds no archive),
// when it was stored, and the path of its audio file. Made by the row reader and only read afterwards, on
// whichever thread receives it.

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/Object.h"
#include "Model/Abstract.h"

class DataBaseAbstract : public ns::Object {
public:
    std::string className() const override { return "DataBaseAbstract"; }

    const std::shared_ptr<Abstract>& abstract() const { return abstract_; }
    void setAbstract(std::shared_ptr<Abstract> value) { abstract_ = std::move(value); }
    const std::optional<ns::Date>& collectionTime() const { return collectionTime_; }
    void setCollectionTime(std::optional<ns::Date> value) { collectionTime_ = value; }
    const std::optional<std::string>& filePath() const { return filePath_; }
    void setFilePath(std::optional<std::string> value) { filePath_ = std::move(value); }

private:
    std::shared_ptr<Abstract> abstract_;
    std::optional<ns::Date> collectionTime_;
    std::optional<std::string> filePath_;
};
