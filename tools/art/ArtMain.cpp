// dq-art FOLDER: writes the bundle's placeholder art into FOLDER (the build's bundle).

#include <cstdio>

#include "ArtWriter.h"
#include "Render/RenderSettings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dq-art BUNDLE_FOLDER\n");
        return 2;
    }
    // The same fonts the app draws with, from the sources: the bundle may not hold its fonts.conf yet.
    ui::render::setFontConfigPath(DQ_ART_FONTS_CONF);
    art::WriteResult result = art::writeArt(argv[1]);
    for (const auto& error : result.errors) std::fprintf(stderr, "dq-art: %s\n", error.c_str());
    return result.errors.empty() ? 0 : 1;
}
