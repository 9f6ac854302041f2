// The dialogue study screen against the demo server: the lines listed for its own item, the failure looks,
// the selection that brings the row to 160 points and plays its line from the server or from the downloaded
// file, recording against the selected line and playing the recording back, continuous play, the study log
// sent once, sharing, and the end of a screen that leaves the shared player and recorder to the next one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Audio/DialogueView.h"
#include "Audio/DialogueViewController.h"
#include "AudioTestSupport.h"
#include "Content/WeiboShortLink.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/WorkInFlight.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Net/URLConnection.h"
#include "Share/HXEmailSharing.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/ViewFinder.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "support/FullDatabase.h"
#include "support/ViewDumpFixture.h"
#include "tools/demo-server/DemoServer.h"

namespace {

using audio_testing::fixture;
using ns::testing::advance;

constexpr const char* kDialogueShortLinkPath = "2/short_url/shorten.json";

struct Line {
    std::string id;
    std::optional<std::string> audio;
    std::string title;
    std::string content;
    std::string phonetic;
};

std::string fileURL(const std::string& name) {
    return ns::URL::fileURLWithPath(fixture(name)).absoluteString();
}

class DialogueScreenTest : public audio_testing::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        server = startDemoServer();
        HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        screen.reset();
        EXPECT_TRUE(ns::testing::spinUntil([] { return WeiboShortLink::testing::pendingRequests() == 0; }));
        ns::Bundle::setSettingsOverride(std::nullopt);
        if (auto manager = newsManagerOf(*CoreDunMar::sharedCore())) manager->news_queue()->sync([] {});
        HXNewsNetworkClientWithBaseURL::sharedClient()->cancelAllRequests();
        server->stop();
        AudioFixture::TearDown();
    }

    // Short links come from the demo server's microblog service.
    void useShortLinks() {
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
            {"services",
             ns::Dictionary{
                 {"sinaWeibo", ns::Dictionary{{"appKey", "1234567890"},
                                              {"shortLinkURL", server->urlFor(kDialogueShortLinkPath)}}}}},
        }));
    }

    // The next dialogue list the server sends.
    void serveLines(const std::vector<Line>& lines) {
        ns::Array list;
        for (const Line& line : lines) {
            ns::Dictionary record{{"id", line.id},
                                  {"dialogueN", line.title},
                                  {"dialogueH", line.content},
                                  {"yinbiao", line.phonetic}};
            if (line.audio) record.set("audio", *line.audio);
            list.push_back(ns::Value(std::move(record)));
        }
        demo::ScriptedReply reply;
        reply.body = *ns::JSONSerialization::stringWithJSONObject(
            ns::Value(ns::Dictionary{{"RESULT", 0}, {"LIST", ns::Value(std::move(list))}}));
        server->pushReply("mavelotte/dialogueList.json", reply);
    }
    static std::vector<Line> toneLines(int count, const std::string& tone = "tone-1s.mp3") {
        std::vector<Line> lines;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            lines.push_back(
                {"7" + n, fileURL(tone) + "?line=" + n, "Saimu loyi " + n, "第" + n + "句", "sai " + n});
        }
        return lines;
    }

    // The screen of a study item on the window, its first answer handled.
    std::shared_ptr<DialogueViewController> open(const std::string& subjectId = "1025", bool fromNet = true) {
        subject = std::make_shared<SubjectAbstract>();
        subject->setAbstractId(subjectId);
        subject->setTitle(std::string("问路"));
        subject->setImageUrl(std::string("http://pictures/subject.png"));
        screen = std::make_shared<DialogueViewController>();
        screen->setSubjectAbstract(subject);
        screen->setIsAudioFromNet(fromNet);
        window->setRootViewController(screen);
        ns::testing::runUntilIdle();
        settle();
        return screen;
    }
    void settle() {
        ns::testing::spinUntil([&] { return !screen->coverView()->isAnimating(); });
        ns::testing::runUntilIdle();
    }
    std::shared_ptr<DialogueView> row(long index) { return screen->dialogueViewForRow(index); }
    double rowTop(long index) {
        const auto& table = screen->contentTableView();
        return table
            ->convertRectToView(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)),
                                screen->view().get())
            .origin.y;
    }
    // A tap on the row's text, the row brought on screen first as a drag would.
    void tapRow(long index) {
        const auto& table = screen->contentTableView();
        if (!table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)) || rowTop(index) > 500)
            table->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0),
                                          ui::UITableViewScrollPositionMiddle, false);
        const ui::Rect rect = table->convertRectToView(
            table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)), nullptr);
        ui::testing::tap(ui::Point{rect.origin.x + 290, rect.origin.y + 20});
        advance(0.5);
    }
    size_t studyLogs() const {
        size_t count = 0;
        for (const auto& request : server->requests())
            count += request.path == "mavelotte/addDialogueLog.json";
        return count;
    }
    static void press(const std::shared_ptr<ui::Control>& control) {
        control->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    }
    // A tap on the visible view that shows the text, as a user taps it.
    static void tapText(const std::string& text) {
        const auto match = ui::testing::findVisibleView(text);
        ASSERT_TRUE(match) << text;
        ui::testing::tap(match->screenPoint);
    }
    std::shared_ptr<HXBrowserPopView> moreMenu() const {
        return ui::testing::findView<HXBrowserPopView>(screen->view());
    }
    // Every short link asked for has its answer handled.
    static bool shortLinksAnswered() { return WeiboShortLink::testing::pendingRequests() == 0; }
    // The short link the demo server gives a long address (the same address always gets the same one), asked
    // for as the app asks.
    static std::optional<std::string> serversShortLink(const std::string& longUrl) {
        const auto result = net::URLConnection::sendSynchronousRequest(
            net::URLRequest(WeiboShortLink::requestAddress(longUrl)));
        return WeiboShortLink::shortLinkFromReply(std::string(result.data.begin(), result.data.end()));
    }

    std::unique_ptr<demo::DemoServer> server;
    std::shared_ptr<SubjectAbstract> subject;
    std::shared_ptr<DialogueViewController> screen;
};

