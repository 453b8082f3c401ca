#pragma once
#include <string>

namespace Korvalkit::Helper {

// The device id the framework reports to its services: a stored override, else one derived from the
// system's unique device identifier.
class SystemHelper {
public:
    // "ANR_" + the system id without "-", all lower-cased ("anr_..."); an id stored by SetNewDeviceId wins at the next
    // start. "Default" when the system gives none.
    static std::string deviceUniqueID();
    // Replaces the id for this run and keeps it under "DEVICE_ID_PREF" for the next ones.
    static void SetNewDeviceId(const std::string& id);
    static std::string deviceNetworkUniqueID();
    static void ChangeNetworkIdForTesting(const std::string& id);
    // Forgets the ids read this run, as a new start would (tests).
    static void ResetRun();

private:
    static inline std::string _deviceUniqueID;
    static inline std::string _networkUniqueID;
    static inline std::string _product_encode;
};

} // namespace Korvalkit::Helper
