// The read history (DQ_ReadHistory): the ids of the articles the user opened, each once. The rows' layout
// asks it from a data source's queue while a list is laid out.

#include "Dispatch/Queue.h"
#include "Foundation/NotificationCenter.h"
#include "Model/NewsManager.h"
#include "Model/NewsManagerTables.h"
#include "Model/NotificationVocabulary.h"

using NewsManagerTables::bound;

// Answers true when at least one row holds the id.
bool NewsManager::isHaveReadWithArticleIdFromDB(const Text& articleId) {
    return NewsManagerTables::countAboveZero(
        std::string("select count(*) from ") + kReadHistoryTableName + " where articleId = ?",
        {bound(articleId)});
}

// The lookup and the insert are separate statements, so one row per id holds only when calls are
// serialised, as they are on news_queue.
void NewsManager::setReadHistoryToDBWithArticleId(const Text& articleId) {
    // A row without an id could never be found again.
    if (articleId && !isHaveReadWithArticleIdFromDB(articleId)) {
        NewsManagerTables::update(
            std::string("insert into ") + kReadHistoryTableName + " (articleId) values(?)", {*articleId});
    }
}

void NewsManager::deleteReadHistoryFromDBWithArticleId(const Text& articleId) {
    NewsManagerTables::update(std::string("delete from ") + kReadHistoryTableName + " where articleId = ?",
                              {bound(articleId)});
}

void NewsManager::clearAllReadHistoryFromDB() {
    NewsManagerTables::update(std::string("delete from ") + kReadHistoryTableName);
}

bool NewsManager::isHaveReadWithArticleId(const Text& articleId) {
    return news_queue()->sync([this, &articleId] { return isHaveReadWithArticleIdFromDB(articleId); });
}

// Posts a read state of true after the write whether or not a row was added, for example when the
// article was already recorded.
void NewsManager::setReadHistoryWithArticleId(const Text& articleId) {
    auto self = sharedSelf();
    news_queue()->async([self, articleId] {
        self->setReadHistoryToDBWithArticleId(articleId);
        self->article(articleId, true);
    });
}

// Posts the stored state for the id, without changing it.
void NewsManager::checkReadStateWithArticleId(const Text& articleId) {
    auto self = sharedSelf();
    news_queue()->async(
        [self, articleId] { self->article(articleId, self->isHaveReadWithArticleIdFromDB(articleId)); });
}

void NewsManager::deleteReadHistoryWithArticleId(const Text& articleId) {
    auto self = sharedSelf();
    news_queue()->async([self, articleId] { self->deleteReadHistoryFromDBWithArticleId(articleId); });
}

// Runs on the caller's thread, not through news_queue like the other methods in this file.
void NewsManager::clearAllReadHistory() {
    clearAllReadHistoryFromDB();
}

// Posts CheckReadState on the main queue with "1" or "0". The article id key is left out when the
// id is absent.
void NewsManager::article(const Text& articleId, bool haveRead) {
    ns::Dictionary userInfo{{kCheckReadStateIsHaveReadKey, haveRead ? "1" : "0"}};
    if (articleId) {
        userInfo.set(kCheckReadStateArticleIdKey, *articleId);
    }
    dispatch::Queue::main()->async(
        [userInfo] { ns::NotificationCenter::defaultCenter().post(CheckReadState, nullptr, userInfo); });
}
