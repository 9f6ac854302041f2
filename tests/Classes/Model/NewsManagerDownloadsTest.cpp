// Song and dialogue downloads against the demo server's audio files and scripted replies, with the real
// database and sandbox: what is shown, what is kept on disk and in the tables, and what a failed download
// leaves behind (nothing).

#include <thread>

#include "DataManagerFixture.h"
#include "Model/MusicAbstract.h"
#include "Utility/NSStringExtension.h"
#include "support/FullDatabase.h"

namespace {

using namespace data_manager_testing;

// A missing file gives empty Data, which the tests assert against before using it.
ns::Data mediaBytes(const std::string& path) {
    return ns::dataWithContentsOfFile(std::string(DQ_DEMO_MEDIA_DIR) + "/" + path).value_or(ns::Data{});
}

class NewsManagerDownloadsTest : public DataManagerFixture {
protected:
    void SetUp() override {
        DataManagerFixture::SetUp();
        observe(kNewsManagerTip_Notification);
    }

    // The play URL points at the demo server, so the download goes through it. The id appears both
    // as the abstract id and in the title.
    std::shared_ptr<MusicAbstract> song(const std::string& id, const std::string& mediaPath) {
        auto item = std::make_shared<MusicAbstract>();
        item->setAbstractId(id);
        item->setTitle("歌曲 " + id);
        item->setPlayURL(server->urlFor(mediaPath));
        return item;
    }
    std::shared_ptr<RecordAbstract> dialogueLine(const std::string& id, const std::string& mediaPath) {
        auto item = std::make_shared<RecordAbstract>();
        item->setAbstractId(id);
        item->setTitle("对话 " + id);
        item->setPlayURL(server->urlFor(mediaPath));
        return item;
    }

    // Every tip must be posted on main. A tip without text shows as "?".
    std::vector<std::string> tips() {
        std::vector<std::string> texts;
        for (const Posted& p : postsNamed(kNewsManagerTip_Notification)) {
            EXPECT_TRUE(p.onMain);
            texts.push_back(p.userInfo[futherKey_TipMessage].text().value_or("?"));
        }
        return texts;
    }
    void clearTips() {
        std::lock_guard lock(mutex);
        // Only tip posts are removed, under the fixture's mutex, so list posts being waited on
        // stay.
        std::erase_if(posted, [](const Posted& p) { return p.name == kNewsManagerTip_Notification; });
    }
    // Until the download of the URL has ended, however it ended, and what it posted has arrived.
    void waitUntilEnded(const Text& url) {
        // The task leaves the registry whether it succeeded or failed. settle() then lets whatever
        // it posted arrive.
        EXPECT_TRUE(
            ns::testing::spinUntil([&] { return !MusicDownloadTasks::shared()->isDownloadTaskExist(url); }));
        settle();
    }
    void waitForFinish(const Text& url) {
        EXPECT_TRUE(ns::testing::spinUntil([&] {
            // The last tip must be "finished". A failed download never posts that tip, so this
            // wait fails instead of passing early.
            const auto all = tips();
            return !all.empty() && all.back() == kTipDownloadFinished;
        }));
        waitUntilEnded(url);
    }
    std::size_t downloadsOf(const std::string& mediaPath) { return requestsTo(mediaPath).size(); }

