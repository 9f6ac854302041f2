#include "Content/DunmarViewController.h"

void DunmarViewController::tabViewControllerSingleTap(HXTabViewController& /*tabViewController*/) {
    loadFirstPage(true);
}
