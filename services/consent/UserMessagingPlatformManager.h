#pragma once
#include <functional>
#include <optional>
#include <string>

#include "data/config/RemoteConfig.h"
#include "engine/core/GameObject.h"
#include "framework/Utils/SingletonMono.h"
#include "platform/consent/Consent.h"

namespace Korvalkit::Services {

// The ad-consent flow: update the consent information within a bounded wait, show the form when one
// is required, and answer whether ads may be requested. Every path answers, so start-up never hangs.
class UserMessagingPlatformManager : public engine::Component {
public:
    static constexpr float kWaitSeconds = 10.f;

    static inline engine::Ref<UserMessagingPlatformManager> instance;
    static inline bool isInited = false;
    static inline float timeoutInit = 0.f;
    bool isConsentInfoUpdatedSuccess = false;

    // The developer's hashed test device for the debug geography.
    static inline std::string DebugTestDeviceId = "00000000000000000000000000000000";

    // The remote switch enableConsentForm of the run: the flow runs at start-up only when it is on.
    static bool IsEnable() { return RemoteConfig::Current().enableConsentForm; }
    static bool IsDebug();
    static bool IsInited() { return isInited; }

    static void Init();
    static void Show(std::function<void(bool)> callback);
    static void ShowPrivacyOptionsForm();
    static void ResetConsentInformation();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnConsentInfoUpdated(std::optional<platform::consent::FormError> error);
    void FinishShow();

    // The pending Show answer; the form or the wait ends it, whichever comes first.
    std::function<void(bool)> showCallback_;
    float showTimeout_ = 0.f;
    int showToken_ = 0;
};

// Tracking consent; nothing to ask for on this platform.
class ATTService : public SingletonMono<ATTService> {
public:
    void Init() {}
    bool WantsUpdates() const override { return false; }
};

} // namespace Korvalkit::Services
