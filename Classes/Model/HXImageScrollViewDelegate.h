#pragma once
// The focus-picture carousel above a list (HXImageScrollView) belongs to the widget library, which builds on
// this one, while the list's data source here owns it and hears its taps. So the carousel's delegate protocol
// lives here, and the data source makes the carousel through HXImageScrolling::maker(), which the widget
// library installs, and drives it through HXImageScrolling, which the carousel adopts. Main thread.

#include <memory>
#include <vector>

#include "Foundation/Hook.h"
#include "Model/Abstract.h"
#include "Render/Geometry.h"

namespace ui {
class View;
}

// imageScrollView:didSelectAbstract: — the user tapped the picture of an item. A carousel's delegate that
// does not adopt this hears nothing.
class HXImageScrollViewDelegate {
public:
    virtual ~HXImageScrollViewDelegate() = default;
    virtual void imageScrollView(ui::View& imageScrollView, const AbstractPtr& didSelectAbstract) = 0;
};

// What a data source tells its carousel.
class HXImageScrolling {
public:
    virtual ~HXImageScrolling() = default;
    // Makes a carousel (a view that adopts this face); installed by registerWidgets().
    static ns::Hook<std::shared_ptr<ui::View>()>& maker();
    // initWithFrame:navigationHeight: on a newly made carousel: its frame and the height of the bar above.
    virtual void initWithFrame(const ui::Rect& frame, long navigationHeight) = 0;
    // Not kept alive by the carousel.
    virtual void setImageScrollViewDelegate(std::weak_ptr<HXImageScrollViewDelegate> delegate) = 0;
    // Builds the pager and its parts the first time; later calls build nothing.
    virtual void layout() = 0;
    // One picture page per item; paging by itself from two items on.
    virtual void setAbstracts(const std::vector<AbstractPtr>& abstracts) = 0;
    // Clears the pictures of every page.
    virtual void resetView() = 0;
};
