/*
 * Tests the request envelope: a field map is written as JSON, enciphered under the settings key,
 * Base64-encoded into one "key" parameter, and read back by fieldsOfKey. It also covers the
 * helpers around that path: padding sizes, results for bad input, the JSON writers and reader,
 * md5, URL encoding and the scrambler.
 */
#include <gtest/gtest.h>

#include "Core/NSArrayQVJSONSerialization.h"
#include "Core/NSDataQVJSONDeserialization.h"
#include "Core/NSDictionaryQVJSONSerialization.h"
#include "Core/NSStringJSON.h"
#include "Core/NStringExtension.h"
#include "Core/RequestEnvelope.h"
#include "Crypto/Base64.h"
#include "SettingsScope.h"

namespace {

using core_testing::SettingsScope;

const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文

class RequestEnvelopeTest : public ::testing::Test {
protected:
    // Built before and removed after each test, so every test runs under kTestSettings.
    SettingsScope settings{core_testing::kTestSettings};
};

// Each known answer is checked both ways, enciphering the plain text and deciphering the Base64
// back.
TEST_F(RequestEnvelopeTest, KnownAnswersUnderTheSettingsKey) {
    struct Case {
        std::string plain;
        std::string base64;
    };
    const Case cases[] = {
        {"", "/rlZt9RkL8s="},
        {R"({"FROM":"1.0"})", "M6ELD4K9H6JRPFYI7dTk8w=="},
        {"0123456789abcdef", "i7R6DPCpYm0p0XQDeov2tv65WbfUZC/L"},
        {R"({"NAME":")" + zhongwen + R"("})", "T0/QxF8Ot2R7RT2NIP5fz+35Z+pvE7S8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(NStringExtension::desEncryptString(c.plain), c.base64);
        EXPECT_EQ(NStringExtension::decryptWithText(c.base64), c.plain);
    }
    // The whole envelope of a map, with Chinese written as its UTF-8 bytes, not escaped.
    EXPECT_EQ(RequestEnvelope::parametersWithFields({{"FROM", "1.0"}}),
              (ns::Dictionary{{"key", "M6ELD4K9H6JRPFYI7dTk8w=="}}));
    EXPECT_EQ(RequestEnvelope::parametersWithFields({{"NAME", zhongwen}}),
              (ns::Dictionary{{"key", "T0/QxF8Ot2R7RT2NIP5fz+35Z+pvE7S8"}}));
}

// The JSON keeps insertion order. It is 69 characters long, so the cipher is 8 * (69 / 8 + 1) = 72
// bytes, and Base64 of 72 bytes is 4 * ((72 + 2) / 3) = 96 characters. fieldsOfKey gives nullopt
// for text that is not Base64 and for JSON that is not an object.
TEST_F(RequestEnvelopeTest, FiveFieldMapRoundTripsAndHasTheExpectedSize) {
    const ns::Dictionary fields{
        {"TYPE", "4"}, {"PAGE_SIZE", "20"}, {"USER_ID", "0"}, {"CURSOR", "0"}, {"FROM", "1.0"}};
    const auto json = NSDictionaryQVJSONSerialization::JSONString(fields);
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, R"({"TYPE":"4","PAGE_SIZE":"20","USER_ID":"0","CURSOR":"0","FROM":"1.0"})");

    const std::string key = *RequestEnvelope::parametersWithFields(fields)["key"].text();
    const std::size_t cipherBytes = 8 * (json->size() / 8 + 1);
    EXPECT_EQ(key.size(), 4 * ((cipherBytes + 2) / 3));
    EXPECT_EQ(RequestEnvelope::fieldsOfKey(key), fields);
    EXPECT_EQ(RequestEnvelope::fieldsOfKey("not base64"), std::nullopt);
    EXPECT_EQ(RequestEnvelope::fieldsOfKey(NStringExtension::desEncryptString("[1]")), std::nullopt);
}

// For n = 0 the cipher is 8 bytes, for n = 8 it is 16 bytes, and for n = 17 it is 24 bytes.
TEST_F(RequestEnvelopeTest, CipherSizesAndPadding) {
    // A length that is already a multiple of 8 gets a whole block of padding.
    for (std::size_t n : {0u, 1u, 7u, 8u, 15u, 16u, 17u}) {
        SCOPED_TRACE(n);
        const std::string plain(n, 'a');
        const auto cipher = crypto::base64Decode(NStringExtension::desEncryptString(plain));
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->size(), 8 * (n / 8 + 1));
    }
    // 16 characters give 24 cipher bytes, which Base64 writes as 32 characters.
    EXPECT_EQ(NStringExtension::desEncryptString("0123456789abcdef").size(), 32u);
    EXPECT_EQ(NStringExtension::DESEncrypt(ns::dataFromString("0123456789abcdef"), "12345678"),
              crypto::base64Decode("i7R6DPCpYm0p0XQDeov2tv65WbfUZC/L"));
}