    Posted listPosted(const char* name, const std::function<void()>& ask) {
        // The notification is observed and counted before ask runs, so the post waited for is the
        // one ask caused.
        observe(name);
        const std::size_t before = postsNamed(name).size();
        ask();
        return waitForPost(name, before + 1);
    }
    std::shared_ptr<NewsManager::AbstractList> listOf(const Posted& note) {
        return note.object.objectAs<NewsManager::AbstractList>();
    }
};

TEST_F(NewsManagerDownloadsTest, SongIsFetchedWholeThenFiledThenRecorded) {
    const auto item = song("4001", "media/music/song-1.mp3");
    // The file name is the MD5 of the play URL.
    const std::string md5 = NSStringExtension::md5(*item->playURL());
    manager->downloadMusicAbstract(item);
    waitForFinish(item->playURL());
    EXPECT_EQ(tips(), (std::vector<std::string>{kTipDownloadAdded, kTipDownloadFinished}));

    const auto path = MusicDownloadTasks::musicPathForKey(item->playURL());
    ASSERT_TRUE(path);
    // The file lands under Documents/DQ/DQ_Music in the sandbox, named by that MD5.
    EXPECT_EQ(*path, home.path() + "/Documents/DQ/DQ_Music/" + md5);
    const ns::Data expected = mediaBytes("media/music/song-1.mp3");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ns::dataWithContentsOfFile(*path), std::optional(expected));
    // The row keeps the file's name only, nothing of the sandbox's location.
    EXPECT_EQ(countRows(kMusicTableName, "articleId = ? and fileName = ?", {"4001", md5}), 1);
    EXPECT_EQ(countRows(kMusicTableName), 1);

    // Reading the songs back posts on main a list with the one MusicAbstract.
    const Posted list = listPosted(kGetAllMusicAbstractsFromDB, [&] { manager->getMusicAbstractsFromDB(); });
    EXPECT_TRUE(list.onMain);
    EXPECT_EQ(list.userInfo[receive_result].text(), Text(data_correct));
    auto items = listOf(list);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0]->abstractId(), Text("4001"));
    EXPECT_EQ((*items)[0]->className(), "MusicAbstract");

    // Downloaded already: nothing is fetched.
    clearTips();
    manager->downloadMusicAbstract(item);
    settle();
    // A second tap on a song whose file and row exist only says it is downloaded already.
    EXPECT_EQ(tips(), std::vector<std::string>{kTipAlreadyDownloaded});
    // The request count stays 1, so no second download went out.
    EXPECT_EQ(downloadsOf("media/music/song-1.mp3"), 1u);

    // The file went missing: fetched again, still one row.
    ASSERT_TRUE(ns::FileManager::defaultManager().removeItemAtPath(*path));
    clearTips();
    manager->downloadMusicAbstract(item);
    waitForFinish(item->playURL());
    // The row is there but the file is not, so the download runs again in full.
    EXPECT_EQ(tips(), (std::vector<std::string>{kTipDownloadAdded, kTipDownloadFinished}));
    EXPECT_EQ(downloadsOf("media/music/song-1.mp3"), 2u);
    // The new download reuses the existing row instead of adding a second one.
    EXPECT_EQ(countRows(kMusicTableName), 1);
    EXPECT_TRUE(MusicDownloadTasks::isMusicFileExist(item->playURL()));

    // Deleting a song takes its row and its file.
    manager->deleteMusicAbstract(item);
    // Row and file are gone right after the call, with no settle(), so the delete runs
    // synchronously.
    EXPECT_EQ(countRows(kMusicTableName), 0);
    EXPECT_FALSE(MusicDownloadTasks::isMusicFileExist(item->playURL()));
}

