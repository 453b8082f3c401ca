#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Key-value preference store (integers, floats, texts) in `prefs.db` (SQLite) in the data folder.
// Setters change memory; Save writes every change in one transaction, so a crash leaves each key
// with its old or its new value. The engine also saves on pause and on quit.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Empties the store on disk at once; until Close, later changes stay in memory and are never
    // written (the quit saves must not bring a cleared record back). False when the file was not cleared.
    static bool DeleteAllAndSeal();
    // Writes pending changes; false (with a log line) when the store could not be written.
    static bool Save();

    // Read-modify-write of one key against the file itself, in one write transaction (waiting out
    // the busy timeout), so two games on one data folder never both act on the old value. `update`
    // gets the stored value (nullopt when absent or of another kind) and returns the one to keep,
    // which is committed at once and returned. A store that cannot be written keeps it in memory.
    static std::string UpdateString(const std::string& key,
                                    const std::function<std::string(const std::optional<std::string>&)>& update);
    static int UpdateInt(const std::string& key, const std::function<int(std::optional<int>)>& update);

    // Closes the store (pending changes are written first); the next call reopens it from the
    // current data folder. Tests use it to switch folders and to simulate a restart.
    static void Close();
    static std::filesystem::path StorePath();
};

} // namespace engine
