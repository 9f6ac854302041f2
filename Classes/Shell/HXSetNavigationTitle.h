#pragma once
// The white centred title every screen shows in its own bar. Both the wrapper view and the label carry the
// title tag 10003 (a search from the bar finds the wrapper first), and both are 160 points wide and as high
// as the bar, starting 20 points down from system 7.0. Main thread.

#include <memory>
#include <string>

#include "UIKit/Label.h"
#include "UIKit/View.h"

namespace ui {
class ViewController;
}

// "HelveticaNeue" 20, white, centred, on a clear background.
ui::LabelPtr HXNavigationTitleLabel(const std::string& title);
// A view of the label's frame holding the label over all of it.
ui::ViewPtr HXNavigationTitleView(const ui::LabelPtr& label);
// Sets the title view of the controller's navigation item; for a base screen that shows in its own bar.
void HXSetNavigationTitle(const std::string& title, ui::ViewController& controller);
// The same with a faint black shadow one point under the text.
void HXSetNavigationTitleWithShadow(const std::string& title, ui::ViewController& controller);
