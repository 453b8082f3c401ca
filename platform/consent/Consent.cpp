/*
 * Simulates a consent SDK: it decides whether consent is needed, shows the form and remembers the
 * answer between runs. ConsentInformation holds the state, loads it from the data folder when
 * built and writes it back after each successful update or choice. Callers are expected to run
 * Update first, then LoadAndShowConsentFormIfRequired, and to check CanRequestAds before asking
 * for ads. Calls go through Hub, which records them, picks their outcome and delivers the replies
 * later from the frame loop. ConsentForm opens the overlay, and the choice made there flows back
 * into the same shared state.
 */
#include "platform/consent/Consent.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace platform::consent {

namespace {
constexpr const char* kSdk = "consent";

// The shape of the state file. Both statuses are stored as the enums' numbers, so reordering
// either enum would change the meaning of files already written.
struct Stored {
    int status = 0;
    int privacy = 0;
    bool consented = false;
    RB_FIELDS(status, privacy, consented)
};

std::shared_ptr<ChoiceOverlay> MakeForm(std::function<void(int)> chosen) {
    auto form = std::make_shared<ChoiceOverlay>();
    form->title = "We value your privacy";
    form->message = "We and our partners use your data to show you personalised ads.";
    // The order matters: RecordChoice takes index 0 as consent and any other index as refusal.
    form->choices = {"Consent", "Do not consent"};
    form->onChosen = std::move(chosen);
    return form;
}
} // namespace

const char* ToString(ConsentStatus s) {
    switch (s) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Obtained: return "Obtained";
    }
    // Reached only by a value outside the enum, which a cast from a number can produce.
    return "Unknown";
}
const char* ToString(PrivacyOptionsRequirementStatus s) {
    switch (s) {
    case PrivacyOptionsRequirementStatus::Unknown: return "Unknown";
    case PrivacyOptionsRequirementStatus::Required: return "Required";
    case PrivacyOptionsRequirementStatus::NotRequired: return "NotRequired";
    }
    return "Unknown";
}

ConsentInformation::ConsentInformation() { Load(); }

ConsentInformation& ConsentInformation::Get() {
    // Requests the hub ahead of this service, so it already exists when the consent state is first
    // created.
    Hub::Get();
    return engine::Runtime::Current().Service<ConsentInformation>();
}

void ConsentInformation::Load() {
    fs::path path = engine::Paths::DataDir() / StateFileName();
    std::error_code ec;
    // With no file, as on a first run, the members keep their initial values and nothing is
    // logged.
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    bool ok = false;
    auto s = engine::json::FromJsonString<Stored>(ss.str(), &ok, "Consent");
    // The numbers are checked before the casts below, so a damaged file cannot yield a status with
    // no name. One bad value rejects the whole file, never just one field.
    if (!ok || s.status < 0 || s.status > 3 || s.privacy < 0 || s.privacy > 2) {
        engine::Debug::LogError("[Consent] stored consent state is unreadable; starting from Unknown");
        return;
    }
    status_ = static_cast<ConsentStatus>(s.status);
    privacy_ = static_cast<PrivacyOptionsRequirementStatus>(s.privacy);
    consented_ = s.consented;
}

void ConsentInformation::Save() const {
    fs::path path = engine::Paths::DataDir() / StateFileName();
    std::error_code ec;
    // An error here is not reported on its own; a folder that is still absent shows up as a failed
    // write below.
    fs::create_directories(path.parent_path(), ec);
    // Write beside and rename, so a crash never leaves half a file.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner block ends the stream's life, which flushes and closes the temporary file
        // before it is renamed. A failed write returns early and leaves the previous state file in
        // place.
        std::ofstream out(tmp, std::ios::trunc);
        out << engine::json::ToJsonString(Stored{static_cast<int>(status_), static_cast<int>(privacy_), consented_});
        if (!out) {
            engine::Debug::LogError("[Consent] could not write " + tmp.string());
            return;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) engine::Debug::LogError("[Consent] could not store consent state: " + ec.message());
}

