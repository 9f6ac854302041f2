#pragma once
// CellContentView: the view inside a row cell that places and fills its subviews from the row's display
// information in startDraw, and shows the pressed, selected and read looks. Row kinds restyle it by giving
// their own CellContentStyle; the layout code of a row kind reads the same style off the main thread, so one
// layout serves several looks. Main thread, but for the style and textSize, which any thread may call.

#include <memory>
#include <optional>
#include <string>

#include "Content/CellDisplayInfo.h"
#include "Model/Abstract.h"
#include "Render/Color.h"
#include "Render/Font.h"
#include "UIKit/View.h"

// The fonts and colours of a row kind.
struct CellContentStyle {
    ui::FontPtr titleFont;
    ui::FontPtr commentTextFont;
    ui::FontPtr soureFont;
    ui::FontPtr contentFont;
    ui::Color lineColor;
    ui::Color commentTextColor;
    ui::Color titleColor;
    ui::Color contentColor;
    ui::Color soureColor;
};

class CellContentView : public ui::View {
public:
    // init and initWithFrame:, in the given look (a row kind passes its own).
    explicit CellContentView(const CellContentStyle& look = style());
    explicit CellContentView(const ui::Rect& frame, const CellContentStyle& look = style());
    ~CellContentView() override;
    std::string className() const override { return "CellContentView"; }

    // The base look: title 17 pt black, content 15 pt 0x333333, source and date 11 pt 0x666666, hairline
    // 0xe5e5e5.
    static const CellContentStyle& style();
    // The look of this view's own class.
    const CellContentStyle& contentStyle() const { return *look_; }
    // The title colour of a read item.
    static ui::Color titleHighlightedColor();
    static ui::Color backgoundHighlightedColor();

    const AbstractPtr& contentData() const { return contentData_; }
    void setContentData(AbstractPtr item) { contentData_ = std::move(item); }
    const CellDisplayInfoPtr& displayInfo() const { return displayInfo_; }
    void setDisplayInfo(CellDisplayInfoPtr info) { displayInfo_ = std::move(info); }
    const ui::ViewPtr& bottemLine() const { return bottemLine_; }

    virtual void startDraw() {}
    virtual void selected() {}
    // A row deselected after a selection: the item becomes read, once.
    virtual void deselected();
    // Pressed: white, labels on a clear ground.
    virtual void highlighted();
    // Released: white, labels in the read state of the record, on a white ground.
    virtual void normalize();
    // The labels in the read state of the record, after startDraw.
    virtual void showReadState();
    virtual void clearView() {}
    void setLabelBackgoundColor(bool clear);
    void setLabelHighlightedStatus(bool highlighted);

    // The text's size within the width; a missing text measures as the zero size. Any thread.
    static ui::Size textSize(const std::optional<std::string>& text, int width, const ui::FontPtr& font);
    // The text's height raised to the next whole point, but at most `lines` times the raised height of "一行"
    // measured the same way. Any thread.
    static double cappedTextHeight(const std::optional<std::string>& text, int width, const ui::FontPtr& font,
                                   int lines);

protected:
    ui::ViewPtr bottemLine_;

private:
    const CellContentStyle* look_;
    AbstractPtr contentData_;
    CellDisplayInfoPtr displayInfo_;
};

using CellContentViewPtr = std::shared_ptr<CellContentView>;
