// The pages of a study category: requested from mavelotte/studyContentList.json and cached in DQ_Articles
// under the category's own store id ("subject_" + cId), announced as a channel page is.

#include "Core/ServerAPI.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/SubjectParser.h"

namespace {

// The classic essays: their items carry a page and an audio file. Compared as text, so "07" is not it.
constexpr const char* kClassicCategoryId = "7";

}  // namespace

NewsManager::WrapperPtr NewsManager::getSubjectAbstractsWithChannelFromNet(
    const std::shared_ptr<SubjectChannel>& channel, const std::optional<std::string>& lastCursor,
    int withPage, int withPageSize, long requestPriority) {
    if (!channel) {
        return nullptr;
    }
    ns::Dictionary fields;
    if (auto cId = channel->cId()) {
        fields.set(ServerAPI::kFieldStudyId, *cId);
    }
    fields.set(ServerAPI::kFieldPageSize, std::to_string(withPageSize));
    fields.set(ServerAPI::kFieldCursor, lastCursor.value_or(ServerAPI::kFirstPageCursor));
    ns::Dictionary futherInfo{{futherKey_Channel, ns::Value(std::static_pointer_cast<Channel>(channel))},
                              {kFutherKeyPage, std::to_string(withPage)},
                              {futherKey_PageSize, std::to_string(withPageSize)}};
    return sendPageRequest(ServerAPI::kStudyContentListPath, std::move(fields), std::move(futherInfo),
                           requestKeyForSubjectChannel(channel), requestPriority,
                           &NewsManager::receiveSubjectAbstractsFromNet);
}

std::string NewsManager::requestKeyForSubjectChannel(const ChannelPtr& channel) const {
    return std::string(kRequestKeySubjectChannelPrefix) + (channel ? channel->cId().value_or("") : "");
}

void NewsManager::receiveSubjectAbstractsFromNet(const ns::Value& reply, ns::Dictionary futherInfo) {
    const ChannelPtr channel = futherInfo[futherKey_Channel].objectAs<Channel>();
    const bool classic = channel && channel->cId() == std::optional<std::string>(kClassicCategoryId);
    handlePageReply(reply, std::move(futherInfo), [classic](const ns::Value& json, AbstractList& items) {
        SubjectParser parser;
        items =
            classic ? parser.parseClassicAbstractsWithDict(json) : parser.parseSubjectAbstractsWithDict(json);
        return !parser.hasError();
    });
}