TEST_F(DialogueScreenTest, ListsItsOwnItemsLinesWithTheFirstSelected) {
    open();
    EXPECT_EQ(screen->contentTableView()->frame(), (ui::Rect{0, 64, 320, 568 - 64 - 49}));
    ASSERT_EQ(screen->dataArray().size(), 6u) << "the demo server's dialogue 1025";
    EXPECT_EQ(screen->dataArray()[0]->title(), std::optional<std::string>("Markesai lomarto qe margu"));
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_FALSE(screen->coverView()->isAnimating());
    EXPECT_TRUE(screen->coverView()->isHidden());

    // The selected row is the full height with its bar; the others 76 points less.
    const auto& table = screen->contentTableView();
    const double full = row(0)->displayInfo()->viewHeight;
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).size.height, full);
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)).size.height,
              row(1)->displayInfo()->viewHeight - 76);
    EXPECT_TRUE(row(0)->selected());
    EXPECT_FALSE(row(1)->selected());
    EXPECT_EQ(row(1)->audioButton()->tag(), 1);
    EXPECT_EQ(row(1)->recordAudioButton()->tag(), 1 + DialogueViewController::kOwnRecordingTagOffset);
    EXPECT_TRUE(row(0)->recordAudioButton()->isHidden()) << "no own recording yet";

    ASSERT_TRUE(screen->footerView());
    EXPECT_EQ(screen->footerView()->frame(), (ui::Rect{0, 568 - 49, 320, 49}));
    EXPECT_EQ(continueSwitch()->frame(), (ui::Rect{15, 12, 25, 25}));
    EXPECT_FALSE(continueSwitch()->isSelected());
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*window), "dialogue"));

    // An answer for another item, even one of equal contents, changes nothing.
    auto twin = std::make_shared<SubjectAbstract>();
    twin->setAbstractId(subject->abstractId());
    twin->setTitle(subject->title());
    ns::NotificationCenter::defaultCenter().post(
        kGetRecordAbstractsList_Notification, nullptr,
        {{futherKey_SubjectAbstract, ns::Value(std::static_pointer_cast<Abstract>(twin))},
         {http_responsecode, "200"},
         {receive_result, data_correct},
         {futherKey_AbstractsList, ns::Value(ns::Array{})}});
    EXPECT_EQ(screen->dataArray().size(), 6u);
}