TEST_F(NewsManagerDownloadsTest, AFailedSongDownloadKeepsNothingAndMayBeTriedAgain) {
    const ns::Data audio = mediaBytes("media/music/song-2.mp3");
    ASSERT_GT(audio.size(), 1000u);
    auto withBody = [&](int status, std::string type, const ns::Data& bytes) {
        return reply(status, std::move(type), std::string(bytes.begin(), bytes.end()));
    };
    demo::ScriptedReply truncated = withBody(200, "audio/mpeg", audio);
    // The reply stops after half the audio.
    truncated.truncateAfter = audio.size() / 2;
    // Without a length the cut looks like the end of the body: only the audio tells.
    demo::ScriptedReply cutWithoutLength = truncated;
    // Without a length, the cut looks like the end of the body.
    cutWithoutLength.closeDelimited = true;
    demo::ScriptedReply nearlyWholeWithoutLength = cutWithoutLength;
    // The same reply without a length, cut after 90% of the audio.
    nearlyWholeWithoutLength.truncateAfter = audio.size() * 9 / 10;
    struct Case {
        std::string name;
        demo::ScriptedReply reply;
    };
    const Case cases[] = {
        {"not found", reply(404, "text/html", "<html>not here</html>")},
        {"server error with audio bytes", withBody(500, "audio/mpeg", audio)},
        {"cut connection", droppedReply()},
        {"cut short", truncated},
        {"cut short without a length", cutWithoutLength},
        {"cut near its end without a length", nearlyWholeWithoutLength},
        {"HTML instead of audio",
         reply(200, "text/html; charset=utf-8", "<!DOCTYPE html><html>portal</html>")},
        {"HTML labelled as audio", reply(200, "audio/mpeg", "\n  <html><body>sign in</body></html>")},
        {"JSON error", reply(200, "application/json", R"({"RESULT":1})")},
        {"empty body", reply(200, "audio/mpeg", "")},
    };
    const auto item = song("4002", "media/music/song-2.mp3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tips are cleared once per case, so the retry below adds to this case's tips.
        clearTips();
        // Every try of this round gets the scripted reply (a transport may try a dead connection again).
        server->setReply("media/music/song-2.mp3", c.reply);
        manager->downloadMusicAbstract(item);
        waitUntilEnded(item->playURL());
        // A failed download leaves only the "added" tip, with no failure tip and no finished tip.
        EXPECT_EQ(tips(), std::vector<std::string>{kTipDownloadAdded});
        EXPECT_FALSE(MusicDownloadTasks::isMusicFileExist(item->playURL()));
        EXPECT_EQ(countRows(kMusicTableName), 0);
        EXPECT_EQ(
            ns::FileManager::defaultManager().contentsOfDirectoryAtPath(MusicDownloadTasks::musicDirectory()),
            std::optional(std::vector<std::string>{}));  // no temporary file left either

        // The mark went with the failure: the next tap downloads again.
        server->clearReplies();
        manager->downloadMusicAbstract(item);
        waitForFinish(item->playURL());
        // The failed try's "added" stays, followed by the retry's "added" and "finished".
        EXPECT_EQ(tips(),
                  (std::vector<std::string>{kTipDownloadAdded, kTipDownloadAdded, kTipDownloadFinished}));
        EXPECT_EQ(ns::dataWithContentsOfFile(*MusicDownloadTasks::musicPathForKey(item->playURL())),
                  std::optional(audio));
        EXPECT_EQ(countRows(kMusicTableName), 1);
        // The song is deleted so the next case starts with no row and no file.
        manager->deleteMusicAbstract(item);
    }
}

TEST_F(NewsManagerDownloadsTest, AWholeReplyWithoutALengthIsKept) {
    const auto item = song("4007", "media/music/song-4.mp3");
    const auto line = dialogueLine("403", "media/dialogue/line-7.mp3");
    // Songs and dialogue lines both get a whole body that ends when the connection closes.
    for (const auto& [path, expected] :
         {std::pair{"media/music/song-4.mp3", mediaBytes("media/music/song-4.mp3")},
          std::pair{"media/dialogue/line-7.mp3", mediaBytes("media/dialogue/line-7.mp3")}}) {
        ASSERT_FALSE(expected.empty());
        demo::ScriptedReply whole = reply(200, "audio/mpeg", std::string(expected.begin(), expected.end()));
        // A close-delimited body carries no length, so the whole file must be kept as received.
        whole.closeDelimited = true;
        server->setReply(path, whole);
    }
    manager->downloadMusicAbstract(item);
    waitForFinish(item->playURL());
    EXPECT_EQ(ns::dataWithContentsOfFile(*MusicDownloadTasks::musicPathForKey(item->playURL())),
              std::optional(mediaBytes("media/music/song-4.mp3")));
    EXPECT_EQ(countRows(kMusicTableName), 1);

    clearTips();
    manager->downLoadDialogue(line);
    waitForFinish(line->playURL());
    EXPECT_EQ(ns::dataWithContentsOfFile(*NewsManager::remoteRecordPathForKey(line->playURL())),
              std::optional(mediaBytes("media/dialogue/line-7.mp3")));
    EXPECT_EQ(countRows(kDialogueDownLoadTableName), 1);
}

