#pragma once
// ui::ImagePickerController: the stand-in for the photo picker. The app presents it modally; the user's pick
// (a test hook, or the host's script) hands the delegate the picture — the sample picture of the settings
// unless one is given — and, when editing is allowed, its centred square crop. Main thread.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/ViewController.h"

namespace ui {

class ImagePickerController;

enum ImagePickerControllerSourceType : long {
    UIImagePickerControllerSourceTypePhotoLibrary = 0,
    UIImagePickerControllerSourceTypeCamera = 1,
    UIImagePickerControllerSourceTypeSavedPhotosAlbum = 2,
};

inline constexpr const char* UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";
inline constexpr const char* UIImagePickerControllerMediaType = "UIImagePickerControllerMediaType";
inline constexpr const char* UIImagePickerControllerCropRect = "UIImagePickerControllerCropRect";

// The media-info dictionary of a pick: pictures by key, the media type and the crop.
struct ImagePickerInfo {
    std::map<std::string, ImagePtr> images;
    std::string mediaType = "public.image";
    std::optional<Rect> cropRect;
    // None for a key it does not hold.
    ImagePtr operator[](const std::string& key) const {
        auto it = images.find(key);
        return it == images.end() ? nullptr : it->second;
    }
};

// Optional. Held weakly.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // imagePickerController:didFinishPickingMediaWithInfo:
    virtual void imagePickerController(ImagePickerController& /*picker*/,
                                       const ImagePickerInfo& /*didFinishPickingMediaWithInfo*/) {}
};

// imagePickerControllerDidCancel: (presence matters: a delegate without it leaves the picker to dismiss
// itself).
class ImagePickerControllerCancelDelegate {
public:
    virtual ~ImagePickerControllerCancelDelegate() = default;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController() = default;
    std::string className() const override { return "UIImagePickerController"; }

    // The camera is a device fact (settings, default NO); the library and the album are always there.
    static bool isSourceTypeAvailable(long sourceType);

    long sourceType() const { return sourceType_; }
    void setSourceType(long sourceType) { sourceType_ = sourceType; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- The user's side. pick: the delegate gets the picture (none: the sample picture); the picker stays
    // up until the app dismisses it. cancel: the delegate's did-cancel, else the picker dismisses itself.
    void pick(ImagePtr image = nullptr);
    void cancel();

    // The picker on screen (the last one presented), if any.
    static std::shared_ptr<ImagePickerController> visiblePicker();
    // platform.samplePicture of the settings (a path, relative ones in the bundle), else a plain 320 x 240
    // picture named "sample".
    static ImagePtr samplePicture();
    // The centred square of a picture, at its scale.
    static ImagePtr centredSquare(const ImagePtr& image);

    void loadView() override;

private:
    long sourceType_ = UIImagePickerControllerSourceTypePhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace ui
