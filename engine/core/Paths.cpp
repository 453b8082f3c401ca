/*
 * Finds the data and asset folders and confines relative names to the data folder. Each folder is
 * worked out from the environment on first use and cached until a setter replaces it. One mutex
 * guards both cached paths.
 */
#include "engine/core/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <system_error>

#include "engine/core/Debug.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::mutex gMutex;
fs::path gDataDir;
fs::path gAssetsDir;

fs::path DefaultDataDir() {
    // A variable that is set but empty counts as unset throughout this lookup.
    if (const char* d = std::getenv("REEFBITE_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "reefbite";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "reefbite";
}
} // namespace

fs::path Paths::DataDir() {
    std::lock_guard lock(gMutex);
    if (gDataDir.empty()) gDataDir = DefaultDataDir();
    std::error_code ec;
    fs::create_directories(gDataDir, ec);
    // Failure is only logged and the path is still returned, so callers must handle their own open
    // errors.
    if (ec) Debug::LogWarning("[Paths] cannot create data folder " + gDataDir.string() + ": " + ec.message());
    return gDataDir;
}

void Paths::SetDataDir(const fs::path& dir) {
    std::lock_guard lock(gMutex);
    // An empty path clears the cache, and the next DataDir call looks at the environment again.
    gDataDir = dir;
}

fs::path Paths::AssetsDir() {
    std::lock_guard lock(gMutex);
    if (gAssetsDir.empty()) {
        const char* a = std::getenv("REEFBITE_ASSETS_DIR");
#ifdef REEFBITE_ASSETS_DIR
        gAssetsDir = (a && *a) ? fs::path(a) : fs::path(REEFBITE_ASSETS_DIR);
#else
        gAssetsDir = (a && *a) ? fs::path(a) : fs::path("assets");
#endif
    }
    return gAssetsDir;
}

void Paths::SetAssetsDir(const fs::path& dir) {
    std::lock_guard lock(gMutex);
    gAssetsDir = dir;
}

bool Paths::ResolveInDataDir(const std::string& relative, fs::path& out) {
    std::error_code ec;
    // DataDir takes gMutex itself, so this method must not hold it.
    fs::path base = fs::weakly_canonical(DataDir(), ec);
    if (ec) return false;
    fs::path rel(relative);
    if (rel.is_absolute()) return false;
    fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec) return false;
    // Compares whole path components after resolving ".." and symlinks, so "/d/reefbite2" doesn't
    // pass as being inside "/d/reefbite".
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end()) return false;
    // The folder itself is no file: writing "." would put its temporary file beside the folder.
    if (f == full.end() || (std::next(f) == full.end() && f->empty())) return false;
    out = full;
    return true;
}

} // namespace engine
