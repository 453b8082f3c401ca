/*
 * Drives the ad-consent flow through the one component registered in Awake. Init requests a
 * consent update and starts a countdown that Update runs down; the answer or the end of the
 * countdown sets isInited, whichever comes first. Show opens the form after a successful update
 * and holds a single pending callback, which is answered on dismissal, timeout or a newer Show.
 * The answer is what ConsentInformation reports at that moment, not the result of the form itself.
 */
#include "services/consent/UserMessagingPlatformManager.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"

namespace Korvalkit::Services {

using namespace platform::consent;

namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
} // namespace

bool UserMessagingPlatformManager::IsDebug() { return engine::PlayerPrefs::GetInt("consent_debug_settings", 0) > 0; }

void UserMessagingPlatformManager::Awake() {
    instance.Reset(this);
    engine::DontDestroyOnLoad(gameObject());
}

void UserMessagingPlatformManager::OnDestroy() {
    // A newer component may have registered itself since, and its registration must survive the
    // end of this one.
    if (instance.get() == this) instance.Reset();
    // A pending answer is never dropped.
    if (showCallback_) {
        // A moved-from std::function has an unspecified state, so the member is cleared
        // explicitly. The callback runs only while a runtime exists, so it is not called once the
        // engine is gone.
        auto cb = std::move(showCallback_);
        showCallback_ = nullptr;
        if (engine::Runtime::HasCurrent()) cb(ConsentInformation::CanRequestAds());
    }
}

void UserMessagingPlatformManager::Update() {
    float dt = engine::Time::deltaTime();
    // A value above zero means that the wait is running. Its end sets isInited but not
    // isConsentInfoUpdatedSuccess, so Show then answers without a form; a late update can still
    // turn the form on.
    if (timeoutInit > 0.f) {
        timeoutInit -= dt;
        if (timeoutInit <= 0.f) {
            timeoutInit = 0.f;
            isInited = true;
        }
    }
    if (showCallback_) {
        showTimeout_ -= dt;
        if (showTimeout_ <= 0.f) {
            engine::Debug::LogWarning("[UserMessagingPlatformManager] consent form gave no answer in time");
            FinishShow();
        }
    }
}

void UserMessagingPlatformManager::Init() {
    UserMessagingPlatformManager* self = instance.get();
    if (!self) {
        // Without the component nobody counts the wait, so start-up is let through at once.
        engine::Debug::LogWarning("[UserMessagingPlatformManager] Init without a component");
        isInited = true;
        return;
    }
    timeoutInit = kWaitSeconds;
    // Until the new update succeeds, Show answers directly and opens no form.
    self->isConsentInfoUpdatedSuccess = false;
    ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = false;
    bool debug = IsDebug();
    if (debug) request.DebugSettings = ConsentDebugSettings{DebugGeography::EEA, {DebugTestDeviceId}};
    engine::Debug::Log(
        "[UserMessagingPlatformManager] Init CanRequestAds: " + std::string(Bool(ConsentInformation::CanRequestAds())) +
        ", ConsentStatus: " + ToString(ConsentInformation::GetConsentStatus()) + ", PrivacyOptionsRequirementStatus: " +
        ToString(ConsentInformation::GetPrivacyOptionsRequirementStatus()) + " IsDebug: " + Bool(debug));
    engine::Ref<UserMessagingPlatformManager> ref(self);
    try {
        ConsentInformation::Update(request, [ref](std::optional<FormError> error) {
            // An exception takes the same path as a reported error, so the start-up wait ends at
            // once instead of running out.
            if (ref) ref->OnConsentInfoUpdated(error);
        });
    } catch (const std::exception& e) { self->OnConsentInfoUpdated(FormError{-1, e.what()}); }
}

void UserMessagingPlatformManager::OnConsentInfoUpdated(std::optional<FormError> error) {
    // Set on errors too, because it tells that the wait is over, not that consent is known.
    isInited = true;
    timeoutInit = 0.f;
    if (error) {
        engine::Debug::Log("[UserMessagingPlatformManager] OnConsentInfoUpdated error: " + error->Message);
        return;
    }
    isConsentInfoUpdatedSuccess = true;
}

void UserMessagingPlatformManager::FinishShow() {
    if (!showCallback_) return;
    // The member is cleared and the token raised before the call, because the callback may call
    // Show again and store a new one that must not be wiped afterwards.
    auto cb = std::move(showCallback_);
    showCallback_ = nullptr;
    ++showToken_;
    cb(ConsentInformation::CanRequestAds());
}

void UserMessagingPlatformManager::Show(std::function<void(bool)> callback) {
    // Calling an empty std::function throws, and FinishShow takes an empty callback to mean that
    // nothing is pending.
    if (!callback) callback = [](bool) {};
    UserMessagingPlatformManager* self = instance.get();
    if (!self) {
        engine::Debug::LogWarning("[UserMessagingPlatformManager] Show without a component");
        callback(ConsentInformation::CanRequestAds());
        return;
    }
    if (!self->isConsentInfoUpdatedSuccess) {
        callback(ConsentInformation::CanRequestAds());
        return;
    }
    // A Show over an unanswered one answers the older first.
    self->FinishShow();
    self->showCallback_ = std::move(callback);
    self->showTimeout_ = kWaitSeconds;
    // Read after FinishShow, which may just have raised it.
    int token = self->showToken_;
    engine::Ref<UserMessagingPlatformManager> ref(self);
    auto onDismissed = [ref, token](std::optional<FormError> error) {
        if (error)
            engine::Debug::Log("[UserMessagingPlatformManager] LoadAndShowConsentFormIfRequired error: " +
                               error->Message);
        // Ignores the dismissal of a form whose Show was already answered. If Show took token 3
        // and the wait ran out, the token is now 4, so the late dismissal cannot answer a newer
        // Show.
        if (ref && ref->showToken_ == token) ref->FinishShow();
    };
    try {
        ConsentForm::LoadAndShowConsentFormIfRequired(onDismissed);
    } catch (const std::exception& e) { onDismissed(FormError{-1, e.what()}); }
}

void UserMessagingPlatformManager::ShowPrivacyOptionsForm() {
    // No callback waits for this form, so its outcome is just logged, and an exception is logged
    // in the same way.
    auto onDismissed = [](std::optional<FormError> error) {
        if (error)
            engine::Debug::Log("[UserMessagingPlatformManager] Error showing privacy options form with error: " +
                               error->Message);
        engine::Debug::Log("[UserMessagingPlatformManager] PrivacyOptionsRequirementStatus: " +
                           std::string(ToString(ConsentInformation::GetPrivacyOptionsRequirementStatus())));
    };
    try {
        ConsentForm::ShowPrivacyOptionsForm(onDismissed);
    } catch (const std::exception& e) { onDismissed(FormError{-1, e.what()}); }
}

void UserMessagingPlatformManager::ResetConsentInformation() { ConsentInformation::Reset(); }

} // namespace Korvalkit::Services
