/*
 * Maps a networking error code to a short Chinese message by scanning one table of inclusive code
 * ranges; the error's domain plays no part. sharedError gives one process-wide instance, and
 * stringFromCode needs no instance at all.
 */
#include "Core/InternetError.h"

#include <array>

#include "Foundation/ProcessWide.h"

namespace {

// Ranges are inclusive and read top to bottom: the first that holds the code gives the text.
struct CodeText {
    long low;
    long high;
    const char* text;
};

// The ranges here do not overlap, so order only decides which row is found first. Example: -72500
// falls in the first range, -1009 matches its own row, and 306 is in no row.
constexpr std::array kCodeTexts{
    CodeText{-73000, -72000, "服务器错误"},
    CodeText{-3007, -3000, "文件下载失败"},
    CodeText{-1206, -1201, "证书错误"},
    CodeText{-4000, -4000, "无法解析Cookie文件"},
    CodeText{-1103, -1103, "文件太大"},
    CodeText{-1102, -1102, "没有权限"},
    CodeText{-1101, -1100, "文件不存在"},
    CodeText{-1020, -1020, "没有权限"},
    CodeText{-1017, -1015, "资源无法解析"},
    CodeText{-1014, -1014, "没有资源"},
    CodeText{-1013, -1013, "需要用户授权"},
    CodeText{-1012, -1012, "用户取消授权"},
    CodeText{-1011, -1011, "服务器错误"},
    CodeText{-1010, -1010, "资源不存在"},
    CodeText{-1009, -1009, "网络不给力,没有连接上网络"},
    CodeText{-1008, -1008, "没有资源"},
    CodeText{-1007, -1007, "多个链接重定向"},
    CodeText{-1006, -1006, "DNS查找失败"},
    CodeText{-1005, -1005, "网络连接断开"},
    CodeText{-1004, -1004, "未能连接上服务器"},
    CodeText{-1003, -1003, "没有找到服务器"},
    CodeText{-1002, -1002, "网络地址不支持"},
    CodeText{-1001, -1001, "网络请求过时"},
    CodeText{-1000, -1000, "链接地址失效"},
    CodeText{-999, -999, "网络请求取消"},
    CodeText{-998, -998, "未知错误"},
    CodeText{1, 1, "没找到服务器"},
    CodeText{2, 2, "未知错误"},
    CodeText{300, 300, "不支持该认证方式"},
    CodeText{301, 301, "认证失败"},
    CodeText{302, 302, "网络连接断开"},
    CodeText{303, 303, "网络解析错误"},
    CodeText{304, 304, "链接重定向循环"},
    CodeText{305, 305, "链接地址失效"},
    CodeText{307, 307, "HTTP代理安全问题"},
    CodeText{308, 311, "网络请求错误"},
};

}  // namespace

std::shared_ptr<InternetError> InternetError::sharedError() {
    static ns::ProcessWide<std::shared_ptr<InternetError>> shared(
        "InternetError::sharedError", [] { return std::make_shared<InternetError>(); });
    return shared.get();
}

std::string InternetError::stringFromError(const ns::Error& error) const {
    // Only the code is read, so errors from different domains that share a code get the same text.
    return stringFromCode(error.code());
}

std::string InternetError::stringFromCode(long code) {
    for (const CodeText& row : kCodeTexts) {
        if (code >= row.low && code <= row.high) return row.text;
    }
    // Codes outside every range, such as 0 or an HTTP status like 404, get this generic text.
    return "网络错误";
}
