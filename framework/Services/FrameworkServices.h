#pragma once
#include <any>
#include <functional>
#include <map>
#include <string>

#include "framework/Utils/Development.h"
#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::Services {

// Event logger that only writes to the log; it sends nothing anywhere.
class AnalyticService : public SingletonMono<AnalyticService> {
public:
    bool isShowDebugLog = true;
    bool isEnableAnalytics = true;

    void SetShowDebugLog(bool value) { isShowDebugLog = value; }
    bool ValidFirebaseAnalytics() const { return true; }
    void Log(const std::string&, LogType = LogType::Log) {}
    void LogEvent(const std::string&) {}
    void LogEvent(const std::string& name, const std::map<std::string, std::any>& parameters);
    static std::string Dictionary_ToLog(const std::map<std::string, std::any>* parameters);
    // Text form of a logged value: numbers, bools and texts; "null" for none.
    static std::string ValueText(const std::any& value);
};

struct CallbackFromFacebook {
    int result_code = 0;
};

// Social login that is never logged in.
class FacebookManager : public SingletonMono<FacebookManager> {
public:
    void Init() {}
    void FBLogin(std::function<void(CallbackFromFacebook)>) {}
    void GetFacebookAvatar(const std::string&, std::function<void(std::any)>) {}
    bool IsLogin() const { return false; }
};

} // namespace Korvalkit::Services
