#include "Content/RecommandViewController.h"

#include "Model/NewsDataSource.h"

DataSourcePtr RecommandViewController::makeDataSource() {
    auto source = std::make_shared<NewsDataSource>();
    source->initWithHeader();
    return source;
}

void RecommandViewController::tabViewControllerSingleTap(HXTabViewController& /*tabViewController*/) {
    showChannel(Channel::recommandChannel(), false);
}
