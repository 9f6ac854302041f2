#pragma once
// The screens an item opens (the article and simple browsers, the classic-essay reader, the music page, the
// dialogue study screen) belong to the content and audio libraries, which build on this one, and the push
// goes through the shell's navigation. So opening an item makes its screen by class name, sets it up through
// the small faces below, which those screens adopt, and pushes it through the route the navigation installs.
// A program that links no such screen opens nothing. Main thread.
//
//   class name                      face
//   "NewsBrowserController"         NewsBrowserControllerSetup
//   "NewsSimpleBrowserController"   NewsSimpleBrowserControllerSetup
//   "ClassicArticleController"      ClassicArticleControllerSetup
//   "PlayerSuperViewController"     PlayerSuperViewControllerSetup
//   "DialogueViewController"        DialogueViewControllerSetup

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Abstract.h"

namespace ui {
class ViewController;
}

class ClassicAbstract;
class SubjectAbstract;
class Track;
using TrackPtr = std::shared_ptr<Track>;

// The article browser.
class NewsBrowserControllerSetup {
public:
    virtual ~NewsBrowserControllerSetup() = default;
    // initWithMainPageUrlString: — the page it loads when shown; may be none.
    virtual void initWithMainPageUrlString(const std::optional<std::string>& url) = 0;
    virtual void setCurrentAbstract(const AbstractPtr& abstract) = 0;
    virtual void setIsFromMyCollect(bool isFromMyCollect) = 0;
};

// The simple browser of a notice.
class NewsSimpleBrowserControllerSetup {
public:
    virtual ~NewsSimpleBrowserControllerSetup() = default;
    virtual void initWithMainPageUrlString(const std::optional<std::string>& url) = 0;
    virtual void setNavTitle(const std::optional<std::string>& title) = 0;
};

// The classic-essay reader with its player bar.
class ClassicArticleControllerSetup {
public:
    virtual ~ClassicArticleControllerSetup() = default;
    virtual void initPlayerViewController(const std::vector<TrackPtr>& tracks, long currentTrackIndex) = 0;
    virtual void setClassicAbstract(const std::shared_ptr<ClassicAbstract>& abstract) = 0;
    // The list the essay was opened from: when track i plays, the reader shows item i. An element that is no
    // item stands as none, so the places still match.
    virtual void setAbstractList(const std::vector<AbstractPtr>& abstracts) = 0;
};

// The full-screen music page.
class PlayerSuperViewControllerSetup {
public:
    virtual ~PlayerSuperViewControllerSetup() = default;
    // YES hides the player bar's download button; only before initPlayerViewController.
    virtual void setDisableDownLoadBtn(bool disable) = 0;
    virtual void setSingerPhotoUrl(const std::optional<std::string>& url) = 0;
    virtual void setSingerName(const std::optional<std::string>& name) = 0;
    virtual void setSongtitle(const std::optional<std::string>& title) = 0;
    virtual void initPlayerViewController(const std::vector<TrackPtr>& tracks, long currentTrackIndex) = 0;
};

// The dialogue study screen.
class DialogueViewControllerSetup {
public:
    virtual ~DialogueViewControllerSetup() = default;
    virtual void setSubjectAbstract(const std::shared_ptr<SubjectAbstract>& abstract) = 0;
};

namespace AbstractScreens {

// A screen of that class together with its face; both none when the class is not linked or lacks the face.
template <class Setup>
struct Screen {
    std::shared_ptr<ui::ViewController> controller;
    Setup* setup = nullptr;
    explicit operator bool() const { return controller && setup; }
};

std::shared_ptr<ui::ViewController> makeScreen(const std::string& className);

template <class Setup>
Screen<Setup> make(const std::string& className) {
    Screen<Setup> screen;
    auto controller = makeScreen(className);
    if (auto* setup = dynamic_cast<Setup*>(controller.get())) {
        screen.controller = std::move(controller);
        screen.setup = setup;
    }
    return screen;
}

// UIViewController(PushPop)::pushViewController:animated: as the navigation installs it.
using PushRoute = std::function<void(ui::ViewController& sender,
                                     const std::shared_ptr<ui::ViewController>& screen, bool animated)>;
void setPushRoute(PushRoute route);
// Pushes the screen from the sender through the installed route; without one, nothing moves.
void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& screen,
                        bool animated);

}  // namespace AbstractScreens
