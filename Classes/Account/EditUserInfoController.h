#pragma once
// EditUserInfoController: "修改个人资料". Eight labelled rows (EditView) show the current user's nickname,
// gender, age, region, surname, occupation, e-mail and signature; "提交" sends the filled rows as the new
// profile, and a successful answer goes back. While a row is edited the rows scroll so that it shows above
// the keyboard. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Account/User.h"
#include "Foundation/NotificationCenter.h"
#include "Shell/HXViewController.h"
#include "UIKit/Label.h"
#include "UIKit/ScrollView.h"
#include "UIKit/TextField.h"

// One row: a title on the left, the entry on the right, over "user_input_bg".
class EditView : public ui::View {
public:
    explicit EditView(const ui::Rect& frame);
    ~EditView() override;
    std::string className() const override { return "EditView"; }
    void setTitle(const std::string& title);
    void setPlaceHolder(const std::string& placeholder);
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TextField> textField_;
};

class EditUserInfoController : public HXViewController, public ui::TextFieldDelegate {
public:
    EditUserInfoController();
    ~EditUserInfoController() override;
    std::string className() const override { return "EditUserInfoController"; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::ScrollView>& contentScrollView() const { return contentScrollView_; }
    const std::vector<std::shared_ptr<EditView>>& editViewArray() const { return editViewArray_; }
    const ui::Rect& visibleRect() const { return visibleRect_; }

    void backToPre();
    void fillTextfiled();
    // A new record with the filled rows' texts as typed; an empty row leaves its field unset.
    UserPtr generateUser() const;
    void commitUserInfo();
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void didEndEditTextField(ui::Control& sender);
    void endEdit();
    void handleUploadUseInfoNotification(const ns::Notification& notification);

    static constexpr double kRowTop = 12;
    static constexpr double kRowPitch = 57;
    static constexpr double kRowHeight = 42;
    static constexpr long kSubmitTitleColor = 0xFFE400;

private:
    void initNavigationBar();
    void initSubviews();
    long rowOfField(const ui::TextField& field) const;

    std::shared_ptr<ui::ScrollView> contentScrollView_;
    std::vector<std::string> titleArray_;
    std::vector<std::string> placeHolderArray_;
    ui::Rect visibleRect_;
    std::weak_ptr<EditView> firstEditView_;
    std::vector<std::shared_ptr<EditView>> editViewArray_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
