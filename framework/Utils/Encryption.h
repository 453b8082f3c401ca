#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Korvalkit::Utils {

// AES-128-CBC text cipher with Base64 cipher text, MD5 digests, and a checksummed form that detects a
// wrong key. The IV equals the key bytes: weak, but it is the format existing cipher texts use.
// Every call keeps its own state, so calls may overlap.
class Encryption {
public:
    using Bytes = std::vector<uint8_t>;
    struct RijndaelManaged {
        Bytes key; // UTF-8 bytes of the key text, cut or zero-filled to 16
        Bytes iv;  // the same bytes
    };

    static RijndaelManaged GetRijndaelManaged(const std::string& key);
    static Bytes Encrypt(const Bytes& plain, const RijndaelManaged& cipher);
    // None on bad padding or a damaged message.
    static std::optional<Bytes> Decrypt(const Bytes& data, const RijndaelManaged& cipher);

    static std::string Encrypt(const std::string& plainText, const std::string& key);
    static std::string Encrypt(const Bytes& plain, const std::string& key);
    // The plain text, or "" after the warning "Decode Exception: <reason>"; `onResult` hears once.
    // A result that is not UTF-8 text counts as a wrong key.
    static std::string Decrypt(const std::string& base64, const std::string& key,
                               const std::function<void(bool)>& onResult = nullptr);

    static std::string EncryptNetworkMessage(const std::string& plainText, const std::string& key);
    // Like Decrypt, but a failure is an error "Decode Exception:<reason>".
    static std::string DecryptNetworkMessage(const std::string& base64, const std::string& key);

    // 32 upper-case hex digits.
    static std::string GetMD5Hash(const std::string& text);
    static std::string GetMD5Hash(const Bytes& data);

    // Encrypts "<MD5 of text>,<text>".
    static std::string EncryptWithChecksum(const std::string& plainText, const std::string& key);
    // True with the body only when it decrypts and its digest matches.
    static bool DecryptWithChecksum(const std::string& base64, const std::string& key, std::string& result);

private:
    // The plain text, or the reason it could not be had.
    static bool TryDecrypt(const std::string& base64, const std::string& key, std::string& plain, std::string& reason);
};

// Whether the bytes form valid UTF-8 text.
bool IsValidUtf8(const std::string& text);

} // namespace Korvalkit::Utils
