/*
 * Works out a two-letter country code by asking a web service about the caller's address, with a
 * table keyed by system language as the fallback. Start runs RefeshLocation, which stores the
 * language code first and then sends the request, so GetCountryCode has an answer while the reply
 * is pending. Both RefeshLocation and GetLocation go through Request, which turns a transport or
 * parse failure into an empty optional; the two callers then apply the same status and code checks
 * themselves.
 */
#include "services/location/LocationService.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"
#include "engine/net/WebRequest.h"

namespace Korvalkit::Services {

using engine::SystemLanguage;

// The map is a function-local static, so it is built on the first call and does not depend on the
// initialisation order of other globals. Several languages share a code, for example English and
// Unknown both give US, so the table cannot be read backwards from code to language.
const std::map<SystemLanguage, std::string>& LocationService::COUTRY_CODES() {
    static const std::map<SystemLanguage, std::string> codes = {
        {SystemLanguage::Afrikaans, "ZA"},
        {SystemLanguage::Arabic, "SA"},
        {SystemLanguage::Basque, "US"},
        {SystemLanguage::Belarusian, "BY"},
        {SystemLanguage::Bulgarian, "BJ"},
        {SystemLanguage::Catalan, "ES"},
        {SystemLanguage::Chinese, "CN"},
        {SystemLanguage::Czech, "HK"},
        {SystemLanguage::Danish, "DK"},
        {SystemLanguage::Dutch, "BE"},
        {SystemLanguage::English, "US"},
        {SystemLanguage::Estonian, "EE"},
        {SystemLanguage::Faroese, "FU"},
        {SystemLanguage::Finnish, "FI"},
        {SystemLanguage::French, "FR"},
        {SystemLanguage::German, "DE"},
        {SystemLanguage::Greek, "JR"},
        {SystemLanguage::Hebrew, "IL"},
        {SystemLanguage::Hungarian, "HU"},
        {SystemLanguage::Icelandic, "IS"},
        {SystemLanguage::Indonesian, "ID"},
        {SystemLanguage::Italian, "IT"},
        {SystemLanguage::Japanese, "JP"},
        {SystemLanguage::Korean, "KR"},
        {SystemLanguage::Latvian, "LV"},
        {SystemLanguage::Lithuanian, "LT"},
        {SystemLanguage::Norwegian, "NO"},
        {SystemLanguage::Polish, "PL"},
        {SystemLanguage::Portuguese, "PT"},
        {SystemLanguage::Romanian, "RO"},
        {SystemLanguage::Russian, "RU"},
        {SystemLanguage::SerboCroatian, "SP"},
        {SystemLanguage::Slovak, "SK"},
        {SystemLanguage::Slovenian, "SI"},
        {SystemLanguage::Spanish, "ES"},
        {SystemLanguage::Swedish, "SE"},
        {SystemLanguage::Thai, "TH"},
        {SystemLanguage::Turkish, "TR"},
        {SystemLanguage::Ukrainian, "UA"},
        {SystemLanguage::Vietnamese, "VN"},
        {SystemLanguage::ChineseSimplified, "CN"},
        {SystemLanguage::ChineseTraditional, "CN"},
        {SystemLanguage::Unknown, "US"},
    };
    return codes;
}

// A language with no entry takes the Unknown entry. That entry has to stay in the table, because
// at() throws when the key is missing.
std::string ISystemLanguageExtensions::ToCountryCode(SystemLanguage language) {
    const auto& codes = LocationService::COUTRY_CODES();
    auto it = codes.find(language);
    return it != codes.end() ? it->second : codes.at(SystemLanguage::Unknown);
}

// Runs as the initialiser of serverURL, so the choice is made when the service is constructed and
// a later change to the variable or the file does not reach an existing instance. A set but empty
// variable counts as unset. A file that cannot be opened gives the default silently, while one
// that opens without a usable string also logs a warning.
std::string LocationService::ConfiguredServerURL() {
    if (const char* env = std::getenv("REEFBITE_GEO_URL"); env && *env) return env;
    std::ifstream in(engine::Paths::AssetsDir() / "configs" / "services.json");
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = engine::json::Parse(ss.str(), "LocationService");
        if (j && j->is_object() && j->contains("geolocationUrl") && (*j)["geolocationUrl"].is_string())
            return (*j)["geolocationUrl"].get<std::string>();
        engine::Debug::LogWarning("[LocationService] configs/services.json has no geolocationUrl; using the default");
    }
    return kDefaultServerURL;
}

