/*
 * Turns caller paths into full paths, moves bytes and text between memory and disk, and passes
 * game data through a text cipher. Loads, listings, deletes and the general saves go through
 * Resolve first, which settles the full path or refuses it. SaveFileToResource and
 * SaveFileOtherThread check their paths themselves. The saves meet again in WriteAtomically.
 * EncodeData and DecodeData touch no file, so a caller encodes before saving and decodes after
 * loading.
 */
#include "framework/Utils/FileUtilities.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "framework/Utils/Encryption.h"

namespace fs = std::filesystem;

namespace Korvalkit::Utils {
namespace {
constexpr const char* kTag = "[FileUtilities] ";

void LogFailure(const std::string& what, const std::string& path, const std::string& reason) {
    engine::Debug::LogError(kTag + what + " " + path + ": " + reason);
}

// A bare file name has no parent and passes at once. The error code of the is_directory test is
// not consulted: a failed test just leads on to create_directories, which sets the code afresh.
bool EnsureParent(const fs::path& file) {
    std::error_code ec;
    fs::path parent = file.parent_path();
    if (parent.empty() || fs::is_directory(parent, ec)) return true;
    fs::create_directories(parent, ec);
    if (ec) LogFailure("cannot create the folder", parent.string(), ec.message());
    return !ec;
}

// True when `inner` lies strictly inside `outer` (both canonical).
bool Inside(const fs::path& inner, const fs::path& outer) {
    // Compares whole path elements, so /a/Res2 does not count as inside /a/Res. The outer path
    // must be used up with something left over in the inner one. A trailing slash yields one empty
    // last element, so /a/Res/ against /a/Res is still the folder itself and gives false.
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end() && i != inner.end() && !(std::next(i) == inner.end() && i->empty());
}
} // namespace

std::string FileUtilities::ENCYPT_GAME_KEY() {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    // The variable is read again on each call.
    const char* key = std::getenv("REEFBITE_GAME_DATA_KEY");
    return key ? key : "";
}

std::string FileUtilities::GetWritableFolder() { return engine::Paths::DataDir().string(); }

std::string FileUtilities::GetWritablePath(const std::string& relativePath) {
    return GetWritableFolder() + "/" + relativePath;
}

// The flag alone does not make a path absolute: a relative path passed with isAbsolutePath set
// still falls through to the writable folder check. `full` is written only on success, and an
// empty path fails without a log line.
bool FileUtilities::Resolve(const std::string& path, bool isAbsolutePath, std::string& full) {
    if (path.empty()) return false;
    if (isAbsolutePath && fs::path(path).is_absolute()) {
        full = path;
        return true;
    }
    fs::path resolved;
    if (!engine::Paths::ResolveInDataDir(path, resolved)) {
        engine::Debug::LogError(kTag + std::string("refused a path outside the writable folder: ") + path);
        return false;
    }
    full = resolved.string();
    return true;
}

// The temporary file sits beside the target, so the rename stays within one folder. The atomic
// counter gives each write in this process its own name, such as save.dat.tmp0 then save.dat.tmp1,
// so two threads saving the same target do not write into one temporary file.
bool FileUtilities::WriteAtomically(const std::string& full, const char* data, std::size_t size) {
    static std::atomic<unsigned> sequence{0};
    if (!EnsureParent(full)) return false;
    std::string temp = full + ".tmp" + std::to_string(sequence++);
    {
        // The inner block closes the stream before the rename, which Windows can refuse while a
        // file is open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(data, static_cast<std::streamsize>(size));
        // Buffered bytes may fail only when they reach the disk, so the flush must come before the
        // stream state is tested.
        out.flush();
        if (!out) {
            LogFailure("cannot write", full, "write failed");
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, full, ec);
    if (ec) {
        LogFailure("cannot write", full, ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void FileUtilities::CreateDirectory(const std::string& folder, bool replace) {
    std::string full;
    // Resolving relative to the writable folder refuses the folder itself and anything outside it.
    if (!Resolve(folder, false, full)) return;
    std::error_code ec;
    if (fs::exists(full, ec)) {
        if (!replace) return;
        // remove_all takes the folder itself as well as its contents, so create_directories below
        // has to bring it back.
        fs::remove_all(full, ec);
        if (ec) {
            LogFailure("cannot empty", full, ec.message());
            return;
        }
    }
    fs::create_directories(full, ec);
    if (ec) LogFailure("cannot create the folder", full, ec.message());
}

// A path that names no regular file gives none without a log line, while a file that exists but
// cannot be read is logged. An empty file gives an empty vector, not none.
std::optional<FileUtilities::Bytes> FileUtilities::LoadFile(const std::string& path, bool isAbsolutePath) {
    std::string full;
    std::error_code ec;
    if (!Resolve(path, isAbsolutePath, full) || !fs::is_regular_file(full, ec)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    auto size = fs::file_size(full, ec);
    Bytes data(ec ? 0 : static_cast<std::size_t>(size));
    if (!ec && in) in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A file that shrank after its size was taken ends the read early and sets the fail bit, so a
    // partly filled buffer is not returned.
    if (ec || !in) {
        LogFailure("cannot read", full, "read failed");
        return std::nullopt;
    }
    return data;
}

// Splits at '\n' and drops one '\r' before it. The bytes "a\r\n\nb" give "a", "" and "b". A final
// newline adds no empty last line, and an empty file gives an empty list.
std::optional<std::vector<std::string>> FileUtilities::LoadTextFile(const std::string& path, bool isAbsolutePath) {
    auto data = LoadFile(path, isAbsolutePath);
    if (!data) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : *data) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is gathered.
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::optional<std::vector<std::string>> FileUtilities::GetFiles(const std::string& directory, bool isAbsolutePath) {
    std::string full;
    std::error_code ec;
    if (!Resolve(directory, isAbsolutePath, full) || !fs::is_directory(full, ec)) return std::nullopt;
    std::vector<std::string> files;
    // Looks at this folder only, not its subfolders, and the order of entries is unspecified, so a
    // caller that needs an order must sort.
    for (const auto& entry : fs::directory_iterator(full, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
    if (ec) {
        LogFailure("cannot list", full, ec.message());
        return std::nullopt;
    }
    return files;
}

bool FileUtilities::IsFileExist(const std::string& path, bool isAbsolutePath) {
    std::string full;
    if (!Resolve(path, isAbsolutePath, full)) return false;
    // The result is ignored: if the folder cannot be made, that is logged and the exists test
    // still gives the answer.
    EnsureParent(full);
    std::error_code ec;
    return fs::exists(full, ec);
}

std::optional<std::string> FileUtilities::SaveFile(const Bytes& data, const std::string& path, bool isAbsolutePath) {
    std::string full;
    if (!Resolve(path, isAbsolutePath, full)) return std::nullopt;
    if (!WriteAtomically(full, reinterpret_cast<const char*>(data.data()), data.size())) return std::nullopt;
    return full;
}

std::optional<std::string> FileUtilities::SaveTextFile(const std::string& text, const std::string& path,
                                                       bool isAbsolutePath, bool isSaveResource) {
    if (path.empty()) return std::nullopt;
    // The resource copy is an extra: its outcome does not affect the returned value, and it is
    // attempted even if the main path is then refused.
    if (isSaveResource) SaveFileToResource(text, path);
    std::string full;
    if (!Resolve(path, isAbsolutePath, full)) return std::nullopt;
    if (!WriteAtomically(full, text.data(), text.size())) return std::nullopt;
    return full;
}

void FileUtilities::SaveFileToResource(const std::string& text, const std::string& path) {
    std::error_code ec;
    fs::path base = fs::weakly_canonical(engine::Paths::AssetsDir() / "Resources", ec);
    // Canonical form resolves ".." and links before the Inside test, so "x/../../y" is judged by
    // where it really leads. Joining an absolute path would replace the base, hence the separate
    // is_absolute test.
    fs::path full = fs::weakly_canonical(base / path, ec);
    if (ec || fs::path(path).is_absolute() || !Inside(full, base)) {
        engine::Debug::LogError(kTag + std::string("refused a resource path: ") + path);
        return;
    }
    WriteAtomically(full.string(), text.data(), text.size());
}

// Skips Resolve, and with it the data folder lookup, so the path must already be absolute.
std::optional<std::string> FileUtilities::SaveFileOtherThread(const Bytes& data, const std::string& absolutePath) {
    if (absolutePath.empty()) return std::nullopt;
    if (!fs::path(absolutePath).is_absolute()) {
        engine::Debug::LogError(kTag + std::string("SaveFileOtherThread needs an absolute path: ") + absolutePath);
        return std::nullopt;
    }
    if (!WriteAtomically(absolutePath, reinterpret_cast<const char*>(data.data()), data.size())) return std::nullopt;
    return absolutePath;
}

bool FileUtilities::DeleteFile(const std::string& path, bool isAbsolutePath) {
    std::string full;
    std::error_code ec;
    if (!Resolve(path, isAbsolutePath, full) || !fs::is_regular_file(full, ec)) return false;
    if (!fs::remove(full, ec)) {
        // remove can return false with no error code when the file vanished after the check above,
        // hence the fixed text.
        LogFailure("cannot delete", full, ec ? ec.message() : "not removed");
        return false;
    }
    return true;
}

namespace {
// The missing key is reported once per run, not on every save.
std::string KeyOrWarnOnce() {
    std::string key = FileUtilities::ENCYPT_GAME_KEY();
    static std::atomic<bool> warned{false};
    // exchange returns the old value, so of several threads arriving together only the first logs.
    if (key.empty() && !warned.exchange(true))
        engine::Debug::LogWarning(std::string(kTag) +
                                  "REEFBITE_GAME_DATA_KEY is not set; game data is kept as plain text");
    return key;
}
} // namespace

std::string FileUtilities::EncodeData(const std::string& raw) {
    if (!IS_ENCYPT_GAME) return raw;
    std::string key = KeyOrWarnOnce();
    return key.empty() ? raw : Encryption::Encrypt(raw, key);
}

std::string FileUtilities::DecodeData(const std::string& encoded) {
    if (!IS_ENCYPT_GAME) return encoded;
    std::string key = KeyOrWarnOnce();
    if (key.empty()) return encoded;
    bool ok = false;
    // The callback is needed because "" is both the failure result and a valid plain text; only
    // `ok` tells them apart.
    std::string plain = Encryption::Decrypt(encoded, key, [&](bool r) { ok = r; });
    return ok ? plain : encoded;
}

} // namespace Korvalkit::Utils
