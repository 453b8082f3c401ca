#pragma once
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Json.h"
#include "engine/storage/PlayerPrefs.h"

namespace Korvalkit::Utils {

// Base of records stored as one JSON text (members named after the fields) under a preference key.
// Derived records list their fields with RB_FIELDS_BASE(StorageDataBase, ...).
class StorageDataBase {
public:
    static inline std::string saveName = "StorageData";
    static inline const std::string kUnreadableSuffix = "_unreadable";

    template <class T>
    static std::string ToJSonString(const T& record) { return engine::json::ToJsonString(record); }

    template <class T>
    static T FromJSonString(const std::string& text, bool* ok = nullptr) {
        return engine::json::FromJsonString<T>(text, ok, "StorageData");
    }

    // Into the engine's store without flushing it to disk.
    template <class T>
    static void SaveData(const T& record, const std::string& name = saveName) {
        engine::PlayerPrefs::SetString(name, ToJSonString(record));
    }

    // The stored record, or null when the key is missing. A text that does not read as a record is
    // first kept under name + "_unreadable" (and flushed), so whatever replaces it loses nothing; a
    // later, different unreadable text goes to name + "_unreadable_2", "_3", ...
    template <class T>
    static std::unique_ptr<T> LoadData(const std::string& name = saveName) {
        if (!engine::PlayerPrefs::HasKey(name)) return nullptr;
        std::string text = engine::PlayerPrefs::GetString(name, "");
        bool ok = false;
        auto record = std::make_unique<T>(FromJSonString<T>(text, &ok));
        if (ok) return record;
        // An earlier, different unreadable text keeps its key; this one takes the next free number.
        std::string backup = name + kUnreadableSuffix;
        for (int n = 2; engine::PlayerPrefs::HasKey(backup) && engine::PlayerPrefs::GetString(backup, "") != text; ++n)
            backup = name + kUnreadableSuffix + "_" + std::to_string(n);
        engine::PlayerPrefs::SetString(backup, text);
        engine::PlayerPrefs::Save();
        engine::Debug::LogWarning("[StorageData] stored record \"" + name + "\" could not be read; kept as \"" +
                                  backup + "\"");
        return nullptr;
    }

    RB_NO_FIELDS()
};

} // namespace Korvalkit::Utils

namespace Korvalkit::GameData {

class UserDataBase : public Korvalkit::Utils::StorageDataBase {
public:
    static inline engine::Event<std::string> OnDataChanged;
    RB_NO_FIELDS()
};

} // namespace Korvalkit::GameData
