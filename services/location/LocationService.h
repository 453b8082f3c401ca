#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/device/Device.h"
#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::Services {

class ISystemLanguageExtensions {
public:
    static std::string ToCountryCode(engine::SystemLanguage language);
};

// The player's two-letter country code: IP geolocation once per run, else the system language's code.
class LocationService : public SingletonMono<LocationService> {
public:
    struct Location {
        std::string status;
        std::string country;
        std::string countryCode;
        bool IsSuccess() const { return !status.empty() && status == "success"; }
        RB_FIELDS(status, country, countryCode)
    };

    static inline const std::string COUNTRY_CODE_JAPAN = "JP";
    static inline const std::string COUNTRY_CODE_CHINA = "CN";
    static inline const std::string COUNTRY_CODE_VN = "VN";
    static inline const std::string COUNTRY_CODE_ERROR = "error";
    static const std::map<engine::SystemLanguage, std::string>& COUTRY_CODES();

    // The public service answers plain HTTP only on its free tier.
    static inline const std::string kDefaultServerURL = "http://ip-api.com/json";
    static constexpr float kRequestTimeout = 10.f;
    // REEFBITE_GEO_URL, else "geolocationUrl" of assets/configs/services.json, else the default.
    static std::string ConfiguredServerURL();

    std::string serverURL = ConfiguredServerURL();
    std::string serverWebURL = serverURL;
    std::string functionName;
    bool isInit = false;
    float requestTimeout = kRequestTimeout;

    void Start() override;

    void RefeshLocation();
    std::string GetCountryCode();
    void GetLocation(std::function<void(const std::string&)> callback);

    // A code is taken only when it is exactly two ASCII letters.
    static bool IsCountryCode(const std::string& code);

    const std::string& countryCode() const { return countryCode_; }
    const std::string& languageCountryCode() const { return languageCountryCode_; }

private:
    void Request(std::function<void(std::optional<Location>)> callback);

    std::string countryCode_;
    std::string languageCountryCode_;
};

} // namespace Korvalkit::Services