TEST_F(DialogueScreenTest, FailuresShowTheRetryLookAndRetryAsksAgain) {
    struct Case {
        int status;
        std::string body;
        bool retry;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {500, "down", true, {}},
        {200, "{\"RESULT\": 3}", true, {"服务异常，请稍后再试"}},
        {200, "{\"RESULT\": 0, \"LIST\": []}", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        demo::ScriptedReply reply;
        reply.status = c.status;
        reply.body = c.body;
        server->pushReply("mavelotte/dialogueList.json", reply);
        open();
        EXPECT_TRUE(screen->dataArray().empty());
        EXPECT_FALSE(screen->footerView()) << "no lines, no switch";
        EXPECT_EQ(!screen->coverView()->isHidden(), c.retry);
        EXPECT_EQ(!screen->coverView()->retryButton()->isHidden() && !screen->coverView()->isHidden(),
                  c.retry);
        EXPECT_EQ(toasts(), c.toasts);
        if (c.retry) {
            press(screen->coverView()->retryButton());
            EXPECT_TRUE(screen->coverView()->isAnimating());
            settle();
            EXPECT_EQ(screen->dataArray().size(), 6u);
            EXPECT_TRUE(screen->footerView());
        }
        window->setRootViewController(nullptr);
        screen.reset();
        advance(5);
    }
}

TEST_F(DialogueScreenTest, SelectionBringsTheRowTo160AndPlaysItsLineFromTheServer) {
    // Lines long enough to outlast the second the selection's scroll takes, however soon the file arrives.
    serveLines(toneLines(8, "tone-3s.mp3"));
    open();
    const auto& table = screen->contentTableView();
    ASSERT_GT(table->contentSize().height, table->bounds().size.height);

    tapRow(3);
    advance(1);
    ASSERT_EQ(screen->selectedIndex(), 3);
    EXPECT_NEAR(rowTop(3), 160, 0.5);
    ASSERT_TRUE(row(3));
    EXPECT_TRUE(row(3)->selected());
    EXPECT_FALSE(row(2)->selected());

    // The line plays through the screen's own player, bound to the row's play button, whose ring fills.
    const auto& player = screen->audioPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->button(), row(3)->audioButton());
    EXPECT_EQ(player->url(), ns::URL::URLWithString(*screen->dataArray()[3]->playURL()));
    ASSERT_TRUE(playUntil([&] { return row(3)->audioButton()->progress() > 0.3f; }, 5));
    EXPECT_EQ(row(3)->audioButton()->imageName(), "dialogue_pause");

    // Tapping the selected row again does nothing; its play button pauses and resumes.
    tapRow(3);
    EXPECT_TRUE(player->isPlaying());
    press(row(3)->audioButton());
    EXPECT_TRUE(player->isPaused());
    EXPECT_EQ(row(3)->audioButton()->imageName(), "dialogue_play");
    press(row(3)->audioButton());
    EXPECT_TRUE(player->isPlaying());

    // The last row: the table ends at its bottom.
    const auto oldButton = row(3)->audioButton();
    tapRow(7);
    advance(1);
    EXPECT_NEAR(table->contentOffset().y, table->contentSize().height - table->bounds().size.height, 0.5);
    EXPECT_EQ(player->button(), row(7)->audioButton());
    EXPECT_EQ(oldButton->progress(), 0.0f) << "the old row's ring is empty again";
    EXPECT_EQ(oldButton->imageName(), "dialogue_play");
}

TEST_F(DialogueScreenTest, NoScrollWhenTheContentFitsOrTheWantedOffsetIsNotPositive) {
    serveLines(toneLines(2));
    open();
    const auto fits = [&] {
        const auto& table = screen->contentTableView();
        return table->contentSize().height <= table->bounds().size.height;
    };
    ASSERT_TRUE(fits());
    tapRow(1);
    advance(1);
    EXPECT_EQ(screen->selectedIndex(), 1);
    ASSERT_GT(rowTop(1), 160) << "a scroll would be wanted";
    EXPECT_EQ(screen->contentTableView()->contentOffset().y, 0) << "content shorter than the table";

    // A first line with its title alone is short: the second row's top lies above 160.
    std::vector<Line> lines = toneLines(8);
    lines[0] = {"1", fileURL("tone-1s.mp3"), "Saimu", "", ""};
    serveLines(lines);
    window->setRootViewController(nullptr);
    open();
    ASSERT_FALSE(fits());
    tapRow(1);
    advance(1);
    EXPECT_EQ(screen->selectedIndex(), 1);
    ASSERT_LT(rowTop(1), 160);
    EXPECT_EQ(screen->contentTableView()->contentOffset().y, 0) << "a wanted offset below 0 does not scroll";
}

