/*
 * Builds a Version from the "weibo" object of a reply that passes the base test, and turns
 * written-out line breaks in the prompt into line feeds.
 */
#include "Core/UpdateVersionParser.h"

#include "Utility/NSDictionaryHelper.h"

namespace {

// Each backslash-r-backslash-n group becomes one line feed, so "a" followed by one group and then
// "b" shrinks from six characters to three. The next search starts just past the inserted feed.
std::string unescapedLineBreaks(std::string text) {
    static constexpr std::string_view kWrittenOut = "\\r\\n";
    for (std::size_t at = text.find(kWrittenOut); at != std::string::npos;
         at = text.find(kWrittenOut, at + 1)) {
        text.replace(at, kWrittenOut.size(), "\n");
    }
    return text;
}

}  // namespace

std::shared_ptr<Version> UpdateVersionParser::parseUpdateVersion(const ns::Value& reply) {
    parseBaseDataWithDict(reply);
    if (hasError()) return nullptr;
    const ns::Value weibo = NSDictionaryHelper::objectForKeySafely(reply, "weibo");
    // Only a present value that is not an object fails here. A missing "weibo" falls through to
    // field reads that find nothing.
    if (!weibo.isMissing() && !weibo.isDictionary()) {
        markMalformed();
        return nullptr;
    }

    auto version = std::make_shared<Version>();
    version->setChangedate(textForKey(weibo, "changedate"));
    version->setDesc(textForKey(weibo, "desc"));
    version->setDownload(textForKey(weibo, "download"));
    version->setMd5(textForKey(weibo, "md5"));
    version->setPoptime(textForKey(weibo, "poptime"));
    version->setVersion(textForKey(weibo, "version"));
    // The prompt is never none, because an absent one becomes an empty text before unescaping.
    version->setPrompt(unescapedLineBreaks(textForKey(weibo, "prompt").value_or("")));
    // A value of a kind no text can hold makes the reply malformed, as with every other reply.
    if (hasError()) return nullptr;
    return version;
}