TEST_F(NewsManagerDownloadsTest, ADialogueLineCutShortWithoutALengthIsNotKept) {
    const auto line = dialogueLine("404", "media/dialogue/line-8.mp3");
    const ns::Data audio = mediaBytes("media/dialogue/line-8.mp3");
    demo::ScriptedReply cut = reply(200, "audio/mpeg", std::string(audio.begin(), audio.end()));
    cut.closeDelimited = true;
    // Cut at half, without a length.
    cut.truncateAfter = audio.size() / 2;
    server->setReply("media/dialogue/line-8.mp3", cut);
    manager->downLoadDialogue(line);
    waitUntilEnded(line->playURL());
    // A dialogue line posts no tip at the start, so a failed line leaves no tips at all.
    EXPECT_TRUE(tips().empty());
    EXPECT_FALSE(NewsManager::isRemoteRecordFileExist(line->playURL()));
    EXPECT_EQ(countRows(kDialogueDownLoadTableName), 0);

    // Not taken for downloaded: the next tap fetches it again.
    server->clearReplies();
    manager->downLoadDialogue(line);
    waitForFinish(line->playURL());
    EXPECT_EQ(ns::dataWithContentsOfFile(*NewsManager::remoteRecordPathForKey(line->playURL())),
              std::optional(audio));
}

TEST_F(NewsManagerDownloadsTest, QuickTapsStartOneDownload) {
    const auto item = song("4003", "media/music/song-3.mp3");
    const ns::Data audio = mediaBytes("media/music/song-3.mp3");
    // The reply waits at the server's "song" gate until the test opens it.
    demo::ScriptedReply held = reply(200, "audio/mpeg", std::string(audio.begin(), audio.end()));
    held.holdUntil = "song";
    server->pushReply("media/music/song-3.mp3", held);

    manager->downloadMusicAbstract(item);
    // The second tap comes from another thread and is joined before the third, so all three taps
    // land while the first download is held.
    std::thread otherTap([&] { manager->downloadMusicAbstract(item); });
    otherTap.join();
    manager->downloadMusicAbstract(item);
    // Exactly one request reached the server before the gate opens.
    EXPECT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("song") == 1; }));
    server->openGate("song");
    waitForFinish(item->playURL());
    // Each extra tap during the held download gets "running" instead of a second download.
    EXPECT_EQ(tips(), (std::vector<std::string>{kTipDownloadAdded, kTipDownloadRunning, kTipDownloadRunning,
                                                kTipDownloadFinished}));
    EXPECT_EQ(downloadsOf("media/music/song-3.mp3"), 1u);
    EXPECT_EQ(countRows(kMusicTableName), 1);
}