TEST_F(DialogueScreenTest, DownloadedLinesPlayFromTheirFilesWithoutAStudyLog) {
    serveLines(toneLines(2));
    open("1025", false);
    const auto& line = screen->dataArray()[0];
    ASSERT_TRUE(NewsManager::saveRemoteRecordFile(line->playURL(),
                                                  *ns::dataWithContentsOfFile(fixture("tone-1s.mp3"))));

    press(row(0)->audioButton());
    auto local = LocalAudioPlayer::defaultPlayer();
    EXPECT_TRUE(local->isPlaying());
    EXPECT_EQ(local->audioPlayer()->url(),
              ns::URL::fileURLWithPath(*NewsManager::remoteRecordPathForKey(line->playURL())));
    EXPECT_FALSE(screen->audioPlayer()) << "no network player";
    advance(0.35);
    EXPECT_GT(row(0)->audioButton()->progress(), 0.0f);
    press(row(0)->audioButton());
    EXPECT_FALSE(local->isPlaying()) << "paused";
    // Whatever the presses started has ended, so a log they sent would be in.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_EQ(studyLogs(), 0u);

    // The file deleted behind the app's back, the second never downloaded: continuous play passes over
    // both and switches itself off.
    local->stopPlayer();
    NewsManager::deleteRemoteRecordFile(line->playURL());
    press(continueSwitch());
    // One pass per line that cannot play.
    EXPECT_TRUE(ns::testing::spinUntil([&] { return !continueSwitch()->isSelected(); }));
    EXPECT_EQ(screen->selectedIndex(), 1);
    EXPECT_TRUE(screen->contentTableView()->isUserInteractionEnabled());
    EXPECT_FALSE(local->isPlaying());
}

TEST_F(DialogueScreenTest, RecordingIsKeptAfterOneSecondAndPlaysBackOnTheAvatar) {
    serveLines(toneLines(2));
    open();
    const auto& line = screen->dataArray()[0];
    auto recoder = RecoderController::defaultRecoder();
    press(row(0)->recordButton());
    ASSERT_TRUE(recoder->isRecoding());
    EXPECT_EQ(screen->recordPath(), NewsManager::recordPathForKey(line->playURL()));
    EXPECT_EQ(row(0)->recordButton()->imageName(), "dialogue_pause");
    EXPECT_FALSE(row(0)->avartarImageView()->isHidden());
    EXPECT_FALSE(row(0)->recordAudioButton()->isHidden());

    auto news = newsManagerOf(*CoreDunMar::sharedCore());
    advance(1.1);
    EXPECT_FALSE(news->isRecordAbstractSaved(line, 1)) << "kept at 1.0 s, registered once complete";

    // Stopped after 2 s: the record button rests without its "完成" text, which never comes.
    advance(0.9);
    press(row(0)->recordButton());
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_TRUE(news->isRecordAbstractSaved(line, 1));
    EXPECT_EQ(row(0)->recordButton()->imageName(), "dialogue_record");
    advance(3);
    EXPECT_FALSE(ui::testing::shownText(*row(0)->recordButton()));
    EXPECT_TRUE(NewsManager::isRecordFileExist(line->playURL()));

    // The own recording plays on the button over the avatar; a second press pauses it.
    press(row(0)->recordAudioButton());
    EXPECT_TRUE(recoder->isPlaying());
    EXPECT_EQ(row(0)->recordAudioButton()->imageName(), "dialogue_pause");
    ASSERT_TRUE(playUntil([&] { return row(0)->recordAudioButton()->progress() > 0.2f; }, 3));
    press(row(0)->recordAudioButton());
    EXPECT_FALSE(recoder->isPlaying());
    EXPECT_EQ(row(0)->recordAudioButton()->imageName(), "dialogue_play");

    // Playing the line pauses nothing more; a recording that ran 4 s shows "完成".
    press(row(0)->recordButton());
    advance(4.1);
    EXPECT_EQ(ui::testing::shownText(*row(0)->recordButton()), std::optional<std::string>("完成"));
    // Selecting another line ends the recording.
    tapRow(1);
    EXPECT_FALSE(recoder->isRecoding());
}

