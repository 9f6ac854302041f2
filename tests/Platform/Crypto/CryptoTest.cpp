#include <gtest/gtest.h>

#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "Crypto/Digest.h"

namespace {

constexpr std::string_view key = "12345678";

std::string text(const ns::Data& data) {
    return std::string(data.begin(), data.end());
}

TEST(DES, EnvelopeKnownAnswers) {
    struct Case {
        std::string plain;
        std::string base64;
    };
    const Case cases[] = {
        {"", "/rlZt9RkL8s="},
        {R"({"FROM":"1.0"})", "M6ELD4K9H6JRPFYI7dTk8w=="},
        {"0123456789abcdef", "i7R6DPCpYm0p0XQDeov2tv65WbfUZC/L"},
        {"{\"NAME\":\"\xE4\xB8\xAD\xE6\x96\x87\"}", "T0/QxF8Ot2R7RT2NIP5fz+35Z+pvE7S8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        const ns::Data cipher = crypto::desECBEncrypt(c.plain, key);
        EXPECT_EQ(cipher.size(), 8 * (c.plain.size() / 8 + 1));
        EXPECT_EQ(crypto::base64Encode(cipher), c.base64);
        const auto back = crypto::desECBDecrypt(cipher, key);
        ASSERT_TRUE(back);
        EXPECT_EQ(text(*back), c.plain);
    }
}

// The all-zero key is weak and has every parity bit wrong: the cipher must still use it as it stands.
TEST(DES, WeakKeyWithWrongParityIsUsedAsGiven) {
    const ns::Data zeroKey(8, 0);
    const ns::Data block(8, 0);
    const ns::Data cipher = crypto::desECBEncrypt(block, zeroKey);
    ASSERT_EQ(cipher.size(), 16u);
    EXPECT_EQ(crypto::hexString(crypto::Bytes(cipher).first(8)), "8ca64de9c1b123a7");
    // Parity bits are ignored: 0x01 bytes are the same key.
    EXPECT_EQ(crypto::desECBEncrypt(block, ns::Data(8, 1)), cipher);
}

TEST(DES, ShortKeyIsCompletedWithZeroBytes) {
    const std::string_view shortKey("1234\0\0\0\0", 8);
    EXPECT_EQ(crypto::desECBEncrypt("abc", "1234"), crypto::desECBEncrypt("abc", shortKey));
}

TEST(DES, DecryptionRefusesBadLengthOrPadding) {
    const ns::Data good = crypto::desECBEncrypt("0123456789", key);
    ns::Data truncated(good.begin(), good.end() - 1);
    EXPECT_FALSE(crypto::desECBDecrypt(truncated, key));
    EXPECT_FALSE(crypto::desECBDecrypt(ns::Data{}, key));
    // The same cipher text under another key deciphers to garbage whose last block is no valid padding.
    EXPECT_FALSE(crypto::desECBDecrypt(good, "87654321"));
    // A last block whose padding bytes disagree: "…\x03\x02\x03" is not PKCS#7.
    ns::Data plain = {'a', 'b', 'c', 'd', 'e', 3, 2, 3};
    ns::Data forged = crypto::desECBEncrypt(plain, key);
    forged.resize(8);  // drop the padding block so the forged bytes are the last block
    EXPECT_FALSE(crypto::desECBDecrypt(forged, key));
    // Padding byte 0 or above 8 is refused too.
    for (std::uint8_t last : {std::uint8_t{0}, std::uint8_t{9}}) {
        ns::Data block = {1, 2, 3, 4, 5, 6, 7, last};
        ns::Data c = crypto::desECBEncrypt(block, key);
        c.resize(8);
        EXPECT_FALSE(crypto::desECBDecrypt(c, key)) << int(last);
    }
}

TEST(Digest, KnownAnswers) {
    EXPECT_EQ(crypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(crypto::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(crypto::md5Hex("http://example.com/a.mp3"), "93dfad67e2e840fdb25d4e69a8a817b7");
    EXPECT_EQ(crypto::md5("abc").size(), 16u);
    EXPECT_EQ(crypto::hexString(crypto::hmacSHA1("Jefe", "what do ya want for nothing?")),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(crypto::hexString(crypto::sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Base64, EncodesPaddedOnOneLine) {
    struct Case {
        std::string plain;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crypto::base64Encode(c.plain), c.encoded);
        const auto back = crypto::base64Decode(c.encoded);
        ASSERT_TRUE(back) << c.encoded;
        EXPECT_EQ(text(*back), c.plain);
    }
    const std::string longText(200, 'x');
    EXPECT_EQ(crypto::base64Encode(longText).find('\n'), std::string::npos);
}

TEST(Base64, StrictDecodingRefusesMalformedText) {
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v",
                            "Zg==Zg==", "Z=9v", "Zm9v*A=="}) {
        EXPECT_FALSE(crypto::base64Decode(bad)) << bad;
    }
}

}  // namespace
