// The least any start of the app does, as a process of its own: the bundle's fonts set up and one text
// measured (the Pango font map and a face loaded), and the shipped database opened and read once.
// startup_baseline BUNDLE_DIR

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "Render/Font.h"
#include "Render/RenderSettings.h"
#include "Render/StringDrawing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_baseline BUNDLE_DIR\n");
        return 2;
    }
    const std::string bundle = argv[1];
    ui::render::setFontConfigPath(bundle + "/fonts.conf");
    ui::Size size = ui::sizeWithFont("你好，最近怎么样？", ui::Font::systemFontOfSize(15));

    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2((bundle + "/DQDataBase.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return size.width > 0 && rows > 0 ? 0 : 1;
}
