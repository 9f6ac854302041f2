/*
 * Both overloads check the main thread and pass the item, the sender and the further information
 * (empty in the short form) to AbstractSelectAction::selectAction, which picks and pushes the
 * screen.
 */
#include "Model/UIViewControllerNews.h"

#include "Foundation/Thread.h"
#include "Model/AbstractSelectAction.h"

namespace UIViewControllerNews {

void pushViewControllerWithAbstract(ui::ViewController& sender, const AbstractPtr& abstract,
                                    const ns::Dictionary& withFurtherInfo) {
    NS_ASSERT_MAIN_THREAD();
    AbstractSelectAction::selectAction(abstract, sender, withFurtherInfo);
}

void pushViewControllerWithAbstract(ui::ViewController& sender, const AbstractPtr& abstract) {
    NS_ASSERT_MAIN_THREAD();
    AbstractSelectAction::selectAction(abstract, sender, {});
}

}  // namespace UIViewControllerNews
