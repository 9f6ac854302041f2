#pragma once
// UIViewController(News): how a screen opens an item. The screen hands over the item and its further
// information (see AbstractSelectAction for the keys); the item's class picks the screen that shows it and
// pushes it from the sender. Main thread (debug builds check it).

#include "Foundation/Value.h"
#include "Model/Abstract.h"

namespace ui {
class ViewController;
}

namespace UIViewControllerNews {

void pushViewControllerWithAbstract(ui::ViewController& sender, const AbstractPtr& abstract,
                                    const ns::Dictionary& withFurtherInfo);
// With no further information.
void pushViewControllerWithAbstract(ui::ViewController& sender, const AbstractPtr& abstract);

}  // namespace UIViewControllerNews
