/*
 * Tests text encryption and the file helpers that build on it. The encryption tests pin the stored
 * format, then show that each failure yields empty text, a log line and a single callback with
 * false. The file tests use a temporary data folder and check that saving, loading, deleting and
 * clearing work inside it and are refused outside it. Whether saved data is encoded depends on an
 * environment variable and a static switch, so both are restored after use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "framework/TempData.h"
#include "framework/Utils/Encryption.h"
#include "framework/Utils/FileUtilities.h"

using namespace engine;
using namespace Korvalkit::Utils;
namespace fs = std::filesystem;

namespace {

// The last two bytes form one UTF-8 letter. The text is 15 bytes long, so with padding it fills
// exactly one 16-byte block.
const std::string kText = "Hello, reef! \xc3\xa9";

TEST(EncryptionTest, RoundTripAndTheStoredFormat) {
    // Pinned cipher text: AES-128-CBC, key "reefkey" zero-filled to 16 bytes, the same bytes as IV.
    EXPECT_EQ(Encryption::Encrypt(kText, "reefkey"), "8RFE9D9aA0BS49NFJubSSw==");
    int calls = 0;
    bool ok = false;
    EXPECT_EQ(Encryption::Decrypt("8RFE9D9aA0BS49NFJubSSw==", "reefkey",
                                  [&](bool r) {
                                      ok = r;
                                      ++calls;
                                  }),
              kText);
    EXPECT_TRUE(ok);
    // The callback must run exactly once per call, so calls are counted as well as the result.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Encryption::DecryptNetworkMessage(Encryption::EncryptNetworkMessage("net", "k"), "k"), "net");
    // Keys are cut at 16 bytes.
    std::string cipher = Encryption::Encrypt(kText, "0123456789abcdefFIRST");
    // The two keys agree in their first 16 bytes and differ after them, so either one decrypts the
    // text.
    EXPECT_EQ(Encryption::Decrypt(cipher, "0123456789abcdefSECOND"), kText);
}

TEST(EncryptionTest, FailuresGiveEmptyTextAndReportFalseOnce) {
    std::string cipher = Encryption::Encrypt(kText, "reefkey");
    struct Case {
        const char* name;
        std::string input, key;
    };
    // The damaged case keeps 8 Base64 characters, which decode to 6 bytes, less than one cipher
    // block.
    for (const auto& c : {Case{"wrong key", cipher, "otherkey"}, Case{"not Base64", "%%not base64%%", "reefkey"},
                          Case{"damaged", cipher.substr(0, 8), "reefkey"}}) {
        // Cleared per case so that the log line found below belongs to this input.
        Debug::ClearHistory();
        int calls = 0;
        // Starts as true, so false can only come from the callback.
        bool ok = true;
        EXPECT_EQ(Encryption::Decrypt(c.input, c.key,
                                      [&](bool r) {
                                          ok = r;
                                          ++calls;
                                      }),
                  "")
            << c.name;
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_TRUE(Debug::HistoryContains("Decode Exception: ")) << c.name;
    }
    Debug::ClearHistory();
    // This variant takes no callback, so empty text and the log line are its signs of failure.
    EXPECT_EQ(Encryption::DecryptNetworkMessage(cipher, "otherkey"), "");
    EXPECT_TRUE(Debug::HistoryContains("Decode Exception:"));
}

TEST(EncryptionTest, NoWrongKeyPassesAsSuccess) {
    // Bad padding alone lets about one wrong key in 256 through; the text check must stop those.
    const std::string plain = "{\"coins\":1250,\"fish\":\"shark\",\"level\":7}";
    std::string cipher = Encryption::Encrypt(plain, "rightkey");
    // Thousands of expected failures would flood the output, so echoing is off for the loop and
    // turned on again afterwards.
    Debug::SetEcho(false);
    int passed = 0;
    // By padding alone about 3000 / 256, or 12, of these keys would pass, so the loop is long
    // enough to show whether the text check works.
    for (int i = 0; i < 3000; ++i) {
        bool ok = false;
        Encryption::Decrypt(cipher, "wrong" + std::to_string(i), [&](bool r) { ok = r; });
        passed += ok;
    }
    Debug::SetEcho(true);
    EXPECT_EQ(passed, 0);
}

TEST(EncryptionTest, ChecksumAndDigests) {
    EXPECT_EQ(Encryption::GetMD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Encryption::GetMD5Hash(Encryption::Bytes{'a', 'b', 'c'}), "900150983CD24FB0D6963F7D28E17F72");
    // The marker text shows that a failed check leaves the caller's result alone.
    std::string result = "untouched";
    // The body has a comma of its own, so the split between digest and body must be made at the
    // first comma.
    EXPECT_TRUE(Encryption::DecryptWithChecksum(Encryption::EncryptWithChecksum("a,b", "k"), "k", result));
    EXPECT_EQ(result, "a,b");
    result = "untouched";
    // The refused inputs are, in turn, text without a separator, an empty digest and a valid
    // digest that belongs to a different body.
    EXPECT_FALSE(Encryption::DecryptWithChecksum(Encryption::Encrypt("no comma", "k"), "k", result));
    EXPECT_FALSE(Encryption::DecryptWithChecksum(Encryption::Encrypt(",body", "k"), "k", result));
    EXPECT_FALSE(
        Encryption::DecryptWithChecksum(Encryption::Encrypt("D41D8CD98F00B204E9800998ECF8427E,x", "k"), "k", result));
    // The digest compares case-sensitively.
    std::string lower = "900150983cd24fb0d6963f7d28e17f72,abc";
    EXPECT_FALSE(Encryption::DecryptWithChecksum(Encryption::Encrypt(lower, "k"), "k", result));
    EXPECT_EQ(result, "untouched");
}

class FileUtilitiesTest : public FrameworkTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so a key left behind would change how
        // later tests save.
        unsetenv("REEFBITE_GAME_DATA_KEY");
        FrameworkTest::TearDown();
    }
};

TEST_F(FileUtilitiesTest, EncodeAndDecodeData) {
    unsetenv("REEFBITE_GAME_DATA_KEY");
    // Without a key, data passes through unchanged in both directions.
    EXPECT_EQ(FileUtilities::EncodeData("plain"), "plain");
    EXPECT_EQ(FileUtilities::DecodeData("plain"), "plain");
    setenv("REEFBITE_GAME_DATA_KEY", "k3yAb9", 1);
    std::string encoded = FileUtilities::EncodeData("{\"coins\":5}");
    EXPECT_NE(encoded, "{\"coins\":5}");
    EXPECT_EQ(FileUtilities::DecodeData(encoded), "{\"coins\":5}");
    Debug::ClearHistory();
    // Text that cannot be decrypted comes back as it is, so saves written before encryption still
    // load. The failed attempt is still logged.
    EXPECT_EQ(FileUtilities::DecodeData("{\"old\":1}"), "{\"old\":1}");
    EXPECT_TRUE(Debug::HistoryContains("Decode Exception: "));
    // The switch wins over the key: the variable is still set, yet the data stays plain.
    FileUtilities::IS_ENCYPT_GAME = false;
    EXPECT_EQ(FileUtilities::EncodeData("off"), "off");
    FileUtilities::IS_ENCYPT_GAME = true;
}

TEST_F(FileUtilitiesTest, FilesStayInsideTheWritableFolder) {
    EXPECT_EQ(FileUtilities::GetWritableFolder(), Paths::DataDir().string());
    // Even asking for a missing file creates its parent folder, as the next check shows.
    EXPECT_FALSE(FileUtilities::IsFileExist("saves/slot.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "saves"));

    auto written = FileUtilities::SaveTextFile("one\r\ntwo\n", "saves/slot.txt");
    ASSERT_TRUE(written);
    EXPECT_TRUE(FileUtilities::IsFileExist("saves/slot.txt"));
    // Both line endings are accepted when reading, and the final newline adds no empty entry.
    EXPECT_EQ(FileUtilities::LoadTextFile("saves/slot.txt"), (std::vector<std::string>{"one", "two"}));
    // The 9 bytes are 5 for the first line with its two-character ending and 4 for the second, so
    // the text was written unchanged.
    EXPECT_EQ(FileUtilities::LoadFile(*written, true)->size(), 9u);
    ASSERT_TRUE(FileUtilities::SaveFile({1, 2, 3}, "saves/slot.txt")); // replaces
    EXPECT_EQ(FileUtilities::LoadFile("saves/slot.txt"), (FileUtilities::Bytes{1, 2, 3}));
    EXPECT_EQ(FileUtilities::GetFiles("saves")->size(), 1u) << "no temporary file is left behind";
    EXPECT_FALSE(FileUtilities::LoadFile("saves/missing.txt"));
    EXPECT_FALSE(FileUtilities::GetFiles("nowhere"));
    EXPECT_FALSE(FileUtilities::SaveFile({1}, ""));

    // With true, an existing folder is emptied and kept, and the file saved above goes with it.
    FileUtilities::CreateDirectory("saves", true);
    EXPECT_TRUE(fs::is_directory(dir / "saves"));
    EXPECT_TRUE(fs::is_empty(dir / "saves"));
    EXPECT_FALSE(FileUtilities::DeleteFile("saves/slot.txt"));

    std::ofstream(dir / "keep.txt") << "keep";
    // A sibling of the data folder, named after it so that parallel runs do not collide.
    fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside");
    fs::create_directories(outside);
    std::ofstream(outside / "x") << "x";
    Debug::ClearHistory();
    // a name of this test's own beside the data folder: the shared temporary folder may hold an "x"
    const std::string stray = dir.filename().string() + "_stray";
    EXPECT_FALSE(FileUtilities::SaveTextFile("x", "../" + stray));
    EXPECT_FALSE(FileUtilities::LoadFile("../" + outside.filename().string() + "/x"));
    EXPECT_FALSE(FileUtilities::DeleteFile("../" + outside.filename().string() + "/x"));
    // These names resolve to the data folder itself or to its parent. Clearing either would remove
    // keep.txt, which must still be there afterwards.
    for (const char* folder : {"", ".", "..", "saves/../..", "../"}) FileUtilities::CreateDirectory(folder, true);
    FileUtilities::CreateDirectory("../" + outside.filename().string(), true);
    EXPECT_TRUE(Debug::HistoryContains("refused a path outside the writable folder: ../" + stray));
    EXPECT_TRUE(fs::exists(dir / "keep.txt"));
    EXPECT_TRUE(fs::exists(outside / "x"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / stray));
    // The folder lies beside the test's own data folder, so the test removes it itself.
    fs::remove_all(outside);

    EXPECT_TRUE(FileUtilities::DeleteFile("keep.txt"));
    EXPECT_FALSE(FileUtilities::DeleteFile("keep.txt"));
}

TEST_F(FileUtilitiesTest, WriteErrorsAreFailuresNotExceptions) {
    fs::create_directories(dir / "taken"); // a path that names a folder
    // The name is taken by a folder, so the write cannot succeed, and the caller must see a plain
    // failure.
    EXPECT_NO_THROW(EXPECT_FALSE(FileUtilities::SaveTextFile("x", "taken")));
    EXPECT_FALSE(FileUtilities::LoadFile("taken"));
    fs::path absolute = dir / "worker" / "out.bin";
    // The worker folder does not exist yet, so the save has to create it. The return value is the
    // path that was passed in, while a relative path is refused.
    EXPECT_EQ(FileUtilities::SaveFileOtherThread({7}, absolute.string()), absolute.string());
    EXPECT_FALSE(FileUtilities::SaveFileOtherThread({7}, "relative.bin"));
}

} // namespace
