// Likes: the register of liked items (DQ_Likes) and the like sent to the server. A like is recorded and sent
// once: the look-up and the insert run as one task on news_queue, so two quick taps on the like button store
// one row and send one request. Only a stored like is sent: the screen tells a refused one as failed and
// offers the button again, and each try would otherwise count once more on the server.

#include "Core/CoreDunMar.h"
#include "Core/ServerAPI.h"
#include "Dispatch/Queue.h"
#include "Foundation/Log.h"
#include "Model/AccountIdentity.h"
#include "Model/NewsManager.h"
#include "Model/NewsManagerTables.h"
#include "Model/NotificationVocabulary.h"

using NewsManagerTables::bound;

bool NewsManager::isLikedWithAbstractIdFromDB(const Text& abstractId) {
    return NewsManagerTables::countAboveZero(
        std::string("select count(*) from ") + kLikesTableName + " where articleId = ?", {bound(abstractId)});
}

bool NewsManager::setLikeWithAbstractToDB(const AbstractPtr& item) {
    return NewsManagerTables::insertItem(kLikesTableName, item);
}

bool NewsManager::deleteLikeWithAbstractFromDB(const AbstractPtr& item) {
    if (!item) {
        return false;
    }
    return NewsManagerTables::update(std::string("delete from ") + kLikesTableName + " where articleId = ?",
                                     {bound(idOf(item))});
}

void NewsManager::checkLikedStateWithAbstractId(const Text& abstractId,
                                                NewsManagerLikedStateBlock completion) {
    auto self = sharedSelf();
    news_queue()->async([self, abstractId, completion = std::move(completion)] {
        const bool liked = self->isLikedWithAbstractIdFromDB(abstractId);
        if (completion) {
            dispatch::Queue::main()->async(
                [completion, abstractId, liked] { completion(abstractId, liked); });
        }
    });
}

bool NewsManager::setLikeWithAbstract(const AbstractPtr& item) {
    if (!item) {
        return false;
    }
    return news_queue()->sync([this, &item] {
        if (isLikedWithAbstractIdFromDB(item->abstractId())) {
            return true;
        }
        if (!setLikeWithAbstractToDB(item)) {
            ns::log("like of " + item->abstractId().value_or("an item without id") + " not stored");
            return false;
        }
        addLikeWithAbstractFromNet(item, 0);
        return true;
    });
}

bool NewsManager::isLikedWithAbstract(const AbstractPtr& item) {
    return news_queue()->sync([this, &item] { return isLikedWithAbstractIdFromDB(idOf(item)); });
}

bool NewsManager::deleteLikeWithAbstract(const AbstractPtr& item) {
    return news_queue()->sync([this, &item] { return deleteLikeWithAbstractFromDB(item); });
}

NewsManager::WrapperPtr NewsManager::addLikeWithAbstractFromNet(const AbstractPtr& item,
                                                                long requestPriority) {
    if (!item) {
        return nullptr;
    }
    ns::Dictionary fields{{ServerAPI::kFieldUserId, AccountIdentity::uid()}};
    if (auto id = item->abstractId()) {
        fields.set(ServerAPI::kFieldArticleId, *id);
    }
    const std::string key = likeRequestKey(item);
    auto success = [key](const WrapperPtr& wrapper, const ns::Value& reply) {
        ns::log("like 结果 " + reply.description());
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    // A like the server did not take stays liked here: nothing to undo, nothing to tell.
    auto failure = [key](const WrapperPtr& wrapper, const ns::Error&) {
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    return sendRequest(ServerAPI::kAddLikePath, std::move(fields), requestPriority, key, std::move(success),
                       std::move(failure), false);
}

std::string NewsManager::likeRequestKey(const AbstractPtr& item) const {
    return kRequestKeyAddLikePrefix + idOf(item).value_or("");
}