// The button over the avatar shows from the start of a recording; at its end it stays only when a recording
// of the line is there to play: not after one too short to keep, nor after a first one whose row the store
// refused, while an earlier one that stays is still offered.
TEST_F(DialogueScreenTest, ARecordingNotKeptLeavesTheOwnButtonOnlyOverAnEarlierOne) {
    serveLines(toneLines(2));
    open();
    const auto& line = screen->dataArray()[0];
    auto recoder = RecoderController::defaultRecoder();
    const auto recordFor = [&](double seconds) {
        press(row(0)->recordButton());
        ASSERT_TRUE(recoder->isRecoding());
        EXPECT_FALSE(row(0)->recordAudioButton()->isHidden());
        advance(seconds);
        press(row(0)->recordButton());
        ASSERT_FALSE(recoder->isRecoding());
    };

    recordFor(0.5);
    EXPECT_TRUE(row(0)->recordAudioButton()->isHidden()) << "too short: nothing to play";
    EXPECT_TRUE(row(0)->avartarImageView()->isHidden());

    ASSERT_TRUE(testing_support::failInsertsInto(kRecordTableName));
    recordFor(2);
    EXPECT_FALSE(recoder->lastRecordingKept());
    EXPECT_FALSE(NewsManager::isRecordFileExist(line->playURL()));
    EXPECT_TRUE(row(0)->recordAudioButton()->isHidden()) << "a first recording without its row is not kept";

    ASSERT_TRUE(testing_support::allowInsertsInto(kRecordTableName));
    recordFor(2);
    EXPECT_FALSE(row(0)->recordAudioButton()->isHidden());
    recordFor(0.5);
    EXPECT_FALSE(row(0)->recordAudioButton()->isHidden()) << "the earlier recording is still there to play";
    EXPECT_TRUE(NewsManager::isRecordFileExist(line->playURL()));
}

TEST_F(DialogueScreenTest, StudyLogGoesOnceWhateverComesFirst) {
    for (bool recordFirst : {false, true}) {
        SCOPED_TRACE(recordFirst ? "record first" : "play first");
        const size_t before = studyLogs();
        serveLines(toneLines(2));
        open();
        if (recordFirst) {
            press(row(0)->recordButton());
            press(row(0)->recordButton());
        }
        press(row(0)->audioButton());
        press(row(0)->audioButton());
        tapRow(1);
        press(row(1)->recordButton());
        press(row(1)->recordButton());
        ASSERT_TRUE(ns::testing::spinUntil([&] { return studyLogs() > before; }));
        // Whatever the presses started has ended, so a second log would be in by now.
        ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
        EXPECT_EQ(studyLogs(), before + 1);
        const auto last = server->requests();
        for (auto it = last.rbegin(); it != last.rend(); ++it) {
            if (it->path != "mavelotte/addDialogueLog.json") continue;
            ASSERT_TRUE(it->fields);
            EXPECT_EQ((*it->fields)["DIALOGUE_ID"].text(), std::optional<std::string>("1025"));
            break;
        }
        window->setRootViewController(nullptr);
        screen.reset();
    }
}

TEST_F(DialogueScreenTest, ContinuousPlayLocksTheTableAndMovesOnAtEachEnd) {
    // The second line has no audio and the third an address that cannot be played: both are passed over.
    std::vector<Line> lines = toneLines(4);
    lines[1].audio.reset();
    lines[2].audio = fileURL("missing.mp3");
    serveLines(lines);
    open();
    const auto& table = screen->contentTableView();
    press(continueSwitch());
    EXPECT_TRUE(continueSwitch()->isSelected());
    EXPECT_FALSE(table->isUserInteractionEnabled());
    EXPECT_EQ(screen->selectedIndex(), 0);
    ASSERT_TRUE(screen->audioPlayer() && screen->audioPlayer()->isPlaying());

    // A tap on a row does nothing while the table is locked.
    tapRow(1);
    EXPECT_EQ(screen->selectedIndex(), 0);

    ASSERT_TRUE(playUntil([&] { return screen->selectedIndex() == 3; }, 10));
    EXPECT_TRUE(screen->audioPlayer()->isPlaying());
    EXPECT_EQ(screen->audioPlayer()->button(), row(3)->audioButton());
    ASSERT_TRUE(playUntil([&] { return !continueSwitch()->isSelected(); }, 10));
    EXPECT_TRUE(table->isUserInteractionEnabled()) << "the switch turned itself off after the last line";
    EXPECT_EQ(screen->selectedIndex(), 3);

    // From the last row, the switch starts again at the top.
    press(continueSwitch());
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(screen->audioPlayer()->isPlaying());
    press(continueSwitch());
    EXPECT_FALSE(screen->audioPlayer()->player()) << "switched off: the line stops";
    EXPECT_TRUE(table->isUserInteractionEnabled());
}

