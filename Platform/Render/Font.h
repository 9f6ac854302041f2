#pragma once
// Fonts by the phone's names, served by the bundled faces (fonts.conf): "HelveticaNeue" and the system font
// by the regular face, "HelveticaNeue-Bold" and the bold system font by the bold face, "HelveticaNeue-Light"
// by the light face (the regular one where no light face is installed). Sizes are in points. Any thread.

#include <memory>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;

namespace ui {

class Font;
using FontPtr = std::shared_ptr<Font>;

class Font {
public:
    enum class Face { Regular, Bold, Light, Icons };

    // The same object for the same name and size. An unknown name gets the regular face (logged once in debug
    // builds); a size that is not positive gets 12.
    static FontPtr fontWithName(std::string_view name, double size);
    static FontPtr systemFontOfSize(double size);
    static FontPtr boldSystemFontOfSize(double size);
    FontPtr fontWithSize(double size) const;

    const std::string& fontName() const { return name_; }  // as asked
    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    double ascender() const { return ascender_; }    // above the baseline, positive
    double descender() const { return descender_; }  // below the baseline, negative
    double lineHeight() const { return ascender_ - descender_; }
    double leading() const { return 0; }
    Face face() const { return face_; }

    // Internal: the Pango description of the face at this size.
    const PangoFontDescription* pangoDescription() const { return description_.get(); }

    // One object per name and size: identity names a font.
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    struct FreeDescription {
        void operator()(PangoFontDescription* description) const;
    };

    Font(std::string name, std::string family, Face face, double size);

    std::string name_;
    std::string family_;
    Face face_;
    double size_;
    double ascender_ = 0;
    double descender_ = 0;
    std::unique_ptr<PangoFontDescription, FreeDescription> description_;
};

}  // namespace ui
