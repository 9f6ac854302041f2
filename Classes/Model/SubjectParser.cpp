/*
 * Turns the study replies into model objects: each parse method hands parseListWithDict a
 * per-record builder that returns null to drop a record. Subject items and classic items share
 * studyItem, which reads the upper-case keys, and classic items add their page link and audio on
 * top. Dialogue lines read their own lower-case keys into a RecordAbstract.
 */
#include "Model/SubjectParser.h"

#include "Model/ClassicAbstract.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"

// Builds an item of any Abstract subclass T from the keys that subject and classic records share;
// the title comes from "TARVEK" and the content from "HANYU".
template <class T>
std::shared_ptr<T> SubjectParser::studyItem(const ns::Value& record) {
    auto abstractId = textForKey(record, "ID");
    if (!abstractId) {
        return nullptr;
    }
    auto item = std::make_shared<T>();
    item->setAbstractId(std::move(abstractId));
    item->setTitle(textForKey(record, "TARVEK"));
    item->setContent(textForKey(record, "HANYU"));
    item->setPublicDate(textForKey(record, "DATE"));
    item->setSource(textForKey(record, "SOURCE"));
    item->setImageUrl(textForKey(record, "IMAGE_URL"));
    return item;
}

std::vector<std::shared_ptr<SubjectChannel>> SubjectParser::parseSubjectChannelsWithDict(
    const ns::Value& reply) {
    return parseListWithDict<std::shared_ptr<SubjectChannel>>(
        reply, [this](const ns::Value& record) -> std::shared_ptr<SubjectChannel> {
            auto cId = textForKey(record, "ID");
            if (!cId) {
                return nullptr;
            }
            auto channel = std::make_shared<SubjectChannel>();
            channel->setCId(std::move(cId));
            channel->setName(textForKey(record, "NAME"));
            channel->setLevel(textForKey(record, "LEVEL"));
            channel->setNormalImageUrl(textForKey(record, "IMAGE"));
            // The learner count arrives as an integer and is narrowed to the channel's 32-bit
            // field.
            channel->setLikeNum(static_cast<std::int32_t>(integerForKey(record, "NUMBER")));
            return channel;
        });
}

std::vector<AbstractPtr> SubjectParser::parseSubjectAbstractsWithDict(const ns::Value& reply) {
    return parseListWithDict<AbstractPtr>(
        reply, [this](const ns::Value& record) -> AbstractPtr { return studyItem<SubjectAbstract>(record); });
}

std::vector<AbstractPtr> SubjectParser::parseClassicAbstractsWithDict(const ns::Value& reply) {
    return parseListWithDict<AbstractPtr>(reply, [this](const ns::Value& record) -> AbstractPtr {
        auto item = studyItem<ClassicAbstract>(record);
        // Only a built item, one whose record had an ID, gets the link and audio.
        if (item) {
            item->setLink(textForKey(record, "LINK"));
            item->setPlayURL(textForKey(record, "MEDIA_URL"));
        }
        return item;
    });
}

std::vector<AbstractPtr> SubjectParser::parseRecordAbstractsWithDict(const ns::Value& reply) {
    return parseListWithDict<AbstractPtr>(reply, [this](const ns::Value& record) -> AbstractPtr {
        // Dialogue records use lower-case keys, so an upper-case "ID" is not looked at here; the
        // "yinbiao" text is kept in the source field.
        auto abstractId = textForKey(record, "id");
        if (!abstractId) {
            return nullptr;
        }
        auto line = std::make_shared<RecordAbstract>();
        line->setAbstractId(std::move(abstractId));
        line->setPlayURL(textForKey(record, "audio"));
        line->setTitle(textForKey(record, "dialogueN"));
        line->setContent(textForKey(record, "dialogueH"));
        line->setSource(textForKey(record, "yinbiao"));
        return line;
    });
}