TEST_F(DialogueScreenTest, OneLineContinuousPlayPlaysItOnceAndSwitchesOff) {
    serveLines(toneLines(1));
    open();
    press(continueSwitch());
    ASSERT_TRUE(screen->audioPlayer() && screen->audioPlayer()->isPlaying());
    ASSERT_TRUE(playUntil([&] { return !continueSwitch()->isSelected(); }, 10));
    EXPECT_FALSE(screen->audioPlayer()->player());
    EXPECT_TRUE(screen->contentTableView()->isUserInteractionEnabled());
}

TEST_F(DialogueScreenTest, OddLinesLeaveTheScreenUsable) {
    // A line without audio, one of 3,000 characters, one with its phonetic text alone, two with one id, and
    // an own recording that is no sound at all.
    std::vector<Line> lines = {
        {"1", std::nullopt, "Saimu", "你好", "sai"},
        {"2", fileURL("tone-1s.mp3") + "?long", std::string(3000, 'a'), std::string(3000, 'b'), "x"},
        {"3", fileURL("tone-1s.mp3") + "?phonetic", "", "", "sai mu lo"},
        {"3", fileURL("tone-1s.mp3") + "?twin", "Twin", "双", "t"},
    };
    serveLines(lines);
    open();
    ASSERT_EQ(screen->dataArray().size(), 4u);
    press(row(0)->audioButton());
    EXPECT_FALSE(screen->audioPlayer()->player()) << "nothing to play: ready again";
    EXPECT_EQ(row(0)->audioButton()->imageName(), "dialogue_play");

    for (long index : {1, 2, 3, 0}) {
        tapRow(index);
        advance(1);
        EXPECT_EQ(screen->selectedIndex(), index);
        ASSERT_TRUE(row(index));
    }
    EXPECT_LE(row(1)->displayInfo()->titleHeight, 1500);

    const auto& line = screen->dataArray()[3];
    tapRow(3);
    const std::string path = *NewsManager::recordPathForKey(line->playURL());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "not a sound";
    screen->contentTableView()->reloadData();
    EXPECT_FALSE(row(3)->recordAudioButton()->isHidden());
    press(row(3)->recordAudioButton());
    // What the file holds is found out on the player's thread.
    EXPECT_TRUE(ns::testing::spinUntil([] { return !RecoderController::defaultRecoder()->isPlaying(); }));
    EXPECT_EQ(row(3)->recordAudioButton()->imageName(), "dialogue_play");
    press(continueSwitch());
    ASSERT_TRUE(playUntil([&] { return !continueSwitch()->isSelected(); }, 15));
}

