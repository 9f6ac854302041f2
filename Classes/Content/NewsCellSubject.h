#pragma once
// NewsCellSubject: a study text of one study category, its title and content in full, as many lines as they
// need, and the source when there is one.

#include <memory>

#include "Content/NewsCellNone.h"

class SubjectContentView : public NewsCellNoneContentView {
public:
    // Title 27 pt, content 15 pt.
    static const CellContentStyle& subjectStyle();
    SubjectContentView();
    std::string className() const override { return "SubjectContentView"; }
    void startDraw() override;
};

class NewsCellSubject : public NewsCellNone {
public:
    using NewsCellNone::NewsCellNone;
    std::string className() const override { return "NewsCellSubject"; }
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);

protected:
    CellContentViewPtr makeCellContentView() const override { return std::make_shared<SubjectContentView>(); }
};
