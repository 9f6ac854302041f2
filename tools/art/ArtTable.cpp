/*
 * Holds the fixed list of placeholder pictures the bundle needs, and the small builders that fill
 * it. buildTable assembles every entry through make and its shorthands icon, disc and page, while
 * alpha and files adjust a copy. artTable keeps the result in a function-local static, so all
 * callers share one vector built on first use. Glyphs are stored as UTF-8 text, encoded from code
 * points by glyph, which the painter also calls directly. introductionPages reads the Page-style
 * entries back out in table order, and the painter uses that order to light the matching page dot.
 */
#include "ArtTable.h"

#include <string>

namespace art {

// Encodes a code point as UTF-8 in 1 to 4 bytes, chosen by its range. 0xE9 becomes 0xC3 0xA9, and
// 0xf105, which needs three bytes, becomes 0xEF 0x84 0x85.
std::string glyph(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

namespace {

// The app's palette: the near-black bars, the red of its accents and likes, greys of lists and icons.
constexpr std::uint32_t kBar = 0x222120;
constexpr std::uint32_t kAccent = 0xD15156;
constexpr std::uint32_t kLiked = 0xCD4449;
constexpr std::uint32_t kIconGrey = 0x8E8E93;
constexpr std::uint32_t kListGrey = 0xE5E5E5;
constexpr std::uint32_t kLightText = 0x999999;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0xF5B800;

// Font Awesome 4 code points.
namespace fa {
// All these code points lie between 0x800 and 0xFFFF, so glyph encodes each of them in its
// three-byte branch.
constexpr char32_t music = 0xf001, star = 0xf005, starO = 0xf006, user = 0xf007, film = 0xf008,
                   thLarge = 0xf009, th = 0xf00a, check = 0xf00c, cog = 0xf013, download = 0xf019,
                   playCircleO = 0xf01d, repeat = 0xf01e, refresh = 0xf021, listOl = 0xf0cb,
                   headphones = 0xf025, book = 0xf02d, font = 0xf031, camera = 0xf030, videoCamera = 0xf03d,
                   pictureO = 0xf03e, stepBackward = 0xf048, play = 0xf04b, pause = 0xf04c,
                   stepForward = 0xf051, chevronLeft = 0xf053, minusCircle = 0xf056, arrowLeft = 0xf060,
                   arrowRight = 0xf061, arrowUp = 0xf062, shareArrow = 0xf064, plus = 0xf067, plane = 0xf072,
                   calendar = 0xf073, random = 0xf074, comments = 0xf086, heartO = 0xf08a, heart = 0xf004,
                   squareO = 0xf096, checkSquareO = 0xf046, bars = 0xf0c9, users = 0xf0c0, link = 0xf0c1,
                   envelope = 0xf0e0, undo = 0xf0e2, bellO = 0xf0a2, bell = 0xf0f3, cutlery = 0xf0f5,
                   globe = 0xf0ac, angleRight = 0xf105, frownO = 0xf119, microphone = 0xf130,
                   ellipsisH = 0xf141, longArrowDown = 0xf175, weibo = 0xf18a, circleONotch = 0xf1ce,
                   tencentWeibo = 0xf1d5, qq = 0xf1d6, wechat = 0xf1d7, shareAlt = 0xf1e0,
                   newspaperO = 0xf1ea, pauseCircleO = 0xf28c;
}  // namespace fa

// The base builder: size in points, one style, an optional glyph and colours as 0xRRGGBB. A glyph
// of 0 leaves the glyph text empty, so the painter draws none. The background defaults to 0 and
// the caption to empty. Alpha stays 1 and files stays Both unless alpha, files or page change
// them.
ArtEntry make(std::string name, double w, double h, Style style, char32_t g, std::uint32_t fg,
              std::uint32_t bg = 0, std::string caption = {}) {
    ArtEntry s;
    s.name = std::move(name);
    s.width = w;
    s.height = h;
    s.style = style;
    if (g) s.glyph = glyph(g);
    s.foreground = fg;
    s.background = bg;
    s.caption = std::move(caption);
    return s;
}

// A lone glyph in one colour on a clear ground, with no caption and no background.
ArtEntry icon(std::string name, double w, double h, char32_t g, std::uint32_t colour) {
    return make(std::move(name), w, h, Style::Glyph, g, colour);
}

// A square disc of size points in the background colour, with the glyph in white unless another
// foreground is given.
ArtEntry disc(std::string name, double size, char32_t g, std::uint32_t bg, std::uint32_t fg = kWhite) {
    return make(std::move(name), size, size, Style::Disc, g, fg, bg);
}

// The pressed look of a coloured button: the same colour, darker.
std::uint32_t darker(std::uint32_t rgb) {
    // Scales each 8-bit channel to 78%, truncating, and shifts it back into place, so 0x646464
    // becomes 0x4E4E4E.
    auto part = [&](int shift) {
        return static_cast<std::uint32_t>(((rgb >> shift) & 0xFF) * 0.78) << shift;
    };
    return part(16) | part(8) | part(0);
}

// Takes the entry by value and returns the changed copy, so it can wrap a make call inline.
ArtEntry alpha(ArtEntry entry, double a) {
    entry.backgroundAlpha = a;
    return entry;
}

ArtEntry files(ArtEntry entry, Files f) {
    entry.files = f;
    return entry;
}

// Introduction pages are 320 by 480 with white text and are always written with their 568-point
// variants. Their Page style is what introductionPages looks for.
ArtEntry page(std::string name, char32_t g, std::uint32_t bg, std::string title, std::string line) {
    ArtEntry s = make(std::move(name), 320, 480, Style::Page, g, kWhite, bg, std::move(title));
    s.detail = std::move(line);
    s.files = Files::WithTall;
    return s;
}

std::vector<ArtEntry> buildTable() {
    // Entries are appended in the order written below. That is the order artTable returns and, for
    // Page entries, the order of the introduction dots.
    std::vector<ArtEntry> t;
    auto add = [&](ArtEntry s) { t.push_back(std::move(s)); };

    // --- Navigation bar items: white on the dark bar, as wide as the bar helpers make their buttons.
    add(icon("navigationbar_back_icon", 44, 44, fa::chevronLeft, kWhite));
    // Names are kept exactly as the app asks for them, with or without .png; filesOf strips a
    // trailing .png before adding its suffixes.
    add(icon("navigationbar_pic_back_icon.png", 44, 44, fa::chevronLeft, kWhite));
    add(icon("navigationbar_pic_share_icon.png", 46, 44, fa::shareAlt, kWhite));
    add(icon("navigationbar_menu_icon.png", 44, 44, fa::bars, kWhite));
    add(icon("navigationbar_user_icon_default.png", 44, 44, fa::user, kWhite));
    add(icon("navigationbar_refresh_icon.png", 46, 44, fa::refresh, kWhite));
    add(icon("navigationbar_share_icon.png", 44, 44, fa::shareAlt, kWhite));
    add(icon("nav_browser_more_icon", 44, 44, fa::ellipsisH, kWhite));
    add(icon("nav_mavelotte_category", 44, 44, fa::thLarge, kWhite));
    add(icon("nav_recommand_category", 44, 44, fa::th, kWhite));
    add(icon("music_pic_back_icon", 44, 44, fa::chevronLeft, kWhite));
    add(icon("navigationBarItem_like_normal.png", 44, 44, fa::heartO, kWhite));
    add(icon("navigationBarItem_liked_normal.png", 44, 44, fa::heart, kAccent));
    add(icon("navigationBarItem_favorite_normal.png", 44, 44, fa::starO, kWhite));
    add(icon("navigationBarItem_favorited_normal.png", 44, 44, fa::star, kYellow));
    add(icon("navigationBarItem_like_normal_PB.png", 44, 44, fa::heartO, 0xDDDDDD));
    add(icon("navigationBarItem_liked_normal_PB.png", 44, 44, fa::heart, kAccent));
    add(icon("navigationBarItem_favorite_normal_PB.png", 44, 44, fa::starO, 0xDDDDDD));
    add(icon("navigationBarItem_favorited_normal_PB.png", 44, 44, fa::star, kYellow));
    // The article menu's rows show these at their own size; the music page also puts the share one on its
    // bar.
    add(icon("browser_pop_share", 24, 24, fa::shareArrow, kWhite));
    add(icon("browser_pop_download", 24, 24, fa::download, kWhite));
    add(icon("browser_pop_favorite", 24, 24, fa::star, kWhite));

    // --- Toolbars: stretched at their width centre.
    add(make("toolbar_bg.png", 320, 44, Style::Bar, 0, 0xC8C8C8, 0xF7F7F7));
    add(make("toolbar_gray_bg.png", 320, 44, Style::Bar, 0, 0xBDBDBD, kListGrey));
    // alpha wraps the finished entry, so only this bar's band is 70% opaque while its hairline
    // stays opaque.
    add(alpha(make("tuku_bottomBar_bg.png", 320, 44, Style::Bar, 0, 0x444444, 0x000000), 0.7));

    // --- Tab icons: each as wide as its share of the 320-point bar (an item takes its image's width).
    add(make("tabbar_recommand", 107, 49, Style::Tab, fa::music, kIconGrey, 0, "推荐"));
    add(make("tabbar_recommand_hl", 107, 49, Style::Tab, fa::music, kAccent, 0, "推荐"));
    add(make("tabbar_dunmar", 106, 49, Style::Tab, fa::book, kIconGrey, 0, "学习"));
    add(make("tabbar_dunmar_hl", 106, 49, Style::Tab, fa::book, kAccent, 0, "学习"));
    add(make("tabbar_setting", 107, 49, Style::Tab, fa::user, kIconGrey, 0, "我的"));
    add(make("tabbar_setting_hl", 107, 49, Style::Tab, fa::user, kAccent, 0, "我的"));

    // --- First-run introduction: full-screen pages (a 4-inch variant each) and the start button.
    add(page("introduce_1.png", fa::book, 0xC9484E, "每日学习", "精选学习资料，随时随地学习"));
    add(page("introduce_2.png", fa::microphone, 0x2F8F83, "听说练习", "逐句跟读，录下自己的声音"));
    add(page("introduce_3.png", fa::music, 0x4A4F9C, "音乐与文化", "聆听音乐，了解风俗文化"));
    // Exact2x writes only this name, at scale 2, since the name already carries @2x.
    add(files(make("introduce_start@2x.png", 80, 46, Style::Button, 0, kAccent, kWhite, "立即体验"),
              Files::Exact2x));
    add(files(make("introduce_start_hl@2x.png", 80, 46, Style::Button, 0, kAccent, 0xDDDDDD, "立即体验"),
              Files::Exact2x));
    // Dots have no glyph and draw only their background; the unlit one is the same white at 45%.
    add(alpha(make("introduce_progress_dot.png", 16, 16, Style::Dot, 0, 0, kWhite), 0.45));
    add(make("introduce_progress_dot_hl.png", 16, 16, Style::Dot, 0, 0, kWhite));
    // These are 17 points high, so paintGlyph gives them the check-box layout: glyph, then the
    // caption after it.
    add(make("introduce_noWeibo.png", 108, 17, Style::Glyph, fa::squareO, kWhite, 0, "关联微博"));
    add(make("introduce_selectWeibo.png", 108, 17, Style::Glyph, fa::checkSquareO, kWhite, 0, "关联微博"));
    add(make("introduce_start_button_image.png", 160, 40, Style::Button, 0, kAccent, kWhite, "开始使用"));
    add(make("introduce_start_button_image_hl.png", 160, 40, Style::Button, 0, kAccent, 0xDDDDDD,
             "开始使用"));

    // --- Refreshing, toasts and the loading cover.
    add(icon("common_refresh_arrow.png", 20, 36, fa::longArrowDown, kLightText));
    add(icon("refresh.png", 20, 20, fa::refresh, 0x666666));
    // The custom band's numbered frames: a ring that darkens as the pull draws it (60001-60044), then the
    // loading loop (60045-60117), a ring with the refresh glyph pulsing.
    for (int number = 60001; number <= 60117; ++number) {
        // Frames 60001 to 60044 draw the ring without a glyph, their strength rising from 0.15 to
        // about 0.98. Frames 60045 to 60117 repeat a 12-frame cycle with the refresh glyph:
        // strength 1 at the start of each cycle, 0.775 at its middle, back up towards 0.96. The
        // strength is stored as the entry's alpha, which Ring applies to its stroke.
        const bool drawing = number < 60045;
        const double phase = drawing ? (number - 60001) / 44.0 : ((number - 60045) % 12) / 12.0;
        const double strength =
            drawing ? 0.15 + 0.85 * phase : 0.55 + 0.45 * (phase < 0.5 ? 1 - phase : phase);
        add(alpha(
            make(std::to_string(number) + ".png", 45, 45, Style::Ring, drawing ? 0 : fa::refresh, kAccent),
            strength));
    }
    add(icon("tip_sad.png", 40, 40, fa::frownO, kWhite));
    // The reload covers are much taller than wide. Outline sizes its ring by the short side, so
    // the ring follows the 60-point width.
    add(make("cover_reload_normal_article.png", 60, 105, Style::Outline, fa::refresh, 0xBBBBBB));
    add(make("cover_reload_press_article.png", 60, 105, Style::Outline, fa::refresh, 0x888888));
    add(make("cover_reload_normal_photo.png", 60, 105, Style::Outline, fa::refresh, 0xDDDDDD));
    add(make("cover_reload_press_photo.png", 60, 105, Style::Outline, fa::refresh, kWhite));

    // --- Page dots of the carousels.
    add(make("feed_focus_pagecontrol_active.png", 10, 10, Style::Dot, 0, 0, kWhite));
    // The active and inactive carousel dots differ only by alpha.
    add(alpha(make("feed_focus_pagecontrol_inactive.png", 10, 10, Style::Dot, 0, 0, kWhite), 0.5));
    add(make("recommand_pagecontrol_active", 8, 8, Style::Dot, 0, 0, kAccent));
    add(alpha(make("recommand_pagecontrol_inactive", 8, 8, Style::Dot, 0, 0, kWhite), 0.7));

    // --- List rows.
    add(icon("cell_like", 16, 16, fa::heartO, kLightText));
    add(icon("cell_like_hl", 16, 16, fa::heart, kLiked));
    // A card mask on the list grey. Its window is cleared, so the picture underneath shows
    // through.
    add(make("cell_image_mask", 21, 21, Style::CardMask, 0, 0xD6D6D6, kListGrey));
    add(make("cell_earphone", 45, 45, Style::Corner, fa::headphones, kWhite, kAccent));
    // The caption +1 is two bytes, so it takes the short-mark layout over the heart.
    add(make("article_addLike", 80, 80, Style::Glyph, fa::heart, kLiked, 0, "+1"));
    add(make("feed_placeholder_large", 320, 206, Style::Placeholder, fa::pictureO, 0xBDBDBD, 0xDCDCDC));
    add(make("feed_placeholder_small", 110, 72, Style::Placeholder, fa::pictureO, 0xBDBDBD, 0xDCDCDC));
    add(make("cell_music_mask", 60, 60, Style::RoundMask, 0, 0xDDDDDD, kWhite));
    add(make("cell_music_mask_hl", 60, 60, Style::RoundMask, 0, 0xCCCCCC, 0xD9D9D9));
    add(icon("cell_music_icon", 15, 12, fa::music, kAccent));
    add(make("cell_music_user_placeholder", 60, 60, Style::Placeholder, fa::user, 0xBDBDBD, 0xE8E8E8));
    add(icon("cell_study_like", 12, 12, fa::heart, kLiked));
    // Shade uses only the background, black here, to darken the lower part of the 110 by 72
    // picture.
    add(make("cell_study_mask", 110, 72, Style::Shade, 0, 0, 0x000000));

    // --- Category grid of the recommendation tab: three rows of three 73-point buttons.
    add(make("recommand_all", 73, 73, Style::Tile, fa::calendar, kWhite, 0xE0674F, "每日推荐"));
    add(make("recommand_news", 73, 73, Style::Tile, fa::newspaperO, kWhite, 0x4F8FE0, "新闻推荐"));
    add(make("recommand_travel", 73, 73, Style::Tile, fa::plane, kWhite, 0x3AAE8B, "旅行"));
    add(make("recommand_music", 73, 73, Style::Tile, fa::music, kWhite, 0xC9484E, "音乐推荐"));
    add(make("recommand_fengsu", 73, 73, Style::Tile, fa::globe, kWhite, 0x9A6AC9, "曼风"));
    add(make("recommand_meishi", 73, 73, Style::Tile, fa::cutlery, kWhite, 0xE39B2F, "美食"));
    add(make("recommand_sheying", 73, 73, Style::Tile, fa::camera, kWhite, 0x5A6B7D, "摄影"));
    add(make("recommand_bbs", 73, 73, Style::Tile, fa::film, kWhite, 0xD0457E, "视频"));
    add(make("recommand_people", 73, 73, Style::Tile, fa::users, kWhite, 0x2E9CB3, "人物"));

    // --- Article menu and the classic-essay reader.
    add(alpha(make("pop_bg.png", 102, 154, Style::Panel, 0, 0, kBar), 0.92));
    add(alpha(make("article_player_bg", 21, 21, Style::Bar, 0, 0x3A3938, kBar), 0.9));
    add(make("article_checkLink", 60, 24, Style::Hollow, 0, 0x666666, 0, "原文"));
    add(make("article_player_record", 67, 67, Style::Disc, fa::microphone, kAccent, kWhite));
    // The pressed record button swaps foreground and background and darkens the accent.
    add(make("article_player_record_hl", 67, 67, Style::Disc, fa::microphone, kWhite, darker(kAccent)));

    // --- Player bar and music page (white on the dark player).
    // Asked for as "music_download" and as "music_download.png": one file serves both.
    add(icon("music_download.png", 25, 25, fa::download, kWhite));
    add(icon("music_setting_showRecord", 30, 30, fa::microphone, kWhite));
    add(icon("music_player_previous.png", 40, 40, fa::stepBackward, kWhite));
    add(icon("music_next.png", 40, 40, fa::stepForward, kWhite));
    // The play and pause buttons are Outline rings 52 points across.
    add(make("music_playe.png", 52, 52, Style::Outline, fa::play, kWhite));
    add(make("music_paue.png", 52, 52, Style::Outline, fa::pause, kWhite));
    add(icon("music_setting_orderplayer.png", 30, 30, fa::listOl, kWhite));
    add(icon("music_setting_ single.png", 30, 30, fa::repeat, kWhite));  // the name has that blank
    add(icon("music_setting_random.png", 30, 30, fa::random, kWhite));
    add(make("silder_thum.png", 13, 13, Style::Dot, 0, 0, kWhite));
    // The slider pieces are 5 by 3 Bar entries: the background is the band, and the foreground is
    // the half-point hairline along the top.
    add(alpha(make("silder_track1.png", 5, 3, Style::Bar, 0, 0x777777, kWhite), 0.35));
    add(make("music_ progress_played", 5, 3, Style::Bar, 0, kAccent, kAccent));  // the name has that blank
    // The music backdrop exists at 480 and at 568 points high as two separate entries, each
    // written at 1x and 2x. Backdrop blends from the background at the top to the foreground at
    // the bottom.
    add(make("music_bg", 320, 480, Style::Backdrop, fa::music, 0x1A1A1A, 0x4A3540));
    add(make("music_bg-568", 320, 568, Style::Backdrop, fa::music, 0x1A1A1A, 0x4A3540));

    // --- Dialogue study and the round audio buttons.
    add(icon("dialogue_continue_play", 25, 25, fa::playCircleO, kIconGrey));
    add(icon("dialogue_continue_pause", 25, 25, fa::pauseCircleO, kAccent));
    // disc gives square discs with a white glyph; the large ones are 152 points.
    add(disc("dialogue_play", 40, fa::play, kAccent));
    add(disc("dialogue_pause", 40, fa::pause, kAccent));
    add(disc("dialogue_play_large", 152, fa::play, kAccent));
    add(disc("dialogue_pause_large", 152, fa::pause, kAccent));
    add(disc("dialogue_record", 40, fa::microphone, 0x2F8F83));
    // A ring with a white stroke at 90% and no glyph.
    add(alpha(make("dialogue_record_blank", 152, 152, Style::Ring, 0, kWhite), 0.9));

    // --- The "me" tab and its screens.
    add(icon("my_setting", 30, 22, fa::cog, kWhite));
    add(icon("my_notice", 30, 22, fa::bellO, kWhite));
    add(icon("my_notice_hl", 30, 22, fa::bell, kYellow));
    add(icon("setting_tableview_accessory.png", 22, 22, fa::angleRight, 0xC7C7CC));
    add(make("usercenter_bg.png", 320, 170, Style::Backdrop, fa::book, 0x6E2A30, kAccent));
    // Rings without alpha keep the default 1.0, so their strokes are fully opaque.
    add(make("userPhotoBg", 80, 80, Style::Ring, 0, kWhite));
    add(make("aboutus_focus", 125, 28, Style::Button, 0, kWhite, kAccent, "关注我们"));
    add(make("user_input_bg", 290, 42, Style::Field, 0, 0xD9D9D9, kWhite));
    add(make("User_foget", 83, 38, Style::Hollow, 0, 0x888888, 0, "忘记密码"));
    add(make("User_login", 133, 38, Style::Button, 0, kWhite, kAccent, "登录"));
    add(make("User_register", 58, 38, Style::Hollow, 0, kAccent, 0, "注册"));
    // DiscCaption always draws its caption in a fixed grey, so only the disc and glyph take these
    // colours.
    add(make("weibo_login_icon.png", 72, 62, Style::DiscCaption, fa::weibo, kWhite, 0xE6162D, "微博"));
    add(make("qq_login_icon.png", 72, 62, Style::DiscCaption, fa::qq, kWhite, 0x12B7F5, "QQ"));
    add(make("register_next_btn", 290, 42, Style::Button, 0, kWhite, kAccent, "下一步"));
    add(make("register_commit_btn", 290, 42, Style::Button, 0, kWhite, kAccent, "完成注册"));
    add(make("register_avartar_bg", 76, 76, Style::Ring, fa::camera, 0xCCCCCC));
    add(make("feedback_email_bg", 270, 25, Style::Field, 0, 0xD9D9D9, kWhite));
    add(make("feedback_text_bg", 270, 176, Style::Field, 0, 0xD9D9D9, kWhite));
    add(make("feedback_send", 125, 28, Style::Button, 0, kWhite, kAccent, "提交"));

    // --- Share board and share messages.
    struct Service {
        const char* normal;
        const char* highlighted;
        char32_t glyph;
        std::uint32_t colour;
    };
    const Service services[] = {
        {"share_sina_weibo.png", "share_panel_weibo_hl.png", fa::weibo, 0xE6162D},
        {"share_panel_wechat_session.png", "share_panel_wechat_session_hl.png", fa::wechat, 0x2DC100},
        {"share_panel_wechat_timeline.png", "share_panel_wechat_timeline_hl.png", fa::circleONotch, 0x51A938},
        {"share_panel_qzone.png", "share_panel_qzone_hl.png", fa::star, 0xF9BA00},
        {"share_panel_qq.png", "share_panel_qq_hl.png", fa::qq, 0x12B7F5},
        {"share_panel_qweibo.png", "share_panel_qweibo_hl.png", fa::tencentWeibo, 0x2D8FD5},
        {"share_panel_email.png", "share_panel_email_hl.png", fa::envelope, 0x5B7BD5},
        {"share_panel_download_icon.png", "share_panel_download_icon_hl.png", fa::download, kIconGrey},
    };
    for (const auto& s : services) {
        add(disc(s.normal, 57, s.glyph, s.colour));
        add(disc(s.highlighted, 57, s.glyph, darker(s.colour)));
    }
    add(make("shareWeiboIcon.png", 80, 80, Style::Tile, fa::book, kWhite, kAccent));
    // A Tile without a caption draws only the centred glyph, at half the short side.
    add(make("icon.png", 57, 57, Style::Tile, fa::book, kWhite, kAccent));

    // --- Framework pieces no screen shows today; drawn so that nothing the code names is missing.
    add(make("favoritenews_defaultnodataimag.png", 320, 99, Style::Glyph, fa::starO, 0xBBBBBB, 0,
             "暂无收藏"));
    add(icon("favoritecell_video.png", 16, 12, fa::videoCamera, kLightText));
    add(icon("favoritecell_subject.png", 16, 12, fa::book, kLightText));
    add(icon("usersenter_feavoritecell_edit.png", 22, 22, fa::minusCircle, kAccent));
    // An 11-point panel, so paintArt's cap gives it a 5-point corner radius.
    add(alpha(make("bgImage.png", 11, 11, Style::Panel, 0, 0, kBar), 0.85));
    add(icon("rightArrow.png", 20, 20, fa::arrowRight, kWhite));
    add(icon("leftArrow.png", 20, 20, fa::arrowLeft, kWhite));
    add(icon("upArrow.png", 20, 20, fa::arrowUp, kWhite));
    add(icon("backArrow.png", 20, 20, fa::undo, kWhite));
    add(icon("fontsize.png", 20, 20, fa::font, kWhite));
    add(icon("watchComment.png", 20, 20, fa::comments, kWhite));
    add(icon("link_640.png", 15, 15, fa::link, kLightText));
    add(icon("pic_640.png", 15, 15, fa::pictureO, kLightText));
    add(make("slidetab_badge.png", 10, 10, Style::Dot, 0, 0, kAccent));
    add(icon("slideTab_rightButton.png", 40, 40, fa::plus, kIconGrey));
    // A 10 by 30 fade: clear on the left, white on the right.
    add(make("slidetab_mask.png", 10, 30, Style::Fade, 0, 0, kWhite));
    return t;
}

}  // namespace

// Built on the first call and kept for the life of the program. The function-local static makes
// the first build run once even with concurrent callers, and every caller gets a reference to the
// same vector.
const std::vector<ArtEntry>& artTable() {
    static const std::vector<ArtEntry> table = buildTable();
    return table;
}

// Rebuilt from the table on each call, in table order; the current table holds three Page entries.
std::vector<std::string> introductionPages() {
    std::vector<std::string> pages;
    for (const auto& entry : artTable())
        if (entry.style == Style::Page) pages.push_back(entry.name);
    return pages;
}

}  // namespace art