TEST_F(DialogueScreenTest, ShareMessageAndMailCarryTheSelectedLine) {
    useShortLinks();
    serveLines({{"1", std::string("http://audio/line-1.mp3"), "Saimu", "你好", "sai"},
                {"2", std::string("http://audio/line-2.mp3"), "Loyi", "", "lo"}});
    open();
    screen->didClickToShare();
    ASSERT_TRUE(ns::testing::spinUntil(shortLinksAnswered));
    const auto link = serversShortLink("http://audio/line-1.mp3");
    ASSERT_TRUE(link);
    struct Case {
        int type;
        std::string title;
        std::optional<std::string> image;
    };
    const Case cases[] = {
        {1, "Saimu 你好", "http://pictures/subject.png"}, {2, "Saimu", "http://pictures/subject.png"},
        {16, "Saimu", "http://pictures/subject.png"},     {32, "Saimu", "http://pictures/line.png"},
        {1024, "Saimu", "http://pictures/line.png"},      {1000, "Saimu", std::nullopt},
    };
    screen->dataArray()[0]->setImageUrl(std::string("http://pictures/line.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto message = screen->configShareMessage(std::string("copy"), c.type);
        EXPECT_EQ(message->title(), std::optional<std::string>(c.title));
        EXPECT_EQ(message->summary(), std::optional<std::string>("你好"));
        EXPECT_EQ(message->linkUrl(), link);
        EXPECT_EQ(message->articleCopyText(), std::optional<std::string>("copy"));
        EXPECT_EQ(message->imageUrl(), c.image);
    }

    // A share asks for the selected line's link afresh: the earlier one never goes out with another line.
    tapRow(1);
    screen->didClickToShare();
    EXPECT_EQ(screen->configShareMessage(std::nullopt, 1)->title(), std::optional<std::string>("Loyi"));
    EXPECT_FALSE(screen->configShareMessage(std::nullopt, 1)->linkUrl());

    screen->emailButtonAction();
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    EXPECT_EQ(mail->subject(), std::optional<std::string>("Loyi"));
    ASSERT_TRUE(mail->body());
    EXPECT_EQ(mail->body()->rfind(HXEmailSharing::shareBody("Loyi ", "http://audio/line-2.mp3"), 0), 0u);
    EXPECT_EQ(mail->body()->find("t.cn"), std::string::npos);
}

// The answer for an earlier line's link comes after the selection moved on: the message of the line selected
// now goes without a link until its own answer is in, and then with that one.
TEST_F(DialogueScreenTest, ALateShortLinkOfAnEarlierLineNeverGoesWithTheSelectedOne) {
    useShortLinks();
    serveLines({{"1", std::string("http://audio/line-1.mp3"), "Saimu", "你好", "sai"},
                {"2", std::string("http://audio/line-2.mp3"), "Loyi", "", "lo"}});
    for (const char* gate : {"first", "second"}) {
        demo::ScriptedReply held;
        held.holdUntil = gate;
        held.pass = true;
        server->pushReply(kDialogueShortLinkPath, held);
    }
    open();
    screen->didClickToShare();
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("first") == 1; }));
    tapRow(1);
    screen->didClickToShare();
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("second") == 1; }));

    // The first line's answer is handled while the second's is still held.
    server->openGate("first");
    ASSERT_TRUE(ns::testing::spinUntil([] { return WeiboShortLink::testing::pendingRequests() == 1; }));
    auto message = screen->configShareMessage(std::nullopt, 1);
    EXPECT_EQ(message->title(), std::optional<std::string>("Loyi"));
    EXPECT_FALSE(message->linkUrl()) << "the first line's link is not the second line's";

    server->openGate("second");
    ASSERT_TRUE(ns::testing::spinUntil(shortLinksAnswered));
    message = screen->configShareMessage(std::nullopt, 1);
    ASSERT_TRUE(message->linkUrl());
    EXPECT_EQ(message->linkUrl(), serversShortLink("http://audio/line-2.mp3"));
    EXPECT_NE(message->linkUrl(), serversShortLink("http://audio/line-1.mp3"));
}

TEST_F(DialogueScreenTest, TheMoreMenuDownloadsTheSelectedLine) {
    open();
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(moreMenu());
    EXPECT_FALSE(moreMenu()->isShown());
    EXPECT_FALSE(ui::testing::findVisibleView(kHXBrowserPopDownloadTitle));
    screen->rightBtnPress();
    EXPECT_TRUE(moreMenu()->isShown());
    tapText(kHXBrowserPopDownloadTitle);
    EXPECT_FALSE(moreMenu()->isShown());
    const auto& line = screen->dataArray()[0];
    EXPECT_TRUE(
        ns::testing::spinUntil([&] { return NewsManager::isRemoteRecordFileExist(line->playURL()); }));
    EXPECT_FALSE(NewsManager::isRemoteRecordFileExist(screen->dataArray()[1]->playURL()));
}

TEST_F(DialogueScreenTest, AGoingScreenLeavesTheSharedRecorderToTheNextOne) {
    serveLines(toneLines(2));
    open();
    auto first = screen;
    serveLines(toneLines(2, "tone-3s.mp3"));
    open();
    auto recoder = RecoderController::defaultRecoder();
    press(row(0)->recordButton());
    ASSERT_TRUE(recoder->isRecoding());
    EXPECT_EQ(recoder->delegate().lock().get(), static_cast<RecoderDelegate*>(screen.get()));

    // The first screen goes while the second records: the second keeps its slots and its recording.
    first.reset();
    EXPECT_TRUE(recoder->isRecoding());
    EXPECT_EQ(recoder->delegate().lock().get(), static_cast<RecoderDelegate*>(screen.get()));
    EXPECT_EQ(LocalAudioPlayer::defaultPlayer()->delegate().lock().get(),
              static_cast<LocalAudioPlayerDelegate*>(screen.get()));

    // The screen that holds the slots clears them and stops the recorder as it goes.
    window->setRootViewController(nullptr);
    screen.reset();
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_TRUE(recoder->delegate().expired());
    EXPECT_TRUE(LocalAudioPlayer::defaultPlayer()->delegate().expired());
}

}  // namespace
