/*
 * Wraps a decoded picture in a value and takes it back out: a null picture gives an empty value,
 * and a value without one gives null.
 */
#include "Core/HXImageResponseObject.h"

ns::Value HXImageResponseObject::valueWithImage(ui::ImagePtr image) {
    if (!image) return ns::Value();
    return ns::Value(std::make_shared<HXImageResponseObject>(std::move(image)));
}

ui::ImagePtr HXImageResponseObject::imageFromValue(const ns::Value& value) {
    const auto object = value.objectAs<HXImageResponseObject>();
    return object ? object->image() : nullptr;
}
