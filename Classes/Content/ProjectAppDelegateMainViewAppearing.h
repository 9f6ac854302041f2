#pragma once
// ProjectAppDelegate::actionAfterMainViewAppear as the list screens reach it: the app delegate sits above
// every library and adopts this, and the first list screen shown in the process calls it once, through the
// application's delegate. Main thread.

class ProjectAppDelegateMainViewAppearing {
public:
    virtual ~ProjectAppDelegateMainViewAppearing() = default;
    virtual void actionAfterMainViewAppear() = 0;
};