TEST_F(NewsManagerDownloadsTest, DialogueAudioIsDownloadedReplacedAndDeleted) {
    const auto item = dialogueLine("400", "media/dialogue/line-4.mp3");
    // The row's file name is the abstract id followed by the MD5 of the URL, for example "400"
    // followed by that MD5.
    const std::string rowName = "400" + NSStringExtension::md5(*item->playURL());
    EXPECT_EQ(NewsManager::dialogueFileNameForAbstract(item), Text(rowName));
    const Text path = NewsManager::remoteRecordPathForKey(item->playURL());
    ASSERT_TRUE(path);
    // The file itself is named by the MD5 alone, under DQ_RemoteRecord. Lines with the same audio
    // can therefore share it.
    EXPECT_EQ(*path,
              home.path() + "/Documents/DQ/DQ_RemoteRecord/" + NSStringExtension::md5(*item->playURL()));

    // An older file without its row: a good download replaces it.
    ASSERT_TRUE(NewsManager::saveRemoteRecordFile(item->playURL(), ns::Data{1, 2, 3}));
    manager->downLoadDialogue(item);
    waitForFinish(item->playURL());
    EXPECT_EQ(tips(),
              std::vector<std::string>{kTipDownloadFinished});  // dialogue lines say nothing at the start
    // The good download replaced the three stale bytes.
    EXPECT_EQ(ns::dataWithContentsOfFile(*path), std::optional(mediaBytes("media/dialogue/line-4.mp3")));
    EXPECT_EQ(countRows(kDialogueDownLoadTableName, "articleId = ? and fileName = ?", {"400", rowName}), 1);

    const Posted list =
        listPosted(GetAbstractsListFromDownLoad_Notification, [&] { manager->getAllDialogueFromDownLoad(); });
    auto items = listOf(list);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0]->abstractId(), Text("400"));

    clearTips();
    manager->downLoadDialogue(item);
    settle();
    // With both the row and the file present, a second tap only says it is downloaded already.
    EXPECT_EQ(tips(), std::vector<std::string>{kTipAlreadyDownloaded});

    // The row stayed, the file went: downloaded again, still one row.
    ASSERT_TRUE(ns::FileManager::defaultManager().removeItemAtPath(*path));
    clearTips();
    manager->downLoadDialogue(item);
    waitForFinish(item->playURL());
    EXPECT_EQ(countRows(kDialogueDownLoadTableName), 1);
    // The row stayed but the file was removed, so the audio was fetched a second time.
    EXPECT_EQ(downloadsOf("media/dialogue/line-4.mp3"), 2u);

    // Another line with the same audio shares the file and has its own row.
    const auto twin = dialogueLine("993", "media/dialogue/line-4.mp3");
    clearTips();
    manager->downLoadDialogue(twin);
    waitForFinish(twin->playURL());
    EXPECT_EQ(countRows(kDialogueDownLoadTableName), 2);
    // Two rows but one file in the directory, because both lines have the same URL and so the same
    // MD5 name.
    EXPECT_EQ(ns::FileManager::defaultManager()
                  .contentsOfDirectoryAtPath(NewsManager::remoteRecordDireroty())
                  ->size(),
              1u);

    manager->deleteDialogue(twin);
    manager->deleteDialogue(item);
    EXPECT_EQ(countRows(kDialogueDownLoadTableName), 0);
    EXPECT_FALSE(NewsManager::isRemoteRecordFileExist(item->playURL()));
    const Posted none =
        listPosted(GetAbstractsListFromDownLoad_Notification, [&] { manager->getAllDialogueFromDownLoad(); });
    // An empty dialogue list posts no object but still reports a correct result. Songs post an
    // empty array instead.
    EXPECT_FALSE(none.object);
    EXPECT_EQ(none.userInfo[receive_result].text(), Text(data_correct));
}

TEST_F(NewsManagerDownloadsTest, AFailedDialogueDownloadLeavesTheOldFileAndNoRow) {
    const auto item = dialogueLine("401", "media/dialogue/line-5.mp3");
    // A two-byte file already stands under the line's name.
    ASSERT_TRUE(NewsManager::saveRemoteRecordFile(item->playURL(), ns::Data{7, 7}));
    server->setReply("media/dialogue/line-5.mp3", reply(200, "text/html", "<html>captive portal</html>"));
    manager->downLoadDialogue(item);
    waitUntilEnded(item->playURL());
    EXPECT_TRUE(tips().empty());
    // The portal page was not written over the old bytes.
    EXPECT_EQ(ns::dataWithContentsOfFile(*NewsManager::remoteRecordPathForKey(item->playURL())),
              std::optional(ns::Data{7, 7}));
    EXPECT_EQ(countRows(kDialogueDownLoadTableName), 0);
    // An empty key gives no path.
    EXPECT_FALSE(NewsManager::remoteRecordPathForKey(Text("")));
    // Empty data is not saved.
    EXPECT_FALSE(NewsManager::saveRemoteRecordFile(item->playURL(), ns::Data{}));

    // Items without audio start nothing.
    manager->downLoadDialogue(std::make_shared<RecordAbstract>());
    manager->downloadMusicAbstract(nullptr);
    settle();
    EXPECT_TRUE(tips().empty());
}

