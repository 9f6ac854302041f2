// The reply test every parser makes, and the small parsers of the core: avatar upload, SMS code, push reply,
// update version.

#include <gtest/gtest.h>

#include "Core/HXNetworkParser.h"
#include "Core/PushParser.h"
#include "Core/UpdateVersionParser.h"
#include "Core/UploadAvartarParser.h"
#include "Core/VerifyCodeParser.h"
#include "Foundation/JSONSerialization.h"

namespace {

using Text = std::optional<std::string>;

// Parses the text into a value; text the serializer rejects yields the default ns::Value, so a
// case can feed a malformed reply and still get something to pass in.
ns::Value json(std::string_view text) {
    return ns::JSONSerialization::JSONObjectWithData(text).value_or(ns::Value());
}

// Each case uses a fresh parser, so error state from one reply cannot leak into the next. The
// table gives the rule: only a top-level object can pass. Inside it, RESULT passes when it is
// absent, null, empty, zero, or text read as zero such as "0 ok". Non-zero numbers, arrays and
// objects fail.
TEST(HXNetworkParser, ReplyPassesOnlyAsAnObjectWhoseResultReadsZero) {
    struct Case {
        const char* reply;  // nullptr: no reply at all (an empty body)
        bool passes;
    };
    const Case cases[] = {
        {R"({"RESULT":0})", true},
        {R"({"RESULT":"0"})", true},
        {R"({})", true},
        {R"({"RESULT":null})", true},
        {R"({"RESULT":""})", true},
        {R"({"RESULT":"0 ok"})", true},
        {R"({"RESULT":1})", false},
        {R"({"RESULT":"1"})", false},
        {R"({"RESULT":-3})", false},
        {R"({"RESULT":[0]})", false},
        {R"({"RESULT":{}})", false},
        {R"([{"RESULT":0}])", false},
        {R"("RESULT")", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "(no reply)");
        HXNetworkParser parser;
        // The null case passes the default value instead of parsed JSON, which stands for a reply
        // with no body.
        const ns::Value reply = c.reply ? json(c.reply) : ns::Value();
        // parseBaseDataWithDict hands the reply back unchanged whether it passes or fails, so
        // callers keep the data and must ask hasError for the outcome.
        EXPECT_EQ(parser.parseBaseDataWithDict(reply), reply);
        EXPECT_EQ(parser.hasError(), !c.passes);
        // The server's own code is not kept: a failure always reads as the format error.
        EXPECT_EQ(parser.errorCode(), -99999);
        // The format-error text is present even after a passing reply, so neither the message nor
        // the -99999 code signals failure on its own; only hasError does.
        EXPECT_EQ(parser.errorMessage(), Text("数据格式错误"));
    }
}

// error() joins the fixed domain "DQServer" with whatever code and message were set beforehand, so
// the parser's state can travel on as a single error object.
TEST(HXNetworkParser, ErrorCarriesDomainCodeAndMessage) {
    HXNetworkParser parser;
    parser.setErrorCode(7);
    parser.setErrorMessage("服务器忙");
    const ns::Error error = parser.error();
    EXPECT_EQ(error.domain(), "DQServer");
    EXPECT_EQ(error.code(), 7);
    EXPECT_EQ(error.localizedDescription(), "服务器忙");
}

// textForKey turns numbers into their text. It gives nothing, without flagging an error, for empty
// text, null or a missing key. integerForKey reads the leading number of a text ("17 apples" gives
// 17) and gives 0 for a missing key.
TEST(HXNetworkParser, TextAndCountReadsTakeNumbersAndRejectOtherKinds) {
    HXNetworkParser parser;
    const ns::Value record = json(R"({"a":"x","n":42,"d":2.5,"e":"","z":null,"c":"17 apples"})");
    EXPECT_EQ(parser.textForKey(record, "a"), Text("x"));
    EXPECT_EQ(parser.textForKey(record, "n"), Text("42"));
    EXPECT_EQ(parser.textForKey(record, "d"), Text("2.5"));
    EXPECT_EQ(parser.textForKey(record, "e"), std::nullopt);
    EXPECT_EQ(parser.textForKey(record, "z"), std::nullopt);
    EXPECT_EQ(parser.textForKey(record, "missing"), std::nullopt);
    EXPECT_EQ(parser.integerForKey(record, "c"), 17);
    EXPECT_EQ(parser.integerForKey(record, "missing"), 0);
    EXPECT_FALSE(parser.hasError());

    // Arrays, objects and booleans are the wrong kind for both reads: they give nothing or 0 and
    // also set the error flag. Each read uses its own parser, so the flag seen belongs to that
    // read alone.
    for (const char* bad : {R"({"v":[1]})", R"({"v":{"x":1}})", R"({"v":true})"}) {
        HXNetworkParser text;
        EXPECT_EQ(text.textForKey(json(bad), "v"), std::nullopt);
        EXPECT_TRUE(text.hasError()) << bad;
        HXNetworkParser count;
        EXPECT_EQ(count.integerForKey(json(bad), "v"), 0);
        EXPECT_TRUE(count.hasError()) << bad;
    }
}

// On success the code comes back as text: a number turns into its digits, and a text stays as
// sent, so the leading zeros of "0042" survive. The message stays the preset format error. On
// failure the server's ERROR text takes its place.
TEST(VerifyCodeParser, CodeOnSuccessServerTextOnFailure) {
    struct Case {
        const char* reply;
        Text code;
        bool hasError;
        Text message;
    };
    const Case cases[] = {
        {R"({"RESULT":0,"CODE":246810})", "246810", false, "数据格式错误"},
        {R"({"RESULT":0,"CODE":"0042"})", "0042", false, "数据格式错误"},
        {R"({"RESULT":0})", std::nullopt, false, "数据格式错误"},
        {R"({"RESULT":1,"ERROR":"该手机号已注册"})", std::nullopt, true, "该手机号已注册"},
        // A failure without a text of the server's leaves no message rather than the format error.
        {R"({"RESULT":1})", std::nullopt, true, std::nullopt},
        {R"([])", std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        VerifyCodeParser parser;
        EXPECT_EQ(parser.parseVerifyCode(json(c.reply)), c.code);
        EXPECT_EQ(parser.hasError(), c.hasError);
        EXPECT_EQ(parser.errorMessage(), c.message);
    }
}

// A picture URL comes back only when RESULT passes and pic is non-empty text. An empty or missing
// pic gives nothing without an error. A failed RESULT gives nothing even though a URL is present,
// and so does an array pic; both set the error flag.
TEST(UploadAvartarParser, PictureUrlOrNothing) {
    struct Case {
        const char* reply;
        Text pic;
        bool hasError;
    };
    const Case cases[] = {
        {R"({"RESULT":0,"pic":"http://h/avatar/upload.png"})", "http://h/avatar/upload.png", false},
        {R"({"RESULT":0,"pic":""})", std::nullopt, false},
        {R"({"RESULT":0})", std::nullopt, false},
        {R"({"RESULT":1,"pic":"http://h/a.png"})", std::nullopt, true},
        {R"({"RESULT":0,"pic":["http://h/a.png"]})", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        UploadAvartarParser parser;
        EXPECT_EQ(parser.parseUploadAvartarResult(json(c.reply)), c.pic);
        EXPECT_EQ(parser.hasError(), c.hasError);
    }
}

// This parser reads "status" instead of RESULT. On failure the text status "3" is read as the
// number 3 for the error code, and the "data" text becomes the error message.
TEST(PushParser, StatusZeroIsSuccessElseCodeAndData) {
    PushParser ok;
    EXPECT_TRUE(ok.parseChangeChannel(json(R"({"status":0,"data":"done"})")));
    EXPECT_FALSE(ok.hasError());

    PushParser failed;
    EXPECT_FALSE(failed.parseChangeChannel(json(R"({"status":"3","data":"频道不存在"})")));
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(failed.errorCode(), 3);
    EXPECT_EQ(failed.errorMessage(), Text("频道不存在"));
}

// Every field is read from the nested "weibo" object. poptime, a number in the reply, comes back
// as the text "3". In the raw string, \\r\\n reaches the JSON decoder as a backslash pair, so the
// prompt holds the literal characters backslash, r, backslash, n; the parser turns each such
// four-character run into one newline.
TEST(UpdateVersionParser, FillsTheVersionFromTheWeiboObject) {
    UpdateVersionParser parser;
    const auto version = parser.parseUpdateVersion(json(
        R"({"RESULT":0,"weibo":{"changedate":"20140301","desc":"修复","download":"http://d/app.ipa","md5":"ab12",)"
        R"("poptime":3,"version":"2.1","wapurl":"http://w","prompt":"第一行\\r\\n第二行\\r\\n"}})"));
    ASSERT_TRUE(version);
    EXPECT_FALSE(parser.hasError());
    EXPECT_EQ(version->changedate(), Text("20140301"));
    EXPECT_EQ(version->desc(), Text("修复"));
    EXPECT_EQ(version->download(), Text("http://d/app.ipa"));
    EXPECT_EQ(version->md5(), Text("ab12"));
    EXPECT_EQ(version->poptime(), Text("3"));
    EXPECT_EQ(version->version(), Text("2.1"));
    EXPECT_EQ(version->wapurl(), std::nullopt);  // not read from the reply
    EXPECT_EQ(version->prompt(), Text("第一行\n第二行\n"));

    // Without a prompt the prompt is empty; without the object every field is.
    const auto bare = UpdateVersionParser().parseUpdateVersion(json(R"({"RESULT":0})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->version(), std::nullopt);
    EXPECT_EQ(bare->prompt(), Text(""));
}

// Each of these gives no version at all and sets the error flag: a failing RESULT, a weibo that is
// not an object, a field of the wrong kind inside it, or a top-level array. A reply with no weibo
// at all instead gives an empty version.
TEST(UpdateVersionParser, FailedOrMalformedReplyGivesNoVersion) {
    for (const char* reply : {R"({"RESULT":1,"weibo":{"version":"2.1"}})", R"({"RESULT":0,"weibo":[1]})",
                              R"({"RESULT":0,"weibo":{"version":[2]}})", R"([1])"}) {
        UpdateVersionParser parser;
        EXPECT_FALSE(parser.parseUpdateVersion(json(reply))) << reply;
        EXPECT_TRUE(parser.hasError()) << reply;
    }
}

}  // namespace
