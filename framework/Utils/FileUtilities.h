#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Korvalkit::Utils {

// Files under the game's writable folder (the engine's data folder). A relative path that would leave
// that folder is refused. Writes go to a temporary file renamed over the target, so a crash leaves the
// old file or the new one, never half of one. Input/output errors are logged and answered with the
// failure result (none, false); nothing is thrown.
class FileUtilities {
public:
    using Bytes = std::vector<uint8_t>;

    static inline bool IS_ENCYPT_GAME = true;
    // The data key, from the setting REEFBITE_GAME_DATA_KEY; empty while it is unset.
    static std::string ENCYPT_GAME_KEY();

    static std::string GetWritableFolder();
    static std::string GetWritablePath(const std::string& relativePath);

    // With `replace`, an existing folder is emptied (never the writable folder itself).
    static void CreateDirectory(const std::string& folder, bool replace);
    static std::optional<Bytes> LoadFile(const std::string& path, bool isAbsolutePath = false);
    static std::optional<std::vector<std::string>> LoadTextFile(const std::string& path, bool isAbsolutePath = false);
    static std::optional<std::vector<std::string>> GetFiles(const std::string& directory, bool isAbsolutePath = false);
    // Creates the file's folder when missing, then tells whether the file exists.
    static bool IsFileExist(const std::string& path, bool isAbsolutePath = false);
    // The full path written, or none.
    static std::optional<std::string> SaveFile(const Bytes& data, const std::string& path, bool isAbsolutePath = false);
    static std::optional<std::string> SaveTextFile(const std::string& text, const std::string& path,
                                                   bool isAbsolutePath = false, bool isSaveResource = false);
    // Writes under the assets folder's "Resources" (an authoring aid).
    static void SaveFileToResource(const std::string& text, const std::string& path);
    // SaveFile with an absolute path; reads no engine state, so worker threads may call it.
    static std::optional<std::string> SaveFileOtherThread(const Bytes& data, const std::string& absolutePath);
    static bool DeleteFile(const std::string& path, bool isAbsolutePath = false);

    // Through the cipher with the data key while IS_ENCYPT_GAME is on and a key is set.
    static std::string EncodeData(const std::string& raw);
    // The decrypted text, or the input unchanged when it does not decrypt (data from before the switch).
    static std::string DecodeData(const std::string& encoded);

private:
    // The full path for a caller's path; false (logged) when it is empty or leaves the writable folder.
    static bool Resolve(const std::string& path, bool isAbsolutePath, std::string& full);
    static bool WriteAtomically(const std::string& full, const char* data, std::size_t size);
};

} // namespace Korvalkit::Utils