// Settles the outcome and the region at the time of the call, but changes the consent status only
// when the answer arrives. A scripted throw leaves from Begin, before the request is remembered.
void ConsentInformation::Update(const ConsentRequestParameters& request, ErrorCallback onUpdated) {
    auto& hub = Hub::Get();
    auto& s = hub.settings.consent;
    // Builds the text for the call recorder, for example "underAge=false geography=EEA
    // testDevices=2"; the last two parts appear only with debug settings.
    std::string args = std::string("underAge=") + (request.TagForUnderAgeOfConsent ? "true" : "false");
    if (request.DebugSettings) {
        auto g = request.DebugSettings->Geography;
        args += std::string(" geography=") + (g == DebugGeography::EEA      ? "EEA"
                                              : g == DebugGeography::NotEEA ? "NotEEA"
                                                                            : "Disabled");
        args += " testDevices=" + std::to_string(request.DebugSettings->TestDeviceHashedIds.size());
    }
    Outcome o = hub.Begin(kSdk, "Update", args, s.replySeconds, 1.f, s.updateError);
    auto& self = Get();
    self.lastRequest = request;
    // The configured region applies unless debug geography names one; Disabled leaves it as it is.
    bool inEea = s.inEea;
    if (request.DebugSettings) {
        if (request.DebugSettings->Geography == DebugGeography::EEA) inEea = true;
        if (request.DebugSettings->Geography == DebugGeography::NotEEA) inEea = false;
    }
    bool underAge = request.TagForUnderAgeOfConsent;
    // The region and age flag are captured by value, so later changes to the settings or the
    // request do not affect an answer already under way.
    hub.Answer(o, "consent update", [o, inEea, underAge, onUpdated] {
        auto& info = Get();
        // A failed update leaves the status as it was, so consent stored by an earlier run still
        // counts.
        if (o.failed()) {
            if (onUpdated) onUpdated(FormError{1, "Consent information update failed: " + o.code});
            return;
        }
        info.updated_ = true;
        if (!inEea || underAge) {
            info.status_ = ConsentStatus::NotRequired;
            info.privacy_ = PrivacyOptionsRequirementStatus::NotRequired;
        } else {
            // A choice already made survives repeated updates, so the player is not asked again.
            // If an update outside the region has replaced Obtained with NotRequired, a later one
            // inside it does lead to Required.
            if (info.status_ != ConsentStatus::Obtained) info.status_ = ConsentStatus::Required;
            info.privacy_ = PrivacyOptionsRequirementStatus::Required;
        }
        info.Save();
        if (onUpdated) onUpdated(std::nullopt);
    });
}

bool ConsentInformation::CanRequestAds() {
    auto s = Get().status_;
    // Obtained means that the form was answered, not that consent was given, so a refusal also
    // permits requests. The status may come from the stored file, before any update in this run.
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

void ConsentInformation::Reset() {
    auto& self = Get();
    Hub::Get().Record(kSdk, "Reset");
    self.status_ = ConsentStatus::Unknown;
    self.privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    self.consented_ = false;
    self.updated_ = false;
    std::error_code ec;
    // Removing the file keeps the old state from returning at the next start. The error code
    // overload means a file that cannot be removed does not throw.
    fs::remove(engine::Paths::DataDir() / StateFileName(), ec);
}

// Builds the handler that both forms use, so the first answer and a later change of mind are
// stored in the same way.
std::function<void(int)> ConsentForm::RecordChoice(ErrorCallback onDismissed) {
    return [onDismissed](int choice) {
        auto& i = ConsentInformation::Get();
        i.status_ = ConsentStatus::Obtained;
        i.consented_ = choice == 0;
        i.Save();
        // Even with zero delay the hub waits for a later frame, so the caller hears of the
        // dismissal after the overlay has finished handling the choice, with the state already
        // saved.
        Hub::Get().Schedule(0, [onDismissed] {
            if (onDismissed) onDismissed(std::nullopt);
        });
    };
}

void ConsentForm::LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) {
    auto& hub = Hub::Get();
    Outcome o = hub.Begin(kSdk, "LoadAndShowConsentFormIfRequired", "", hub.settings.consent.formSeconds);
    auto& info = ConsentInformation::Get();
    // Wraps the caller's callback and a fixed result into a function the hub can run later; an
    // empty callback is allowed.
    auto reply = [onDismissed](std::optional<FormError> err) {
        return [onDismissed, err] {
            if (onDismissed) onDismissed(err);
        };
    };
    // The order of the checks decides the reply: a load failure comes first, then a missing
    // update, and then the case where no form is needed, which reports success without showing
    // anything.
    if (o.failed()) return hub.Answer(o, "consent form", reply(FormError{2, "Form failed to load: " + o.code}));
    if (info.status_ == ConsentStatus::Unknown)
        return hub.Answer(o, "consent form", reply(FormError{3, "Consent information has not been updated."}));
    if (info.status_ != ConsentStatus::Required) return hub.Answer(o, "consent form", reply(std::nullopt));
    // Opening the form bypasses Answer, which would otherwise park a call that never replies, so
    // that outcome needs its own check here.
    if (o.kind == Outcome::Kind::Never) return void(hub.Park("consent form"));
    hub.Open(MakeForm(RecordChoice(onDismissed)));
}

void ConsentForm::ShowPrivacyOptionsForm(ErrorCallback onDismissed) {
    auto& hub = Hub::Get();
    Outcome o = hub.Begin(kSdk, "ShowPrivacyOptionsForm", "", hub.settings.consent.formSeconds);
    auto& info = ConsentInformation::Get();
    // This depends on the privacy requirement and not on the consent status, so the form can be
    // opened again after a choice was made. A load failure takes precedence in the message.
    if (o.failed() || info.privacy_ != PrivacyOptionsRequirementStatus::Required) {
        FormError err{4, o.failed() ? "Form failed to load: " + o.code : "Privacy options form is not required."};
        return hub.Answer(o, "privacy form", [onDismissed, err] {
            if (onDismissed) onDismissed(err);
        });
    }
    if (o.kind == Outcome::Kind::Never) return void(hub.Park("privacy form"));
    hub.Open(MakeForm(RecordChoice(onDismissed)));
}

} // namespace platform::consent
