#pragma once
// The study material's replies: the categories (mavelotte/studyDatalist.json), the items of a category
// (mavelotte/studyContentList.json; the classic essays of category "7" with their page and audio) and the
// lines of a dialogue (mavelotte/dialogueList.json). No builder here decodes entities or reformats dates: the
// server sends these as they are shown. A record without its id is skipped.

#include <memory>
#include <vector>

#include "Core/HXNetworkParser.h"
#include "Model/Abstract.h"
#include "Model/SubjectChannel.h"

class SubjectParser : public HXNetworkParser {
public:
    std::vector<std::shared_ptr<SubjectChannel>> parseSubjectChannelsWithDict(const ns::Value& reply);
    // SubjectAbstract items.
    std::vector<AbstractPtr> parseSubjectAbstractsWithDict(const ns::Value& reply);
    // ClassicAbstract items.
    std::vector<AbstractPtr> parseClassicAbstractsWithDict(const ns::Value& reply);
    // RecordAbstract items, one per dialogue line.
    std::vector<AbstractPtr> parseRecordAbstractsWithDict(const ns::Value& reply);

private:
    template <class T>
    std::shared_ptr<T> studyItem(const ns::Value& record);
};
