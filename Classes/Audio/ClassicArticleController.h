#pragma once
// ClassicArticleController: the reader of a classic essay, titled "经典美文欣赏". The essay's page fills the
// screen; a player bar at the bottom reads the essays of the list aloud one after another, and the page
// follows the track. The bar's record button opens the read-aloud overlay: holding its own record button
// records the user's reading (a level ring shows the input), and a play ring with the length plays the
// reading back. The "more" button shares the essay with two short links, of its audio and of its page. Main
// thread.
//
// The bar, the recorder and its player are shared: every reader borrows the one reader bar (the music page
// has its own) and the app's one recorder. A reader takes them when it is made and set up, and lets them go
// when it goes away only while they are still its own, so a reader that outlives its successor never stops
// or takes back what the newer screen plays or records.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/AudioButton.h"
#include "Audio/PlayerViewController.h"
#include "Audio/RecoderController.h"
#include "Audio/RecordButton.h"
#include "Content/HXBrowserPopView.h"
#include "Content/NewsShareFlow.h"
#include "Content/NewsWebPageLoader.h"
#include "Foundation/Date.h"
#include "Model/AbstractScreens.h"
#include "Model/ClassicAbstract.h"
#include "Shell/HXViewController.h"
#include "UIKit/Button.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/Label.h"

inline constexpr const char* kClassicArticleTitle = "经典美文欣赏";
inline constexpr const char* kClassicArticleTooShortText = "录音时长过短";

class ClassicArticleController : public HXViewController,
                                 public ClassicArticleControllerSetup,
                                 public DQPlayerDelegate,
                                 public RecoderDelegate,
                                 public HXBrowserPopViewDelegate,
                                 public HXBrowserPopViewShareDelegate {
public:
    // The bar leaves its room at the bottom of the page; the overlay's bar covers its controls.
    static constexpr double kPlayerHeight = 170;
    static constexpr double kPageBottomInset = 110;
    static constexpr double kRecordBarHeight = 110;
    static constexpr double kRingSide = 152;
    // The bar starts reading this long after the view loaded, whether the page is in or not.
    static constexpr double kStartDelay = 0.5;
    // A reading shorter than this is thrown away.
    static constexpr double kShortestRecording = 1.0;

    // The reader, already the recorder's client.
    static std::shared_ptr<ClassicArticleController> create();
    ~ClassicArticleController() override;
    std::string className() const override { return "ClassicArticleController"; }

    // The bar of every reader, made on first use; none before.
    static std::shared_ptr<PlayerViewController> playerViewController();

    // --- Set up by the opener, in this order.
    // The bar is made when needed and becomes this reader's, with the tracks in sequential mode from `index`.
    void initPlayerViewController(const std::vector<TrackPtr>& tracks, long currentTrackIndex) override;
    void setClassicAbstract(const std::shared_ptr<ClassicAbstract>& abstract) override {
        classicAbstract_ = abstract;
    }
    const std::shared_ptr<ClassicAbstract>& classicAbstract() const { return classicAbstract_; }
    void setAbstractList(const std::vector<AbstractPtr>& abstracts) override { abstractList_ = abstracts; }
    const std::vector<AbstractPtr>& abstractList() const { return abstractList_; }
    std::int32_t currentIndex() const { return currentIndex_; }
    // The list's essay at the current index; none outside the list.
    AbstractPtr currentAbstract() const;

    // --- View life and the bar's buttons.
    void viewDidLoad() override;
    void backToParentViewController();
    void rightBtnPress();
    void triggerRefresh();
    // Puts the bar at the bottom of this screen with the reader's own download and record buttons; once a
    // page has finished and while the bar is this reader's and not on this screen already.
    void setupPlayer();
    void downLoadDialogue();

    // DQPlayerDelegate: the page of the essay now playing.
    void didClickPlayPrevious(int index) override;
    void didClickPlayNext(int index) override;

    // --- The read-aloud overlay.
    void showRecordView();
    void handleLongPress(ui::GestureRecognizer& recognizer);
    void startRecord();
    void finishRecord();
    void playRecord();
    void resetAudioRecordBtn();
    void doneRecord();
    void cancelRecord();

    // RecoderDelegate
    std::optional<std::string> recordPath() override;
    std::shared_ptr<RecordAbstract> recordAbstract() override;
    std::shared_ptr<AudioButton> playButton() override { return audioPlayBtn_; }
    float recorderTime(float seconds, float pitch) override;

    // --- The action menu and sharing.
    void didClickToShare() override;
    // Not offered by the share-only menu.
    void didClickToFavorite();
    void didClickToDownload() {}
    void shareBarItemAction(const std::optional<std::string>& text);
    HXShareMessagePtr configShareMessage(const std::optional<std::string>& text, int serviceType) const;
    void emailButtonAction();
    // The short links of the current essay's audio ("WeiboShortLink") and page ("WeiboShortLink2"); none
    // until the service answered for this essay's address.
    std::optional<std::string> weiboShortLink() const;
    std::optional<std::string> weiboShortLink2() const;

    // --- Parts, made when the view loads (the overlay's on first use).
    const std::shared_ptr<NewsWebPageLoader>& pageLoader() const { return pageLoader_; }
    const std::shared_ptr<NewsShareFlow>& shareFlow() const { return shareFlow_; }
    const ui::ViewPtr& recordView() const { return recordView_; }
    const ui::ButtonPtr& recordBtn() const { return recordBtn_; }
    const ui::ButtonPtr& doneBtn() const { return doneBtn_; }
    const std::shared_ptr<RecordButton>& audioRecordBtn() const { return audioRecordBtn_; }
    const std::shared_ptr<AudioButton>& audioPlayBtn() const { return audioPlayBtn_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::optional<ns::Date>& recordDate() const { return recordDate_; }

private:
    // A short link and the long address it was asked for.
    struct ShortLink {
        std::string longUrl;
        std::string shortLink;
    };

    std::shared_ptr<ClassicArticleController> self();
    // Whether the shared bar or recorder still answers to this reader.
    bool ownsPlayer() const;
    bool ownsRecoder() const;
    std::optional<std::string> currentPlayURL() const;
    std::optional<std::string> currentLink() const;
    void loadCurrentPage();
    void changeTrack(int index);
    void generateWeiboShortLink(const std::optional<std::string>& longUrl, int slot);
    std::optional<std::string> shortLinkFor(int slot, const std::optional<std::string>& longUrl) const;
    ui::ButtonPtr replaceBarButton(const ui::ButtonPtr& old, const char* imageName, const char* selector,
                                   void (ClassicArticleController::*action)());

    std::shared_ptr<NewsWebPageLoader> pageLoader_;
    std::shared_ptr<NewsShareFlow> shareFlow_ = std::make_shared<NewsShareFlow>();
    ui::ViewPtr recordView_;
    std::shared_ptr<RecordButton> audioRecordBtn_;
    std::shared_ptr<AudioButton> audioPlayBtn_;
    HXBrowserPopViewPtr popView_;
    std::int32_t currentIndex_ = 0;
    ui::ButtonPtr recordBtn_;
    ui::ButtonPtr doneBtn_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ClassicAbstract> classicAbstract_;
    std::vector<AbstractPtr> abstractList_;
    std::optional<ns::Date> recordDate_;
    std::optional<ShortLink> shortLinks_[2];
    // The identity the delayed start of the bar is scheduled under, so that leaving cancels it.
    std::shared_ptr<int> startRequest_ = std::make_shared<int>(0);
};
