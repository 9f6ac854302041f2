/*
 * Implements the picker controller: which sources exist, a black full-screen view with a title,
 * and the user's two actions. pick fills an ImagePickerInfo with the given or sample picture, plus
 * a centred square crop and its rectangle when editing is allowed, and hands it to the delegate;
 * cancel prefers a delegate that also implements the cancel interface, else the picker dismisses
 * itself. visiblePicker walks every window's controller tree for the picker on screen.
 */
#include "UIKit/ImagePickerController.h"

#include <algorithm>

#include "Foundation/Bundle.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/Label.h"
#include "UIKit/Screen.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui {

bool ImagePickerController::isSourceTypeAvailable(long sourceType) {
    switch (sourceType) {
        case UIImagePickerControllerSourceTypeCamera:
            // Any other value, not just unknown ones, is rejected by the default case.
            return Device::currentDevice().isCameraAvailable();
        case UIImagePickerControllerSourceTypePhotoLibrary:
        case UIImagePickerControllerSourceTypeSavedPhotosAlbum:
            return true;
        default:
            return false;
    }
}

void ImagePickerController::loadView() {
    auto view = View::create(Screen::mainScreen().bounds());
    view->setBackgroundColor(Color::blackColor());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // A 44-point strip, 20 points down from the top, across the view's full width.
    auto title = std::make_shared<Label>(Rect(0, 20, view->bounds().size.width, 44));
    // One title for the camera source, the other for the library and the album.
    title->setText(sourceType_ == UIImagePickerControllerSourceTypeCamera ? "相机" : "照片");
    title->setTextColor(Color::whiteColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    title->setFont(Font::boldSystemFontOfSize(17));
    view->addSubview(title);
    setView(view);
}

ImagePtr ImagePickerController::samplePicture() {
    ns::Value setting = ns::Bundle::main().settings()["platform"]["samplePicture"];
    // A setting that is missing, not text or empty falls through to the drawn picture.
    if (auto path = setting.text(); path && !path->empty()) {
        // Absolute paths are used as they are; "pics/a.png" becomes the bundle's resource path
        // plus "/pics/a.png".
        std::string full = path->front() == '/' ? *path : ns::Bundle::main().resourcePath() + "/" + *path;
        // A file that cannot be read also falls through.
        if (auto image = Image::imageWithContentsOfFile(full)) return image;
    }
    // No picture given: a plain one, so a pick always has something to hand over.
    GraphicsBeginImageContextWithOptions(Size{320, 240}, true, 2);
    if (auto context = GraphicsGetCurrentContext()) {
        context->setFillColor(Color(0.55, 0.7, 0.85, 1));
        context->fillRect(Rect(0, 0, 320, 240));
        context->setFillColor(Color(0.3, 0.5, 0.3, 1));
        // A darker band over the bottom 80 points, below a lighter upper area.
        context->fillRect(Rect(0, 160, 320, 80));
    }
    ImagePtr drawn = GraphicsGetImageFromCurrentImageContext();
    GraphicsEndImageContext();
    if (!drawn) return nullptr;
    // Rebuilt from the bitmap only to give it the name "sample".
    return Image::imageWithBitmap(drawn->bitmap(), drawn->scale(), "sample");
}

ImagePtr ImagePickerController::centredSquare(const ImagePtr& image) {
    if (!image) return nullptr;
    Size size = image->size();
    double side = std::min(size.width, size.height);
    if (side <= 0) return nullptr;
    GraphicsBeginImageContextWithOptions(Size{side, side}, false, image->scale());
    // Offsetting by half the excess centres it: 400 x 300 gives side 300, drawn from x -50,
    // keeping columns 50 to 350.
    image->drawInRect(Rect(-(size.width - side) / 2, -(size.height - side) / 2, size.width, size.height));
    ImagePtr square = GraphicsGetImageFromCurrentImageContext();
    GraphicsEndImageContext();
    return square;
}

void ImagePickerController::pick(ImagePtr image) {
    // The shared pointer keeps the picker alive while the delegate runs, even if the delegate
    // drops its other references.
    auto self = sharedAs<ImagePickerController>();
    if (!image) image = samplePicture();
    if (!image) return;
    ImagePickerInfo info;
    info.images[UIImagePickerControllerOriginalImage] = image;
    if (allowsEditing_) {
        Size size = image->size();
        double side = std::min(size.width, size.height);
        // Matches centredSquare: 400 x 300 gives (50, 0, 300, 300).
        info.cropRect = Rect((size.width - side) / 2, (size.height - side) / 2, side, side);
        info.images[UIImagePickerControllerEditedImage] = centredSquare(image);
    }
    if (auto d = delegate()) d->imagePickerController(*this, info);
}

void ImagePickerController::cancel() {
    auto self = sharedAs<ImagePickerController>();
    auto d = delegate();
    // A null or plain delegate yields no canceller, so the picker dismisses itself.
    if (auto* canceller = dynamic_cast<ImagePickerControllerCancelDelegate*>(d.get())) {
        canceller->imagePickerControllerDidCancel(*this);
        return;
    }
    dismissViewControllerAnimated(true);
}

namespace {

// The last picker among a controller, its children and what they present, depth first.
void findPicker(const ViewControllerPtr& controller, std::shared_ptr<ImagePickerController>& found,
                int depth) {
    // The depth cap bounds recursion in a cyclic or very deep tree.
    if (!controller || depth > 32) return;
    // A later match overwrites an earlier one, so the last one in depth-first order wins.
    if (auto picker = std::dynamic_pointer_cast<ImagePickerController>(controller)) found = picker;
    for (const auto& child : controller->childViewControllers()) findPicker(child, found, depth + 1);
    auto presented = controller->presentedViewController();
    // A presented controller is followed only from the controller that presents it, so each
    // presentation is walked from one place.
    if (presented && presented->presentingViewController() == controller)
        findPicker(presented, found, depth + 1);
}

}  // namespace

std::shared_ptr<ImagePickerController> ImagePickerController::visiblePicker() {
    std::shared_ptr<ImagePickerController> found;
    // Windows are visited in the application's order, so a picker in a later window wins.
    for (const auto& window : Application::sharedApplication().windows())
        findPicker(window->rootViewController(), found, 0);
    return found;
}

}  // namespace ui
