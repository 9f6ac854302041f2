#include "Core/InternetError.h"

#include "Foundation/NoDestructor.h"

namespace {

struct CodeRange {
    long low;
    long high;
    const char* text;
};

// First match wins; the ranges are inclusive.
constexpr CodeRange kTexts[] = {
    {-73000, -72000, "服务器错误"},   {-3007, -3000, "文件下载失败"},
    {-1206, -1201, "证书错误"},       {-4000, -4000, "无法解析Cookie文件"},
    {-1103, -1103, "文件太大"},       {-1102, -1102, "没有权限"},
    {-1101, -1100, "文件不存在"},     {-1020, -1020, "没有权限"},
    {-1017, -1015, "资源无法解析"},   {-1014, -1014, "没有资源"},
    {-1008, -1008, "没有资源"},       {-1013, -1013, "需要用户授权"},
    {-1012, -1012, "用户取消授权"},   {-1011, -1011, "服务器错误"},
    {-1010, -1010, "资源不存在"},     {-1009, -1009, "网络不给力,没有连接上网络"},
    {-1007, -1007, "多个链接重定向"}, {-1006, -1006, "DNS查找失败"},
    {-1005, -1005, "网络连接断开"},   {-1004, -1004, "未能连接上服务器"},
    {-1003, -1003, "没有找到服务器"}, {-1002, -1002, "网络地址不支持"},
    {-1001, -1001, "网络请求过时"},   {-1000, -1000, "链接地址失效"},
    {-999, -999, "网络请求取消"},     {-998, -998, "未知错误"},
    {1, 1, "没找到服务器"},           {2, 2, "未知错误"},
    {300, 300, "不支持该认证方式"},   {301, 301, "认证失败"},
    {302, 302, "网络连接断开"},       {303, 303, "网络解析错误"},
    {304, 304, "链接重定向循环"},     {305, 305, "链接地址失效"},
    {307, 307, "HTTP代理安全问题"},   {308, 311, "网络请求错误"},
};

}  // namespace

const InternetError& InternetError::sharedError() {
    static const ns::NoDestructor<InternetError> provider;
    return *provider;
}

std::string InternetError::stringFromError(const ns::Error& error) const {
    for (const CodeRange& range : kTexts) {
        if (error.code() >= range.low && error.code() <= range.high) {
            return range.text;
        }
    }
    return "网络错误";
}
