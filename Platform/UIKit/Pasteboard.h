#pragma once
// ui::Pasteboard: the general pasteboard. Setting a string replaces the whole content and is recorded
// ("pasteboard"). Main thread.

#include <optional>
#include <string>
#include <vector>

#include "Render/Image.h"

namespace ui {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    // The first string, if any.
    std::optional<std::string> string() const;
    void setString(std::string text);
    const std::vector<std::string>& strings() const { return strings_; }
    void setStrings(std::vector<std::string> texts);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    bool containsStrings() const { return !strings_.empty(); }
    long changeCount() const { return changeCount_; }

private:
    Pasteboard() = default;
    void forgetStale();

    std::vector<std::string> strings_;
    ImagePtr image_;
    long changeCount_ = 0;
    std::weak_ptr<const void> application_;
};

}  // namespace ui
