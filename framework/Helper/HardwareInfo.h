#pragma once
#include <optional>
#include <string>

#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::Helper {

enum class ProfileRange { Unidentified = 0, VeryLow = 1, Low = 2, Mid = 3, High = 4, VeryHigh = 5, Unknow = 6 };
enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
const char* ToString(ProfileRange profile);
const char* ToString(DeviceType type);

// Rates this machine against a reference machine and collects compatibility warnings. Facts the
// machine does not report are -1; a factor whose fact is unknown on either side counts as 1.
class HardwareInfo : public Korvalkit::Utils::SingletonMono<HardwareInfo> {
public:
    struct SimpleHardwareInfo {
        bool initialized = true;
        DeviceType deviceType = DeviceType::Unknown;
        std::string gpuDeviceType = "none"; // the renderer in use
        int gpuMemory = -1;
        bool gpuMultiThread = false;
        int gpuShaderLevel = -1;
        int maxTextureSize = -1;
        int systemMemory = -1;
        int processorCount = -1;
        int processorFrequency = -1;
        bool supportsComputeShaders = false;
        bool supportsShadows = false;
        float SLIScalar = 1;

        void SetFromCurrentConfig();
        void Clear();
    };
    struct ComplexHardwareInfo {
        bool initialized = true;
        std::string deviceModel, deviceName;
        DeviceType deviceType = DeviceType::Unknown;
        std::string deviceID;
        int gpuDeviceID = -1;
        std::string gpuDeviceName;
        std::string gpuDeviceType = "none";
        std::string gpuDeviceVendor;
        int gpuDeviceVendorID = -1;
        std::string gpuDeviceVersion;
        int gpuMemory = -1;
        bool gpuMultiThread = false;
        int gpuShaderLevel = -1;
        int maxTextureSize = -1;
        int npotSupport = -1;
        std::string operatingSystem;
        int processorCount = -1;
        int processorFrequency = -1;
        std::string processorType;
        int supportedRenderTargetCount = -1;
        bool supports2DArrayTextures = false, supports3DTextures = false, supportsAudio = false;
        bool supportsComputeShaders = false, supportsGyroscope = false, supportsInstancing = false;
        bool supportsLocationService = false, supportsMotionVectors = false, supportsRawShadowDepthSampling = false;
        bool supportsShadows = false, supportsSparseTextures = false, supportsVibration = false;
        int systemMemory = -1;

        void SetFromCurrentConfig();
    };
    struct HardwareComparisonWeights {
        bool initialized = true;
        float desktopWeight = 1;
        float consoleWeight = 1;
        float handheldWeight = 0.7f;
        int ignoreCoresAbove = 2;
        float gpuMultithreadPenalty = 0.5f;
        float computePenalty = 0.5f;
        float shadowPenalty = 0.9f;
    };

    static constexpr const char* fpsPenaltyKey = "fpsPenalty";

    bool enableDebug = false;
    HardwareComparisonWeights comparisonWeights;
    bool useComplexHardwareData = false;
    std::optional<SimpleHardwareInfo> referenceConfiguration = SimpleHardwareInfo{};

    SimpleHardwareInfo userConfiguration;
    std::optional<ComplexHardwareInfo> complexUserConfiguration;
    float userHardwareScore = 0, userGPUScore = 0, userCPUScore = 0;
    std::string compatibilityWarnings;
    std::string userHardware;

    void Start() override;
    void OnDestroy() override;
    // Recomputes the scores and warnings (without a reference: logged, scores unchanged).
    void CalculateHardwareScore();
    // Stored "fpsPenalty", clamped to 0..1 when read and when written (written: saved at once).
    float FpsPenalty() const;
    void FpsPenalty(float value);
    void SetDebuggable(bool value) { enableDebug = value; }
    void SetReference();
    void ClearReference();
    // The debug label's text; its frame rate is 0 before any time has passed.
    std::string DebugLabel() const;

    // On the scene's component; without one: no warnings, no records.
    static bool CompatibilityCheck();
    static std::string GetWarnings();
    static const SimpleHardwareInfo* GetUserHardwareInfo();
    static const SimpleHardwareInfo* GetReferenceHardwareInfo();
    static const ComplexHardwareInfo* GetComplexUserHardwareInfo();

private:
    float fpsPenalty_ = 0;
    int overlay_ = -1;
    int framesDrawn_ = 0;
    float startedAt_ = 0;
};

class DeviceProfile {
public:
    // Unknow on every platform but Android, so here.
    static ProfileRange GetDeviceProfile();
    static ProfileRange GetDeviceProfileForiOS() { return ProfileRange::Unknow; }
    // Recomputes the scene's HardwareInfo and maps its score; Unidentified without one.
    static ProfileRange GetDeviceProfileForAndroid();
    static ProfileRange GetDeviceProfileByScore(float score);
    static void SetQualitySetting(ProfileRange profile);
};

} // namespace Korvalkit::Helper
