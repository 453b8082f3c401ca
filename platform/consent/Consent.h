#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "platform/common/Hub.h"

namespace platform::consent {

enum class ConsentStatus { Unknown = 0, Required = 1, NotRequired = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, Required = 1, NotRequired = 2 };
enum class DebugGeography { Disabled, EEA, NotEEA };
const char* ToString(ConsentStatus s);
const char* ToString(PrivacyOptionsRequirementStatus s);

struct ConsentDebugSettings {
    DebugGeography Geography = DebugGeography::Disabled;
    std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> DebugSettings;
};

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};
using ErrorCallback = std::function<void(std::optional<FormError>)>;

// Local stand-in of the consent SDK. The answer and the device's judged region are kept in the
// data folder across runs, as the real SDK keeps them on the device.
class ConsentInformation : public engine::RuntimeService {
public:
    ConsentInformation();
    static ConsentInformation& Get();

    static void Update(const ConsentRequestParameters& request, ErrorCallback onUpdated);
    static ConsentStatus GetConsentStatus() { return Get().status_; }
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() { return Get().privacy_; }
    static bool CanRequestAds();
    static void Reset();

    // Inspection for tests and the developer panel.
    std::optional<ConsentRequestParameters> lastRequest;
    bool consented() const { return consented_; }
    static std::string StateFileName() { return "platform_consent.json"; }

private:
    friend class ConsentForm;
    void Load();
    void Save() const;
    ConsentStatus status_ = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    bool consented_ = false;
    bool updated_ = false; // an update replied in this run
};

class ConsentForm {
public:
    // Shows the form when consent is required (a popup with two choices); the callback runs once the
    // form is answered, or at once (on a later frame) when none is needed.
    static void LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed);
    static void ShowPrivacyOptionsForm(ErrorCallback onDismissed);

private:
    // Either form's answer: consent obtained, the choice kept across runs, the caller answered.
    static std::function<void(int)> RecordChoice(ErrorCallback onDismissed);
};

} // namespace platform::consent
