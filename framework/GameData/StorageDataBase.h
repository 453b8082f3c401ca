#pragma once
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonFwd.h"
#include "engine/storage/PlayerPrefs.h"

namespace Korvalkit::Utils {

// Base of records stored as one JSON text (members named after the fields) under a preference key.
// Derived records list their fields with RB_FIELDS_BASE(StorageDataBase, ...). The file that saves or
// loads a record includes engine/core/Json.h.
class StorageDataBase {
public:
    static inline std::string saveName = "StorageData";
    static inline const std::string kUnreadableSuffix = "_unreadable";

    template <class T>
    static std::string ToJSonString(const T& record) {
        return engine::json::ToJsonString(record);
    }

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
    // later, different unreadable text goes to name + "_unreadable_2", "_3", ... A record with members
    // of the wrong type is kept aside the same way, and loads with those members at their defaults.
    template <class T>
    static std::unique_ptr<T> LoadData(const std::string& name = saveName) {
        if (!engine::PlayerPrefs::HasKey(name)) return nullptr;
        std::string text = engine::PlayerPrefs::GetString(name, "");
        bool ok = false;
        engine::json::Mistyped mistyped;
        auto record = std::make_unique<T>(engine::json::FromJsonString<T>(text, &ok, "StorageData", &mistyped));
        if (ok && mistyped.empty()) return record;
        std::string backup = KeepAside(name, text);
        if (!ok) {
            engine::Debug::LogWarning("[StorageData] stored record \"" + name + "\" could not be read; kept as \"" +
                                      backup + "\"");
            return nullptr;
        }
        std::string fields;
        for (const auto& f : mistyped) fields += (fields.empty() ? "" : ", ") + f;
        engine::Debug::LogWarning("[StorageData] stored record \"" + name + "\" has fields of the wrong type (" +
                                  fields + "), read at their defaults; the original is kept as \"" + backup + "\"");
        return record;
    }

    // Copies `text` under name + "_unreadable" and flushes it; an earlier, different text there keeps
    // its key and this one takes the next free number. Returns the key used.
    static std::string KeepAside(const std::string& name, const std::string& text) {
        std::string backup = name + kUnreadableSuffix;
        for (int n = 2; engine::PlayerPrefs::HasKey(backup) && engine::PlayerPrefs::GetString(backup, "") != text; ++n)
            backup = name + kUnreadableSuffix + "_" + std::to_string(n);
        engine::PlayerPrefs::SetString(backup, text);
        engine::PlayerPrefs::Save();
        return backup;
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