bool LocationService::IsCountryCode(const std::string& code) {
    if (code.size() != 2) return false;
    // The ranges are compared directly instead of through isalpha, so the result does not depend
    // on the locale. "vn" passes and keeps its case; "USA" already failed on length and "U1" fails
    // here.
    for (unsigned char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

void LocationService::Start() { RefeshLocation(); }

void LocationService::Request(std::function<void(std::optional<Location>)> callback) {
    // Answered on the main thread; a service destroyed meanwhile drops the answer.
    engine::Ref<LocationService> self(this);
    // The two strings are joined with no separator, so a functionName that needs a slash must
    // bring its own.
    engine::WebRequest::Get(serverURL + functionName, requestTimeout, [self, callback](const engine::WebResult& r) {
        if (!self) return;
        if (!r.success) {
            engine::Debug::Log("Error While Sending: " + r.error);
            callback(std::nullopt);
            return;
        }
        engine::Debug::Log("Received response from server: " + r.text);
        std::optional<Location> result;
        bool ok = false;
        // A reply that parses is passed on even when its status reports a failure, so callers must
        // still test IsSuccess.
        Location loc = engine::json::FromJsonString<Location>(r.text, &ok, "LocationService");
        if (ok) result = loc;
        else engine::Debug::Log("GetLocation error:: the reply is not a JSON object");
        engine::Debug::Log("res:: " + (result ? result->countryCode : std::string()));
        callback(result);
    });
}

void LocationService::RefeshLocation() {
    // isInit is set by an accepted reply, not by sending, so a call after a failed lookup tries
    // again. Two calls made before the first reply both send a request.
    if (isInit) return;
    languageCountryCode_ = ISystemLanguageExtensions::ToCountryCode(engine::Device::systemLanguage());
    // The bare this is usable here because Request tests its own Ref before it invokes the
    // callback.
    Request([this](std::optional<Location> loc) {
        if (loc && loc->IsSuccess() && IsCountryCode(loc->countryCode)) {
            engine::Debug::Log("RefeshLocation2:: " + loc->countryCode);
            isInit = true;
            countryCode_ = loc->countryCode;
            return;
        }
        // Reached when the service reported success but the code has the wrong shape. With "USA"
        // on a Vietnamese device this warns, and VN is then stored below unless an earlier lookup
        // succeeded.
        if (loc && loc->IsSuccess())
            engine::Debug::LogWarning("[LocationService] ignoring country code '" + loc->countryCode + "'");
        engine::Debug::Log("RefeshLocation1:: " + languageCountryCode_);
        // A lookup that fails after another one succeeded keeps the good code.
        if (!isInit) countryCode_ = languageCountryCode_;
    });
}

// countryCode_ stays empty until the first lookup ends, and the language code covers that gap.
// Before RefeshLocation has run both are empty, and so is the result. The log shows the stored
// code, which can differ from the one returned.
std::string LocationService::GetCountryCode() {
    engine::Debug::Log("GetCountryCode:: " + countryCode_);
    return !countryCode_.empty() ? countryCode_ : languageCountryCode_;
}

// Sends a new request on each call, whatever isInit says, and leaves countryCode_ untouched. On
// failure the callback gets the language code, which is empty if RefeshLocation has not run yet.
void LocationService::GetLocation(std::function<void(const std::string&)> callback) {
    Request([this, callback](std::optional<Location> loc) {
        if (!callback) return;
        if (loc && loc->IsSuccess() && IsCountryCode(loc->countryCode)) callback(loc->countryCode);
        else callback(languageCountryCode_);
    });
}

} // namespace Korvalkit::Services
