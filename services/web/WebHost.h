#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/webhost/WebHost.h"

// What the web bridge asks of its host. The local host answers at once from the preference store,
// through the platform's web-host stand-in.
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
    static constexpr const char* kStringCacheKey = platform::webhost::WebHost::kStringCacheKey;
    static constexpr const char* kUserDataKey = platform::webhost::WebHost::kUserDataKey;
    void RequestData(std::function<void(const std::string&)> onStringCache,
                     std::function<void(const std::string&)> onUserData) override;
    void WriteUserData(const std::string& text) override;
    void WriteStringCache(const std::string& text) override;
    void ClearData() override;
    void Log(const std::string& text) override;
    std::string PlayerName() override;
};
