#pragma once
#include <functional>
#include <memory>
#include <string>

// What the web bridge asks of its host. The local host answers at once from the preference store.
class IWebHost {
public:
    virtual ~IWebHost() = default;
    // Asks for the stored data; the host answers with the string cache and the user-data text.
    virtual void RequestData(std::function<void(const std::string& stringCache)> onStringCache,
                             std::function<void(const std::string& userData)> onUserData) = 0;
    virtual void WriteUserData(const std::string& text) = 0;
    virtual void WriteStringCache(const std::string& text) = 0;
    virtual void ClearData() = 0;
    virtual void Log(const std::string& text) = 0;
    virtual std::string PlayerName() = 0;
};

class LocalWebHost : public IWebHost {
public:
    static constexpr const char* kStringCacheKey = "JSLibWriteStringCache";
    static constexpr const char* kUserDataKey = "JSLibWriteUserData";
    void RequestData(std::function<void(const std::string&)> onStringCache,
                     std::function<void(const std::string&)> onUserData) override;
    void WriteUserData(const std::string& text) override;
    void WriteStringCache(const std::string& text) override;
    void ClearData() override;
    void Log(const std::string& text) override;
    std::string PlayerName() override { return "Player"; }
};
