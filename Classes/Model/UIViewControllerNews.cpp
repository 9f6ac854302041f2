#include "Model/UIViewControllerNews.h"

#include "Model/AbstractSelectAction.h"

namespace UIViewControllerNews {

void pushViewControllerWithAbstract(ui::ViewController& sender, const AbstractPtr& abstract,
                                    const ns::Dictionary& withFurtherInfo) {
    AbstractSelectAction::selectAction(abstract, sender, withFurtherInfo);
}

void pushViewControllerWithAbstract(ui::ViewController& sender, const AbstractPtr& abstract) {
    AbstractSelectAction::selectAction(abstract, sender, {});
}

}  // namespace UIViewControllerNews
