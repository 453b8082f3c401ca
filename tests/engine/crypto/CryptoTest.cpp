/*
 * Checks the crypto helpers against published vectors, the point sampler against its geometric
 * promises, and file access against paths that leave the data folder. Expected bytes are written
 * as hex or text and converted before comparing. Refused input matters as much as good input:
 * calls report failure by their return value, by an empty result or by a given fallback. The file
 * test points the global data folder at a temporary one before any access.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "engine/crypto/Crypto.h"
#include "engine/io/DataFiles.h"
#include "engine/core/Paths.h"
#include "engine/sampling/PoissonDiskSampler.h"

using namespace engine;

namespace {
// Two digits make one byte, and an odd last digit is dropped: "abc" stops at i = 2, as 3 < 3 is
// false, and gives the single byte 0xab. Writing i + 1 < size rather than i < size - 1 keeps an
// empty string from wrapping the unsigned size.
Bytes Hex(const std::string& h) {
    Bytes b;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        b.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
}
} // namespace

TEST(Crypto, AesCbcKnownVectorAndRoundTrip) {
    // NIST SP 800-38A F.2.1, first block; PKCS #7 adds one full padding block.
    Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");
    Bytes plain = Hex("6bc1bee22e409f96e93d7e117393172a");
    Bytes cipher;
    ASSERT_TRUE(Crypto::AesEncrypt(plain, key, iv, cipher));
    ASSERT_EQ(cipher.size(), 32u);
    // Only the first block is compared, because the second one encrypts the padding.
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 16), Hex("7649abac8119b246cee98e9b12e9197d"));
    Bytes back;
    ASSERT_TRUE(Crypto::AesDecrypt(cipher, key, iv, back));
    EXPECT_EQ(back, plain);

    for (std::string text : {std::string(""), std::string("fish"), std::string(47, 'x')}) {
        ASSERT_TRUE(Crypto::AesEncrypt(Crypto::ToBytes(text), key, iv, cipher));
        // Padding rounds up to whole blocks: 4 characters give 16 bytes, and 47 give 48 with a
        // single padding byte.
        EXPECT_EQ(cipher.size() % 16, 0u);
        ASSERT_TRUE(Crypto::AesDecrypt(cipher, key, iv, back));
        EXPECT_EQ(Crypto::ToString(back), text);
    }
    // Wrong key size, wrong key, truncated cipher text: refused, nothing returned.
    EXPECT_FALSE(Crypto::AesEncrypt(plain, Hex("00"), iv, cipher));
    // The loop reused cipher for other texts, so plain is encrypted again for the checks below.
    Crypto::AesEncrypt(plain, key, iv, cipher);
    Bytes otherKey = key;
    otherKey[0] ^= 1;
    // Decrypting with a wrong key can by chance end in bytes that look like valid padding, so
    // success alone is allowed; getting the plain text back is not.
    EXPECT_FALSE(Crypto::AesDecrypt(cipher, otherKey, iv, back) && back == plain);
    // 20 bytes is not a whole number of 16-byte blocks.
    EXPECT_FALSE(Crypto::AesDecrypt(Bytes(cipher.begin(), cipher.begin() + 20), key, iv, back));
    // A refused call must leave the output empty, with no bytes from an earlier decryption.
    EXPECT_TRUE(back.empty());
}

TEST(Crypto, Md5AndBase64KnownVectors) {
    EXPECT_EQ(Crypto::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // RFC 4648 section 10.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(Crypto::Base64Encode(std::string(plain)), encoded);
        Bytes out;
        ASSERT_TRUE(Crypto::Base64Decode(encoded, out)) << encoded;
        EXPECT_EQ(Crypto::ToString(out), plain);
    }
    Bytes out;
    // A line break between groups is skipped, not treated as a bad character.
    EXPECT_TRUE(Crypto::Base64Decode("Zm9v\nYmFy", out));
    // In turn: a length that is not a multiple of four, a foreign character, one digit holding
    // only 6 bits, data after the padding, and a digit after '='.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm=v"}) {
        EXPECT_FALSE(Crypto::Base64Decode(bad, out)) << bad;
        EXPECT_EQ(Crypto::Base64DecodeOr(bad, "fallback"), "fallback");
    }
}

TEST(PoissonDiskSampler, KeepsMinimumDistanceInsideRectangle) {
    for (float d : {0.5f, 1.f, 3.f}) {
        Rect area(-10, 5, 20, 12);
        auto pts = PoissonDiskSampler::Sample(area, d, 42);
        // When no more points fit, discs of radius d around them cover the area, which takes at
        // least area / (pi * d * d) points. Dividing by 4 instead leaves some slack: for d = 3,
        // 240 / 36 gives 6, so at least 7 points are needed.
        ASSERT_GT(pts.size(), static_cast<size_t>(area.width * area.height / (d * d * 4.f))) << d; // fills the area
        for (size_t i = 0; i < pts.size(); ++i) {
            EXPECT_TRUE(area.Contains(pts[i]));
            // Starting at i + 1 compares each pair once; the factor allows for float rounding.
            for (size_t j = i + 1; j < pts.size(); ++j) ASSERT_GE(Vector2::Distance(pts[i], pts[j]), d * 0.9999f);
        }
        EXPECT_EQ(pts.size(), PoissonDiskSampler::Sample(area, d, 42).size()); // same seed, same points
    }
    EXPECT_TRUE(PoissonDiskSampler::Sample(Rect(0, 0, 10, 10), 0.f, 1).empty());
    EXPECT_TRUE(PoissonDiskSampler::Sample(Rect(0, 0, 10, 10), -1.f, 1).empty());
    EXPECT_TRUE(PoissonDiskSampler::Sample(Rect(0, 0, 0, 10), 1.f, 1).empty());
    // The diagonal is about 0.14, far below the distance of 5, so the first point rules out a
    // second.
    EXPECT_EQ(PoissonDiskSampler::Sample(Rect(0, 0, 0.1f, 0.1f), 5.f, 1).size(), 1u);
}

TEST(DataFiles, ConfinedToDataFolder) {
    auto dir = std::filesystem::temp_directory_path() / ("rb_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Paths::SetDataDir(dir);
    // Only the data folder exists so far, so the write has to create "sub" itself.
    EXPECT_TRUE(DataFiles::WriteText("sub/save.json", "{}"));
    std::string text;
    EXPECT_TRUE(DataFiles::ReadText("sub/save.json", text));
    EXPECT_EQ(text, "{}");
    // Some climb out with "..", one is absolute, and "." and "sub/.." name the data folder itself
    // rather than a file in it.
    for (const char* bad : {"../escape.txt", "/etc/hostname", "sub/../../x", "", ".", "sub/.."}) {
        EXPECT_FALSE(DataFiles::WriteText(bad, "x")) << bad;
        EXPECT_FALSE(DataFiles::ReadText(bad, text)) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.txt"));
    // A write aimed at the folder itself through a temporary ".tmp" name would land here, beside
    // the folder.
    EXPECT_FALSE(std::filesystem::exists(dir.string() + ".tmp"));
    EXPECT_TRUE(DataFiles::Delete("sub/save.json"));
    EXPECT_FALSE(DataFiles::Exists("sub/save.json"));
    std::filesystem::remove_all(dir);
}
