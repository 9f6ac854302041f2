// The dialogue study screen an item opens, listing the lines the data manager announces for its own study
// item.

#include <gtest/gtest.h>

#include <filesystem>

#include "Audio/DialogueViewController.h"
#include "Audio/RecoderController.h"
#include "Core/CoreDunMar.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Model/AbstractSelectAction.h"
#include "Model/MusicAbstract.h"
#include "Model/NotificationVocabulary.h"
#include "Model/Track.h"
#include "Shell/HXSetNavigationTitle.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/UIKitTesting.h"
#include "support/TempDir.h"

namespace {

// Each test begins and ends with the shared core cleared, so whatever the core holds from one test
// is gone before the next.
class AudioScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoreDunMar::cleanUp();
        // Home is the temporary folder `home`, which lives as long as the fixture, so files a
        // screen writes land inside it.
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        // Screens pushed through AbstractScreens are collected in `pushed` instead of shown.
        // TearDown sets the route back to null because this lambda captures the fixture.
        AbstractScreens::setPushRoute([this](ui::ViewController&, const ui::ViewControllerPtr& screen, bool) {
            pushed.push_back(screen);
        });
    }
    void TearDown() override {
        AbstractScreens::setPushRoute(nullptr);
        CoreDunMar::cleanUp();
    }

    // The title label sits inside the title view of the screen's own bar.
    static std::string barTitle(ui::ViewController& screen) {
        // The result is the text of the first subview that is a ui::Label. It is an empty string
        // when the bar has no title view or the title view holds no label.
        auto titleView = screen.navigationItem()->titleView();
        if (!titleView) return "";
        for (const auto& subview : titleView->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) return label->text();
        return "";
    }

    ui::testing::UIKitTestScope uikit;
    testing_support::TempDir home;
    std::vector<ui::ViewControllerPtr> pushed;
};

TEST_F(AudioScreensTest, DialogueScreenListsTheLinesOfItsOwnItem) {
    auto subject = std::make_shared<SubjectAbstract>();
    subject->setAbstractId("1025");
    subject->setTitle("Saimu loyi gu");
    subject->setContent("你好，最近怎么样？");
    auto screen = std::make_shared<DialogueViewController>();
    screen->setSubjectAbstract(subject);
    // Asking for the view loads it, which fills the bar title and the lines label from the
    // subject.
    screen->view();
    EXPECT_EQ(barTitle(*screen), "Saimu loyi gu");
    EXPECT_EQ(screen->linesLabel()->text(), "你好，最近怎么样？");

    auto lineOf = [](const std::string& title, const std::string& content) {
        auto line = std::make_shared<RecordAbstract>();
        line->setTitle(title);
        line->setContent(content);
        return ns::Value(line);
    };
    auto other = std::make_shared<SubjectAbstract>();
    other->setAbstractId("9");
    // `post` sends the list notification the screen listens to, naming the item the lines belong
    // to and marking the result as correct.
    auto post = [&](const AbstractPtr& about, ns::Array lines) {
        ns::NotificationCenter::defaultCenter().post(
            kGetRecordAbstractsList_Notification, nullptr,
            {{futherKey_SubjectAbstract, ns::Value(about)},
             {receive_result, data_correct},
             {futherKey_AbstractsList, ns::Value(std::move(lines))}});
    };
    // This answer names item "9", not the screen's "1025", so the screen takes none of its lines.
    post(other, {lineOf("别的", "不是这个")});
    EXPECT_TRUE(screen->lines().empty());
    post(subject, {lineOf("Saimu", "你好"), lineOf("Loyi gu", "最近怎么样")});
    ASSERT_EQ(screen->lines().size(), 2u);
    // The label is the subject's content followed by one line per record, each written as title,
    // two spaces, content, all joined by newlines.
    EXPECT_EQ(screen->linesLabel()->text(), "你好，最近怎么样？\nSaimu  你好\nLoyi gu  最近怎么样");

    // The record button records the first line's reading, its ring at the level; a second tap ends it.
    screen->lines().front()->setPlayURL(std::string("http://127.0.0.1:1/line-1.mp3"));
    screen->recordButton()->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    auto recoder = RecoderController::defaultRecoder();
    EXPECT_TRUE(recoder->isRecoding());
    EXPECT_EQ(screen->recordButton()->imageName(), "dialogue_pause");
    // The manual clock is moved past four seconds, and only then is the done text checked.
    ns::testing::advance(4.1);
    EXPECT_EQ(screen->recordButton()->doneText(), std::optional<std::string>("完成"));
    screen->recordButton()->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_EQ(screen->recordButton()->imageName(), "dialogue_record");
    EXPECT_FALSE(screen->recordButton()->doneText());
    EXPECT_TRUE(std::filesystem::exists(*screen->recordPath()));
    // Releasing the last reference destroys the screen. The recorder's weak delegate then expires,
    // so the recorder no longer points at it.
    screen.reset();
    EXPECT_TRUE(recoder->delegate().expired());
}

}  // namespace
