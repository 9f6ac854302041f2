#pragma once
// HXImageResponseObject: a picture carried as a result object (an ns::Value), as image loading hands it over
// when it decodes the bytes it received.

#include <string>

#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Render/Image.h"

class HXImageResponseObject : public ns::Object {
public:
    explicit HXImageResponseObject(ui::ImagePtr image) : image_(std::move(image)) {}
    std::string className() const override { return "UIImage"; }

    const ui::ImagePtr& image() const { return image_; }

    // The picture as a result object; missing for none.
    static ns::Value valueWithImage(ui::ImagePtr image);
    // The picture a result object carries; none for anything else (bytes included).
    static ui::ImagePtr imageFromValue(const ns::Value& value);

private:
    ui::ImagePtr image_;
};