// Text that is not Base64, or that was enciphered under another key, gives empty text; bytes that
// decipher but are not UTF-8 give nullopt.
TEST_F(RequestEnvelopeTest, DecipheringBadInputGivesEmptyOrNoText) {
    EXPECT_EQ(NStringExtension::decryptWithText("%%%"), "");
    EXPECT_EQ(NStringExtension::decryptWithText("/rlZt9RkL8s"), "");  // padding missing: not Base64
    EXPECT_EQ(NStringExtension::encrypt("/rlZt9RkL8s=", NStringExtension::kDecrypt, "87654321"), "");
    // Bytes that decipher but are no UTF-8.
    const std::string latin1 =
        crypto::base64Encode(*NStringExtension::DESEncrypt(ns::Data{0xFF, 0xFE}, "12345678"));
    EXPECT_EQ(NStringExtension::decryptWithText(latin1), std::nullopt);
}

// Data and Date values cannot be written as JSON; the writers return nullopt and fill the error
// instead of throwing.
TEST_F(RequestEnvelopeTest, JsonWriterFailureIsReportedNotThrown) {
    ns::Error error;
    const ns::Dictionary bad{{"DATA", ns::Value(ns::Data{1})}};
    EXPECT_EQ(NSDictionaryQVJSONSerialization::JSONStringWithOptions(bad, 0, &error), std::nullopt);
    EXPECT_EQ(error.domain(), "NSInvalidArgumentException");
    EXPECT_EQ(error.code(), 0);
    EXPECT_TRUE(error.userInfo()[ns::NSLocalizedFailureReasonErrorKey].isText());
    EXPECT_EQ(NSArrayQVJSONSerialization::JSONString({ns::Value(ns::Date(0))}), std::nullopt);
    // The envelope then carries the cipher of the empty text.
    EXPECT_EQ(RequestEnvelope::parametersWithFields(bad), (ns::Dictionary{{"key", "/rlZt9RkL8s="}}));

    EXPECT_EQ(NSArrayQVJSONSerialization::JSONString({1, "a"}), R"([1,"a"])");
    EXPECT_EQ(NSStringJSON::objectFromJSONString(R"({"a":[1]})"),
              ns::Value(ns::Dictionary{{"a", ns::Array{1}}}));
    ns::Error readError;
    EXPECT_EQ(
        NSDataQVJSONDeserialization::objectFromJSONStringWithOptions(ns::dataFromString("{"), 1, &readError),
        std::nullopt);
    EXPECT_EQ(readError.code(), 3840);
}

TEST_F(RequestEnvelopeTest, Md5AndParameterTexts) {
    EXPECT_EQ(NStringExtension::md5("http://example.com/a.mp3"), "93dfad67e2e840fdb25d4e69a8a817b7");
    // Hashing stops at the first NUL, so "abc\0zzz" hashes like "abc".
    EXPECT_EQ(NStringExtension::md5(std::string_view("abc\0zzz", 7)), NStringExtension::md5("abc"));

    // This encoder keeps '-', '.', '_' and '~', unlike the request builder's query escaping, which
    // escapes '~'.
    EXPECT_EQ(NStringExtension::urlEncoding("a b&c=d'e-f.g_h~i" + zhongwen),
              "a%20b%26c%3Dd%27e-f.g_h~i%E4%B8%AD%E6%96%87");
    EXPECT_EQ(NStringExtension::urlParametersStringFromDictionary({}), "");
    // Keys are escaped as well as values, and the number 3 is written as plain text.
    EXPECT_EQ(NStringExtension::urlParametersStringFromDictionary({{"a", "1 2"}, {"b/c", 3}}),
              "a=1%202&b%2Fc=3");
}

// Scrambled text must round-trip for one character, plain text, multi-byte UTF-8 and text longer
// than the mask; empty text maps to empty both ways.
TEST_F(RequestEnvelopeTest, ScramblerRoundTrips) {
    const std::string single = NStringExtension::encrypt(std::string("A"));
    EXPECT_EQ(single.find('x'), std::string::npos);
    EXPECT_FALSE(single.empty());
    EXPECT_EQ(NStringExtension::encrypt(std::string("")), "");
    EXPECT_EQ(NStringExtension::unencrypt(""), "");
    const std::string long40(40, 'q');  // longer than the 32-character mask
    for (const std::string& text : std::vector<std::string>{"A", "hello world", zhongwen, long40}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NStringExtension::unencrypt(NStringExtension::encrypt(text)), text);
    }
    // Groups are XOR with the mask's ASCII hex characters: lower-case hex without leading zeros.
    const std::string mask = NStringExtension::md5("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    char expected[8];
    // "%x" gives lower-case hex without leading zeros, so for "A" the whole output is the one
    // group 'A' XOR mask[0].
    std::snprintf(expected, sizeof expected, "%x", 'A' ^ mask[0]);
    EXPECT_EQ(single, expected);
}

}  // namespace
