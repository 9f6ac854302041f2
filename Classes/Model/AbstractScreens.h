#pragma once
// The screens an item opens (the article and simple browsers, the classic-essay reader, the music page, the
// dialogue study screen) belong to the content and audio libraries, which build on this one, and the push
// goes through the shell's navigation. So opening an item makes its screen through the maker of its face
// below, which the screen's library installs in its register…() function (a maker not installed aborts in
// debug builds with its name), sets it up through that face, and pushes it through the route that
// registerContent() installs (the shell's slide navigation). Main thread.
//
//   screen                          face                                 installed by
//   NewsBrowserController           NewsBrowserControllerSetup           registerContent()
//   NewsSimpleBrowserController     NewsSimpleBrowserControllerSetup     registerContent()
//   ClassicArticleController        ClassicArticleControllerSetup        registerAudio()
//   PlayerSuperViewController       PlayerSuperViewControllerSetup       registerAudio()
//   DialogueViewController          DialogueViewControllerSetup          registerAudio()

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Hook.h"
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

// A screen together with its face; both none when the maker made none.
template <class Setup>
struct Screen {
    std::shared_ptr<ui::ViewController> controller;
    Setup* setup = nullptr;
    explicit operator bool() const { return controller && setup; }
};

// The screen a maker hands back: the controller seen through its face.
template <class Setup, class Controller>
Screen<Setup> screenOf(std::shared_ptr<Controller> controller) {
    Screen<Setup> screen;
    screen.setup = controller.get();
    screen.controller = std::move(controller);
    return screen;
}

// The maker of the screen with that face; defined for the five faces above.
template <class Setup>
ns::Hook<Screen<Setup>()>& maker();

template <class Setup>
Screen<Setup> make() {
    return maker<Setup>()();
}

// UIViewController(PushPop)::pushViewController:animated:, which the shell's navigation answers.
ns::Hook<void(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& screen, bool animated)>&
pushRoute();
// Pushes the screen from the sender through the installed route; a screen that was not made pushes nothing.
void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& screen,
                        bool animated);

}  // namespace AbstractScreens
