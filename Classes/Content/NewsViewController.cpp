#include "Content/NewsViewController.h"

#include "UIKit/Application.h"

void NewsViewController::handleForPushView() {
    ui::Application::sharedApplication().setStatusBarHidden(false);
}