TEST_F(NewsManagerDownloadsTest, RowsOfAnOlderSandboxPathAndFailedReads) {
    // A row written when rows kept the whole path of an older sandbox.
    const auto item = song("4004", "media/music/song-4.mp3");
    const std::string md5 = NSStringExtension::md5(*item->playURL());
    // The row's fileName holds a full path under an older application directory, not the bare MD5.
    ASSERT_TRUE(
        execute("insert into DQ_Music (articleId, AbstractPlist, ZTimeStamp, fileName) values (?,?,?,?)",
                {"4004", *CacheManager::saveObjectAsData(ns::Value(item)), ns::Date::now(),
                 "/var/mobile/Applications/OLD/Documents/DQ/DQ_Music/" + md5}));
    // The file exists at the current sandbox path, so the item counts as downloaded and the tap
    // below fetches nothing.
    ASSERT_TRUE(MusicDownloadTasks::saveMusicFile(item->playURL(), ns::Data{5}));
    EXPECT_TRUE(manager->isMusicAbstractExis(item));
    manager->downloadMusicAbstract(item);
    settle();
    EXPECT_EQ(tips(), std::vector<std::string>{kTipAlreadyDownloaded});
    const auto rows = manager->executeMusicAbstractQuery("select * from DQ_Music");
    ASSERT_TRUE(rows && rows->size() == 1);
    // The stored path resolves to the current sandbox path, not the one written in the row.
    EXPECT_EQ((*rows)[0]->filePath(), MusicDownloadTasks::musicPathForKey(item->playURL()));

    // An empty list is an empty array for the songs, none for the dialogue lines.
    ASSERT_TRUE(execute("delete from DQ_Music"));
    const Posted empty = listPosted(kGetAllMusicAbstractsFromDB, [&] { manager->getMusicAbstractsFromDB(); });
    ASSERT_TRUE(listOf(empty));
    // With the table emptied, the songs list is posted as an empty array, not as nothing.
    EXPECT_TRUE(listOf(empty)->empty());

    // A read whose statement fails says so.
    ASSERT_TRUE(execute("drop table DQ_Music"));
    // Both tables are dropped, so every read below fails its statement.
    ASSERT_TRUE(execute("drop table DQ_DialogueDBDownLoadTable_Name"));
    const Posted songs = listPosted(kGetAllMusicAbstractsFromDB, [&] { manager->getMusicAbstractsFromDB(); });
    EXPECT_FALSE(songs.object);
    EXPECT_EQ(songs.userInfo[receive_result].text(), Text(data_local_error));
    const Posted lines =
        listPosted(GetAbstractsListFromDownLoad_Notification, [&] { manager->getAllDialogueFromDownLoad(); });
    EXPECT_FALSE(lines.object);
    EXPECT_EQ(lines.userInfo[receive_result].text(), Text(data_local_error));
    const Posted older =
        listPosted(GetMusicAbstractsData_Notification, [&] { manager->getAllMusicAbstracts(); });
    EXPECT_EQ(older.userInfo[receive_result].text(), Text(data_local_error));
    // The older song list reports the local error and carries no list key.
    EXPECT_FALSE(older.userInfo.contains(futherKey_MusicAbstracts));

    // A download whose row cannot be written keeps no file and does not say it finished.
    const auto other = song("4005", "media/music/song-5.mp3");
    clearTips();
    manager->downloadMusicAbstract(other);
    waitUntilEnded(other->playURL());
    // With the table gone, the download posts only "added" and keeps no file.
    EXPECT_EQ(tips(), std::vector<std::string>{kTipDownloadAdded});
    EXPECT_FALSE(MusicDownloadTasks::isMusicFileExist(other->playURL()));
}

