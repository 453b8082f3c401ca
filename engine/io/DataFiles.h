#pragma once
#include <string>

namespace engine {

// Files under the data folder, by relative name. A name that would leave the folder is refused
// (logged, returns false). Writes go to a temporary file first, so a crash never leaves half a file.
class DataFiles {
public:
    static bool Exists(const std::string& relative);
    static bool ReadText(const std::string& relative, std::string& out);
    static bool WriteText(const std::string& relative, const std::string& text);
    static bool Delete(const std::string& relative);
};

} // namespace engine
