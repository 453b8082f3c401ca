/*
 * Wraps OpenSSL's AES-128-CBC, MD5 and Base64 block functions for byte vectors and strings. Both
 * AES directions share AesRun, and Base64Decode checks the text itself before OpenSSL sees it. The
 * functions with an out parameter empty it first and fill it only on success.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/core/Debug.h"

namespace engine {
namespace {

using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool AesRun(bool encrypt, const Bytes& in, const Bytes& key, const Bytes& iv, Bytes& out) {
    // Because this comes first, out must not be the same object as in, key or iv.
    out.clear();
    if (key.size() != 16 || iv.size() != 16) {
        Debug::LogError("Crypto: AES-128 needs a 16-byte key and IV (got " + std::to_string(key.size()) + " and " +
                        std::to_string(iv.size()) + ")");
        return false;
    }
    CtxPtr ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        Debug::LogError("Crypto: cannot set up AES");
        return false;
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 16 bytes, so 16 bytes of input encrypt to 32; one spare block is enough.
    Bytes buf(in.size() + 16);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), buf.data(), &n1, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), buf.data() + n1, &n2) != 1) {
        Debug::LogError(encrypt ? "Crypto: AES encryption failed"
                                : "Crypto: AES decryption failed (wrong key or damaged data)");
        return false;
    }
    // Update and final each report what they wrote, and only their sum is real output.
    buf.resize(static_cast<size_t>(n1 + n2));
    out = std::move(buf);
    return true;
}

int B64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

bool Crypto::AesEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv, Bytes& out) {
    return AesRun(true, plain, key, iv, out);
}

bool Crypto::AesDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv, Bytes& out) {
    return AesRun(false, cipher, key, iv, out);
}

std::string Crypto::Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr) != 1) {
        Debug::LogError("Crypto: MD5 failed");
        return {};
    }
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: byte 0x3f becomes "3f".
        s.push_back(hex[digest[i] >> 4]);
        s.push_back(hex[digest[i] & 15]);
    }
    return s;
}

std::string Crypto::Base64Encode(const Bytes& data) {
    // Four characters for each started group of three bytes: 4 bytes give 8. The zero byte that
    // EVP_EncodeBlock adds lands on the string's own terminator.
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool Crypto::Base64Decode(const std::string& text, Bytes& out) {
    out.clear();
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') s.push_back(c);
    if (s.size() % 4 != 0) return false;
    size_t pad = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '=') {
            if (i + 2 < s.size()) return false; // padding only in the last two places
            ++pad;
        } else if (pad > 0 || B64Value(s[i]) < 0) {
            return false;
        }
    }
    // Empty or all-blank text is valid and decodes to no bytes.
    if (s.empty()) return true;
    Bytes buf(s.size() / 4 * 3);
    int n = EVP_DecodeBlock(buf.data(), reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as zero bytes: "TQ==" yields 3, and taking off 2 leaves the
    // one real byte.
    buf.resize(static_cast<size_t>(n) - pad);
    out = std::move(buf);
    return true;
}

std::string Crypto::Base64DecodeOr(const std::string& text, const std::string& fallback) {
    Bytes b;
    if (!Base64Decode(text, b)) {
        Debug::LogWarning("Crypto: text is not Base64; using the fallback");
        return fallback;
    }
    return ToString(b);
}

} // namespace engine
