#pragma once
#include <map>
#include <string>

#include "engine/core/Runtime.h"
#include "platform/common/Hub.h"

namespace platform::attribution {

// Mediation-network codes of the ad-revenue report.
enum class MediationNetwork { Custom = 0, Network1 = 1, Network2 = 2, Network3 = 3 };

struct AdRevenueData {
    std::string monetizationNetwork;
    MediationNetwork mediationNetwork = MediationNetwork::Custom;
    std::string currencyIso4217Code = "USD";
    double eventRevenue = 0;
};

// Local stand-in of the attribution SDK. Nothing is sent anywhere: every event and revenue report
// is written as one JSON line to `attribution.jsonl` in the data folder.
class Attribution : public engine::RuntimeService {
public:
    static Attribution& Get();

    void InitSdk(const std::string& devKey, const std::string& appId);
    // Becomes ready after the settings' delay (or never, when scripted so).
    void StartSdk();
    bool IsReady() const { return ready_; }
    bool started() const { return started_; }
    // This install's id, created once and kept across runs.
    std::string GetDeviceId();
    // The parameters are copied: the caller may reuse its map at once.
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& params);
    void LogAdRevenue(const AdRevenueData& data, const std::map<std::string, std::string>& additional);

    static std::string LogFileName() { return "attribution.jsonl"; }
    static std::string IdFileName() { return "platform_attribution_id"; }

private:
    void WriteLine(const std::string& line);
    bool ready_ = false, started_ = false;
    std::string deviceId_;
};

} // namespace platform::attribution
