#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Where the game keeps its files. The data folder is $REEFBITE_DATA_DIR, else $XDG_DATA_HOME/reefbite,
// else ~/.local/share/reefbite; `--data-dir` sets it through SetDataDir before anything is opened.
class Paths {
public:
    static std::filesystem::path DataDir();
    static void SetDataDir(const std::filesystem::path& dir);
    // Authored content shipped with the game (the `assets/` folder, or $REEFBITE_ASSETS_DIR).
    static std::filesystem::path AssetsDir();
    static void SetAssetsDir(const std::filesystem::path& dir);
    // Resolves a relative name inside the data folder; false when it would leave it.
    static bool ResolveInDataDir(const std::string& relative, std::filesystem::path& out);
};

} // namespace engine
