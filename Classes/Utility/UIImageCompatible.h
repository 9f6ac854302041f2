#pragma once
// UIImage(Compatible): bundle pictures with retina ("@2x") and 4-inch ("-568h") variants, cached through
// imageNamed or read straight from the bundle folder. A name is a bundle file name with or without extension;
// a variant's suffix goes before the extension. Main thread (it asks the screen).

#include <string>
#include <string_view>

#include "Render/Image.h"

namespace UIImageCompatible {

// Straight from the bundle folder, never cached: on a retina screen the "@2x" file, else the plain one; on
// other screens the plain file first. None when neither loads.
ui::ImagePtr compatibleNotCachedImageNamed(std::string_view name);
// On a 4-inch screen the "-568h" picture: with caching imageNamed of that name alone; without, that file and,
// failing it, compatibleNotCachedImageNamed of the plain name. Elsewhere the plain name (imageNamed, or
// compatibleNotCachedImageNamed without caching).
ui::ImagePtr compatibleImageNamed(std::string_view name, bool shouldCache = true);
// The same with the 4-inch picture's own name in place of the "-568h" name.
ui::ImagePtr compatibleImageNamedAndNameOf4Inch(std::string_view name, std::string_view nameOf4Inch,
                                                bool shouldCache = true);

}  // namespace UIImageCompatible