TEST_F(NewsManagerDownloadsTest, DialogueFavouritesAreKeptOnce) {
    const auto item = dialogueLine("402", "media/dialogue/line-6.mp3");
    manager->saveDialogueToCollect(item);
    // The second save of the same line posts the only tip. The row count shows it was not stored
    // twice.
    manager->saveDialogueToCollect(item);
    settle();
    EXPECT_EQ(tips(), std::vector<std::string>{kTipAlreadyCollected});
    EXPECT_EQ(countRows(kDialogueCollectTableName), 1);
    EXPECT_TRUE(manager->isDialogueRecordAbstractExis(item));

    const Posted list =
        listPosted(kGetAbstractsList_Notification, [&] { manager->getAllDialogueFromCollect(); });
    auto items = listOf(list);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0]->abstractId(), Text("402"));
    // The collect list is posted under the list notification but without a channel.
    EXPECT_FALSE(list.userInfo.contains(futherKey_Channel));  // no list screen takes it for its own

    // A line the store does not take (a full disk) is told as such.
    ASSERT_TRUE(testing_support::failInsertsInto(kDialogueCollectTableName));
    clearTips();
    manager->saveDialogueToCollect(dialogueLine("403", "media/dialogue/line-7.mp3"));
    settle();
    EXPECT_EQ(tips(), std::vector<std::string>{kTipCollectFailed});
    // The failed insert left the earlier row alone.
    EXPECT_EQ(countRows(kDialogueCollectTableName), 1);
}

TEST_F(NewsManagerDownloadsTest, EarlierSongOperationsKeepFileAndRowTogether) {
    const auto item = song("4006", "media/music/song-6.mp3");
    // Saving empty data fails and records nothing.
    EXPECT_FALSE(manager->saveMusicAbstract(item, ns::Data{}));
    EXPECT_FALSE(manager->isMusicAbstractSaved(item));
    EXPECT_TRUE(manager->saveMusicAbstract(item, ns::Data{1, 2, 3, 4}));
    EXPECT_TRUE(manager->isMusicAbstractSaved(item));
    EXPECT_EQ(ns::dataWithContentsOfFile(*MusicDownloadTasks::musicPathForKey(item->playURL())),
              std::optional(ns::Data{1, 2, 3, 4}));
    // Both directory accessors name the same folder.
    EXPECT_EQ(NewsManager::musicDireroty(), MusicDownloadTasks::musicDirectory());

    const Posted note =
        listPosted(GetMusicAbstractsData_Notification, [&] { manager->getAllMusicAbstracts(); });
    EXPECT_TRUE(note.onMain);
    EXPECT_EQ(note.userInfo[receive_result].text(), Text(data_correct));
    // The local read still reports the response code "200".
    EXPECT_EQ(note.userInfo[http_responsecode].text(), Text("200"));
    ASSERT_EQ(note.userInfo[futherKey_MusicAbstracts].count(), 1u);
    auto row = note.userInfo[futherKey_MusicAbstracts][0].objectAs<DataBaseAbstract>();
    ASSERT_TRUE(row && row->abstract());
    EXPECT_EQ(row->abstract()->abstractId(), Text("4006"));

    manager->deleteAllMusicAbstracts();
    // After deleteAllMusicAbstracts, the song no longer counts as saved.
    EXPECT_FALSE(manager->isMusicAbstractSaved(item));
}

}  // namespace
