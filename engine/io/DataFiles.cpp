/*
 * Reads, writes, checks and deletes files by name relative to the data folder. Every call first
 * turns the name into a path through Resolve, and a refused name ends it with false before the
 * file is opened or changed.
 */
#include "engine/io/DataFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
bool Resolve(const std::string& relative, fs::path& out) {
    if (relative.empty() || !Paths::ResolveInDataDir(relative, out)) {
        Debug::LogError("DataFiles: refused path '" + relative + "' (outside the data folder)");
        return false;
    }
    return true;
}
} // namespace

bool DataFiles::Exists(const std::string& relative) {
    fs::path p;
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception.
    return Resolve(relative, p) && fs::is_regular_file(p, ec);
}

bool DataFiles::ReadText(const std::string& relative, std::string& out) {
    fs::path p;
    if (!Resolve(relative, p)) return false;
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool DataFiles::WriteText(const std::string& relative, const std::string& text) {
    fs::path p;
    if (!Resolve(relative, p)) return false;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    // The temporary file sits beside the target, so the rename stays within one folder.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            Debug::LogError("DataFiles: cannot write " + p.string());
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The inner scope has closed the stream by now, so the whole text is handed over before the
    // old file is replaced.
    fs::rename(tmp, p, ec);
    if (ec) {
        Debug::LogError("DataFiles: cannot replace " + p.string() + ": " + ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool DataFiles::Delete(const std::string& relative) {
    fs::path p;
    std::error_code ec;
    // A file that was not there gives false too.
    return Resolve(relative, p) && fs::remove(p, ec);
}

} // namespace engine
