#pragma once
// RightBarButtonsView: share, like and favourite buttons for the right end of a navigation bar, 44 points
// square, laid out left to right in the order added with the group's right edge at x 320. The like and
// favourite buttons show their two states only by picture; the animated setters pop the button to 1.5 times
// its size and back before the new picture shows. The "PB" setters use the picture browser's icon set.
//
// The count of buttons made is one for the whole class, set back to 0 by every new group: the layout assumes
// one group is built at a time. Main thread.

#include <memory>
#include <string>

#include "UIKit/Control.h"
#include "UIKit/View.h"

class HXAlphaButton;

class RightBarButtonsView : public ui::View {
public:
    // init: no frame until the first button is added; the class-wide count starts again at 0.
    RightBarButtonsView();
    std::string className() const override { return "RightBarButtonsView"; }

    using Action = ui::Control::Action;
    void addShareBarButtonWithTarget(std::weak_ptr<const void> target, const std::string& selector,
                                     Action action);
    void addLikeButtonWithTarget(std::weak_ptr<const void> target, const std::string& selector,
                                 Action action);
    void addFavoriteButtonWithTarget(std::weak_ptr<const void> target, const std::string& selector,
                                     Action action);

    // None for a button that was not added.
    std::shared_ptr<HXAlphaButton> shareButton();
    std::shared_ptr<HXAlphaButton> likeButton();
    std::shared_ptr<HXAlphaButton> favoriteButton();

    // The next button's frame: 69 points apart.
    static ui::Rect buttonFrame();
    std::shared_ptr<HXAlphaButton> buttonWithTarget(std::weak_ptr<const void> target,
                                                    const std::string& selector, Action action,
                                                    const ui::Rect& frame);
    // The group's frame for the buttons made before the one being added, flush with x 320.
    void setSelfFrame();
    static long buttonCount();

    void setShareButtonImage();
    void setLikeButtonLikeImage();
    void setLikeButtonLikedImage();
    void setFavoriteButtonFavoriteImage();
    void setFavoriteButtonFavoritedImage();
    void setPBShareButtonImage();
    void setPBLikeButtonLikeImage();
    void setPBLikeButtonLikedImage();
    void setPBFavoriteButtonFavoriteImage();
    void setPBFavoriteButtonFavoritedImage();

    void setLikeButtonLikedImageAnimated();
    void setLikeButtonLikeImageAnimated();
    void setFavoriteButtonFavoritedImageAnimated();
    void setFavoriteButtonFavoriteImageAnimated();
    void setPBLikeButtonLikedImageAnimated();
    void setPBLikeButtonLikeImageAnimated();
    void setPBFavoriteButtonFavoriteImageAnimated();
    void setPBFavoriteButtonFavoritedImageAnimated();

    static constexpr long kShareTag = 22;
    static constexpr long kFavoriteTag = 23;
    static constexpr long kLikeTag = 24;
    static constexpr double kSide = 44;
    static constexpr double kStep = 69;
    static constexpr double kPopScale = 1.5;
    static constexpr double kPopLegSeconds = 0.2;

private:
    std::shared_ptr<HXAlphaButton> buttonWithTag(long tag);
    void addButton(long tag, std::weak_ptr<const void> target, const std::string& selector, Action action);
    void setImage(long tag, const char* name);
    // Swells the button and brings it back, then shows the picture.
    void pop(long tag, const char* name);
};
