/*
 * Keeps attribution calls on the local disk: each event or revenue report becomes one JSON object
 * appended as a line to a log in the data folder, and the hub gets a short record of the call.
 * StartSdk obtains an outcome from the hub, and readiness comes later through the hub's answer;
 * events sent before that are still written and carry the ready flag as it stood. The device id is
 * resolved once and then served from deviceId_.
 */
#include "platform/attribution/Attribution.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace platform::attribution {

namespace {
constexpr const char* kSdk = "attribution";
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// Rejects a damaged id file: 1 to 64 letters, digits or dashes pass. A generated id, 13 digits of
// milliseconds, a dash and 19 digits, has 33 characters and fits.
bool LooksLikeId(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}
} // namespace

Attribution& Attribution::Get() {
    Hub::Get();
    return engine::Runtime::Current().Service<Attribution>();
}

void Attribution::InitSdk(const std::string& devKey, const std::string& appId) {
    Hub::Get().Record(kSdk, "InitSdk", appId); // the key stays out of the record
}

void Attribution::StartSdk() {
    auto& hub = Hub::Get();
    // Runs before the started_ check, so a repeated StartSdk still takes an outcome from the hub
    // but changes nothing else.
    Outcome o = hub.Begin(kSdk, "StartSdk", "", hub.settings.attribution.readySeconds);
    if (started_) return;
    // Set before the outcome is examined, so a failed start is final: later calls return above and
    // ready_ stays false.
    started_ = true;
    if (o.failed()) {
        engine::Debug::LogWarning("[Attribution] start failed: " + o.code);
        return;
    }
    hub.Answer(o, "attribution ready", [this] { ready_ = true; });
}

std::string Attribution::GetDeviceId() {
    if (!deviceId_.empty()) return deviceId_;
    auto& configured = Hub::Get().settings.attribution.deviceId;
    // A configured id wins over the stored one and is not written to the file, so a later run
    // without the setting finds the stored id again.
    if (!configured.empty()) return deviceId_ = configured;
    fs::path path = engine::Paths::DataDir() / IdFileName();
    std::ifstream in(path);
    std::string stored;
    if (in && std::getline(in, stored) && LooksLikeId(stored)) return deviceId_ = stored;
    std::random_device rd;
    // The first draw fills the upper 32 bits and the second the lower; the clock is mixed in so
    // that a random_device repeating its values still gives differing seeds.
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(NowMs()));
    std::string digits;
    for (int i = 0; i < 19; ++i) digits += static_cast<char>('0' + gen() % 10);
    // Assigned before the file is written, so the id holds for this run even when it cannot be
    // stored.
    deviceId_ = std::to_string(NowMs()) + "-" + digits;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::trunc);
    out << deviceId_ << "\n";
    if (!out) engine::Debug::LogWarning("[Attribution] could not keep the device id in " + path.string());
    return deviceId_;
}

void Attribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    Hub::Get().Record(kSdk, "SendEvent", name);
    engine::json::Json j;
    j["kind"] = "event";
    j["name"] = name;
    j["params"] = engine::json::Json::object();
    for (auto& [k, v] : params) j["params"][k] = v;
    j["ready"] = ready_;
    j["time"] = NowMs();
    WriteLine(j.dump());
}

void Attribution::LogAdRevenue(const AdRevenueData& data, const std::map<std::string, std::string>& additional) {
    Hub::Get().Record(kSdk, "LogAdRevenue", data.monetizationNetwork);
    engine::json::Json j;
    j["kind"] = "ad_revenue";
    j["monetizationNetwork"] = data.monetizationNetwork;
    // Written as its number, so Network2 appears as 2; renumbering the enum would change the
    // meaning of existing logs.
    j["mediationNetwork"] = static_cast<int>(data.mediationNetwork);
    j["currency"] = data.currencyIso4217Code;
    j["revenue"] = data.eventRevenue;
    j["params"] = engine::json::Json::object();
    for (auto& [k, v] : additional) j["params"][k] = v;
    j["time"] = NowMs();
    WriteLine(j.dump());
}

void Attribution::WriteLine(const std::string& line) {
    fs::path path = engine::Paths::DataDir() / LogFileName();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::app);
    out << line << "\n";
    // Flushing first makes a failed write show in the test below; otherwise it would surface only
    // in the destructor.
    out.flush();
    if (!out) engine::Debug::LogError("[Attribution] could not write " + path.string());
}

} // namespace platform::attribution
