#include "Crypto/DES.h"

#include <nettle/des.h>

#include <algorithm>
#include <array>

namespace crypto {
namespace {

des_ctx scheduleFor(Bytes key) {
    std::array<std::uint8_t, DESKeySize> raw{};
    std::copy_n(key.begin(), std::min(key.size(), raw.size()), raw.begin());
    des_ctx ctx;
    // Nettle answers 0 for a weak key but has computed the subkeys all the same; parity bits are ignored by
    // the key schedule. Both are what the server does, so the answer is deliberately not looked at.
    (void)des_set_key(&ctx, raw.data());
    return ctx;
}

}  // namespace

ns::Data desECBEncrypt(Bytes plain, Bytes key) {
    const des_ctx ctx = scheduleFor(key);
    const std::size_t padding = DESBlockSize - plain.size() % DESBlockSize;
    ns::Data buffer(plain.begin(), plain.end());
    buffer.insert(buffer.end(), padding, static_cast<std::uint8_t>(padding));
    // ECB: nettle's block function works on whole blocks, each on its own.
    des_encrypt(&ctx, buffer.size(), buffer.data(), buffer.data());
    return buffer;
}

std::optional<ns::Data> desECBDecrypt(Bytes cipher, Bytes key) {
    if (cipher.empty() || cipher.size() % DESBlockSize != 0) {
        return std::nullopt;
    }
    const des_ctx ctx = scheduleFor(key);
    ns::Data buffer(cipher.size());
    des_decrypt(&ctx, cipher.size(), buffer.data(), cipher.data());
    const std::size_t padding = buffer.back();
    if (padding == 0 || padding > DESBlockSize) {
        return std::nullopt;
    }
    if (!std::all_of(buffer.end() - static_cast<long>(padding), buffer.end(),
                     [padding](std::uint8_t b) { return b == padding; })) {
        return std::nullopt;
    }
    buffer.resize(buffer.size() - padding);
    return buffer;
}

}  // namespace crypto
