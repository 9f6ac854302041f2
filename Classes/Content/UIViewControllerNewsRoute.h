#pragma once
// Opening an item (Model/UIViewControllerNews) pushes its screen through the shell's navigation, which builds
// on the model; this installs that route. Idempotent; the list screens install it when made, the app delegate
// at start-up. Main thread (debug builds check it).

namespace UIViewControllerNewsRoute {

void install();

}  // namespace UIViewControllerNewsRoute
