#pragma once
#include <string>

// Where the web build keeps its preferences: the host bridge, which lives above the framework.
// The bridge installs itself when it wakes and removes itself when it is destroyed; while none is
// installed the web branch of the preference facade reads defaults and drops writes.
class IWebPrefsStore {
public:
    virtual ~IWebPrefsStore() = default;
    virtual int GetPlayerPrefInt(const std::string& key, int defaultValue) const = 0;
    virtual void SetPlayerPrefInt(const std::string& key, int value) = 0;
    virtual float GetPlayerPrefFloat(const std::string& key, float defaultValue) const = 0;
    virtual void SetPlayerPrefFloat(const std::string& key, float value) = 0;
    virtual std::string GetPlayerPrefString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual void SetPlayerPrefString(const std::string& key, const std::string& value) = 0;
    virtual bool HasPlayerPrefKey(const std::string& key) const = 0;
    virtual void DeletePlayerPrefKey(const std::string& key) = 0;
    virtual void ClearAllData() = 0;
    virtual void SavePlayerPref() = 0;

    // The installed store, or null.
    static IWebPrefsStore* Installed() { return installed_; }
    static void Install(IWebPrefsStore* store) { installed_ = store; }
    // Removes `store` only if it is the installed one, so a late second bridge cannot unhook the first.
    static void Remove(IWebPrefsStore* store) {
        if (installed_ == store) installed_ = nullptr;
    }

private:
    static inline IWebPrefsStore* installed_ = nullptr;
};
