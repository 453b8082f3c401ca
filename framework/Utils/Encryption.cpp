/*
 * Encrypts text with AES into Base64 and back, with an optional MD5 checksum in front of the text.
 * The string overloads derive key and IV from the key text through GetRijndaelManaged, so both
 * sides must pass the same key. Decrypt and DecryptNetworkMessage go through TryDecrypt, which
 * reports failure with a reason, and they differ in how they log it. DecryptWithChecksum builds on
 * Decrypt and then compares hashes.
 */
#include "framework/Utils/Encryption.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/crypto/Crypto.h"

namespace Korvalkit::Utils {

// Walks the text one sequence at a time: the lead byte gives the length and top bits, and each
// continuation byte adds six more. E2 82 AC gives 0x2, then 0x82, then 0x20AC. Empty text is
// valid.
bool IsValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        std::size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else return false;
        // Checked before the continuation bytes are read, so a sequence cut off at the end can't
        // read past the text.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr uint32_t minFor[5] = {0, 0, 0x80, 0x800, 0x10000};
        // minFor is indexed by sequence length; C0 80 decodes to 0, below the two-byte minimum of
        // 0x80, and is refused.
        if (cp < minFor[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

Encryption::RijndaelManaged Encryption::GetRijndaelManaged(const std::string& key) {
    Bytes bytes(key.begin(), key.end());
    // Forces 16 bytes: shorter keys are filled with zeros, and bytes after the sixteenth are
    // dropped, so keys that differ only there are equivalent.
    bytes.resize(16, 0);
    return {bytes, bytes};
}

Encryption::Bytes Encryption::Encrypt(const Bytes& plain, const RijndaelManaged& cipher) {
    Bytes out;
    engine::Crypto::AesEncrypt(plain, cipher.key, cipher.iv, out);
    return out;
}

std::optional<Encryption::Bytes> Encryption::Decrypt(const Bytes& data, const RijndaelManaged& cipher) {
    Bytes out;
    if (!engine::Crypto::AesDecrypt(data, cipher.key, cipher.iv, out)) return std::nullopt;
    return out;
}

std::string Encryption::Encrypt(const Bytes& plain, const std::string& key) {
    return engine::Crypto::Base64Encode(Encrypt(plain, GetRijndaelManaged(key)));
}

std::string Encryption::Encrypt(const std::string& plainText, const std::string& key) {
    return Encrypt(engine::Crypto::ToBytes(plainText), key);
}

// Writes plain only on success and reason only on failure; the other argument keeps its old value.
bool Encryption::TryDecrypt(const std::string& base64, const std::string& key, std::string& plain,
                            std::string& reason) {
    Bytes data;
    if (!engine::Crypto::Base64Decode(base64, data)) {
        reason = "the input is not a valid Base64 text";
        return false;
    }
    auto bytes = Decrypt(data, GetRijndaelManaged(key));
    if (!bytes) {
        reason = "padding is invalid (wrong key or damaged data)";
        return false;
    }
    // A wrong key passes the padding check about once in 256; its output is not text.
    std::string text = engine::Crypto::ToString(*bytes);
    if (!IsValidUtf8(text)) {
        reason = "the result is not UTF-8 text (wrong key or damaged data)";
        return false;
    }
    plain = std::move(text);
    return true;
}

std::string Encryption::Decrypt(const std::string& base64, const std::string& key,
                                const std::function<void(bool)>& onResult) {
    std::string plain, reason;
    bool ok = TryDecrypt(base64, key, plain, reason);
    if (!ok) engine::Debug::LogWarning("Decode Exception: " + reason);
    // An empty return is also what an encrypted empty text gives, so the callback is how a caller
    // tells the two apart. It runs before this function returns.
    if (onResult) onResult(ok);
    return ok ? plain : std::string();
}

std::string Encryption::EncryptNetworkMessage(const std::string& plainText, const std::string& key) {
    return Encrypt(plainText, key);
}

std::string Encryption::DecryptNetworkMessage(const std::string& base64, const std::string& key) {
    std::string plain, reason;
    if (TryDecrypt(base64, key, plain, reason)) return plain;
    engine::Debug::LogError("Decode Exception:" + reason);
    return "";
}

std::string Encryption::GetMD5Hash(const std::string& text) {
    std::string hex = engine::Crypto::Md5Hex(text);
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return hex;
}

std::string Encryption::GetMD5Hash(const Bytes& data) { return GetMD5Hash(engine::Crypto::ToString(data)); }

std::string Encryption::EncryptWithChecksum(const std::string& plainText, const std::string& key) {
    // The hash is hex and has no comma, so the first comma always ends it, even when the text has
    // its own: "a,b" becomes the 32 hash digits followed by ",a,b".
    return Encrypt(GetMD5Hash(plainText) + "," + plainText, key);
}

bool Encryption::DecryptWithChecksum(const std::string& base64, const std::string& key, std::string& result) {
    std::string text = Decrypt(base64, key);
    std::size_t comma = text.find(',');
    // A failed Decrypt returns an empty string, which has no comma and so ends here too. result is
    // left untouched on each false return.
    if (comma == std::string::npos || comma == 0) return false;
    std::string body = text.substr(comma + 1);
    if (text.compare(0, comma, GetMD5Hash(body)) != 0) return false;
    result = std::move(body);
    return true;
}

} // namespace Korvalkit::Utils
