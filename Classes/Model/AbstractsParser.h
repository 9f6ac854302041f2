#pragma once
// The article list's reply (mavelotte/article_list.json): one item per record of LIST, of the class its TYPE
// selects (the data manager's type-code factory). A record without ID is skipped: an item without identity
// could be neither stored nor compared.

#include <memory>
#include <vector>

#include "Core/HXNetworkParser.h"
#include "Model/Abstract.h"

class AbstractsParser : public HXNetworkParser {
public:
    // The items in reply order; none when the reply fails or is malformed (hasError) or has no records.
    std::vector<AbstractPtr> parseAbstractListWithDict(const ns::Value& reply);
    // One item record; none for a record that is no dictionary or has no ID. A value of the wrong kind marks
    // the reply malformed.
    AbstractPtr createAbstractWithDic(const ns::Value& record);
    // The items of the records, each id once (the first wins).
    std::vector<AbstractPtr> abstractsWithAbstractCollection(const ns::Array& records);
};
