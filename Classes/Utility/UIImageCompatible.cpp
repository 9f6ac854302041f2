/*
 * Loads bundle pictures with their retina and 4-inch variants. The uncached path reads files from
 * the resource folder, trying first the variant that suits the screen and then the other one. The
 * cached path goes through imageNamed. compatibleImageNamed builds the "-568h" name and passes
 * both names to the 4-inch function, which chooses by screen height.
 */
#include "Utility/UIImageCompatible.h"

#include "Foundation/Path.h"
#include "Render/RenderSettings.h"
#include "UIKit/Device.h"
#include "Utility/UIDeviceHelpers.h"

namespace {

// The folder imageNamed reads, so the cached and uncached paths see the same files.
ui::ImagePtr bundleFile(std::string_view name) {
    if (name.empty()) return nullptr;
    return ui::Image::imageWithContentsOfFile(
        ns::stringByAppendingPathComponent(ui::render::resourcePath(), name));
}

}  // namespace

namespace UIImageCompatible {

ui::ImagePtr compatibleNotCachedImageNamed(std::string_view name) {
    const std::string retinaName = ui::Image::variantName(name, "@2x");
    const bool retina = UIDeviceHelpers::isRetinaDisplay(ui::Device::currentDevice());
    if (ui::ImagePtr image = bundleFile(retina ? std::string_view(retinaName) : name)) return image;
    return bundleFile(retina ? name : std::string_view(retinaName));
}

ui::ImagePtr compatibleImageNamedAndNameOf4Inch(std::string_view name, std::string_view nameOf4Inch,
                                                bool shouldCache) {
    if (UIDeviceHelpers::is4InchRetinaDisplay(ui::Device::currentDevice())) {
        // With caching there is no fallback: the answer is whatever imageNamed gives for the
        // 4-inch name alone.
        if (shouldCache) return ui::Image::imageNamed(nameOf4Inch);
        if (ui::ImagePtr image = bundleFile(nameOf4Inch)) return image;
        return compatibleNotCachedImageNamed(name);
    }
    return shouldCache ? ui::Image::imageNamed(name) : compatibleNotCachedImageNamed(name);
}

ui::ImagePtr compatibleImageNamed(std::string_view name, bool shouldCache) {
    return compatibleImageNamedAndNameOf4Inch(name, ui::Image::variantName(name, "-568h"), shouldCache);
}

}  // namespace UIImageCompatible
