#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

// Thin wrappers over OpenSSL. Failures are logged and reported by the return value.
class Crypto {
public:
    // AES-128-CBC with PKCS #7 padding. Key and IV must be 16 bytes each.
    static bool AesEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv, Bytes& out);
    // False on a wrong key/IV size, a damaged cipher text or bad padding (out is emptied).
    static bool AesDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv, Bytes& out);

    // Lower-case hex MD5 of the bytes of `text`.
    static std::string Md5Hex(const std::string& text);

    static std::string Base64Encode(const Bytes& data);
    static std::string Base64Encode(const std::string& text) { return Base64Encode(Bytes(text.begin(), text.end())); }
    // Strict standard alphabet with padding; blanks and line breaks are ignored. False on anything else.
    static bool Base64Decode(const std::string& text, Bytes& out);
    // Decoded text, or `fallback` when the input is not Base64.
    static std::string Base64DecodeOr(const std::string& text, const std::string& fallback);

    static Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
    static std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }
};

} // namespace engine
