#pragma once
// NStringExtension: the request envelope's cipher and its companions (digest, scrambler, parameter texts).
// Class operations only, pure functions of their arguments and the settings; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Value.h"

class NStringExtension {
public:
    enum Operation { kEncrypt = 0, kDecrypt = 1 };

    // The request envelope's cipher: DES-ECB/PKCS#7 of the text's UTF-8 bytes under the request cipher key
    // (settings "api.requestCipherKey"), as Base64.
    static std::string desEncryptString(std::string_view text);
    static std::string encryptWithText(std::string_view text);
    // The inverse: the deciphered text, "" when the cipher does not decipher, none when it is not UTF-8.
    static std::optional<std::string> decryptWithText(std::string_view base64);
    // kEncrypt: Base64 of the cipher of the text's UTF-8 bytes. kDecrypt: the text is Base64 (invalid Base64
    // counts as no bytes); the result is the deciphered bytes as UTF-8 text ("" when deciphering fails, none
    // when the bytes are not UTF-8). The key is the first 8 bytes of `key` (a shorter one is completed with
    // zeros).
    static std::optional<std::string> encrypt(std::string_view text, int operation, std::string_view key);
    // DES-ECB/PKCS#7 encipherment of raw bytes; the key is the first 8 bytes of `key`, completed with zeros.
    static std::optional<ns::Data> DESEncrypt(const ns::Data& data, std::string_view key);

    // MD5 of the UTF-8 bytes up to the first NUL, 32 lower-case hexadecimal digits.
    static std::string md5(std::string_view text);

    // The XOR scrambler under the MD5 of the scrambler key (settings "api.scramblerKey"): each byte XOR the
    // mask as lower-case hex without leading zeros, joined by "x". unencrypt reads it back (a piece that is
    // not hex reads as 0), ending at the first zero byte.
    static std::string encrypt(std::string_view text);
    static std::string unencrypt(std::string_view scrambled);

    // The hardware address of the interface "en0" as six lower-case hex bytes without leading zeros joined by
    // ":", or the text of the step that failed.
    static std::string getMacAddress();

    // key=value pairs in dictionary order, both sides percent-escaped (RFC 3986 unreserved kept), joined by
    // "&".
    static std::string urlParametersStringFromDictionary(const ns::Dictionary& params);
    static std::string urlEncoding(std::string_view text);
};
