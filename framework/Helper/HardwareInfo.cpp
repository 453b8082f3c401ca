/*
 * Measures the player's machine against a reference configuration and turns the result into a
 * score, a set of warnings and a quality profile. Start reads the stored frame rate penalty, fills
 * the user configuration, computes the score and registers an overlay that counts frames and can
 * draw a debug label. CalculateHardwareScore reads the configurations, weights and penalty as they
 * stand, so it must run again after any of them changes. The static getters go through the
 * singleton and cope with its absence. DeviceProfile maps a score to a profile and a profile to
 * engine quality settings.
 */
#include "framework/Helper/HardwareInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/render/Draw2D.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace Korvalkit::Helper {
namespace {

// These texts are collected in compatibilityWarnings, where the presence of any text makes
// CompatibilityCheck return false.
const char* kW1 =
    "WARNING: The reference configration and user configuration are using different graphics APIs. This may cause "
    "incompatibility or rendering issues.";
const char* kW2 =
    "WARNING: The reference configuration and user configuration support different Shader Models. This may cause "
    "incompatibility or rendering issues.";
const char* kW3 =
    "WARNING: The reference configuration supports GPU multithreading, but the user configuration does not!";
const char* kW4 = "WARNING: The reference configuration supports shadows, but the user configuration does not!";
const char* kW5 = "WARNING: The reference configuration supports Compute Shaders, but the user configuration does not!";

const char* Bool(bool b) { return b ? "True" : "False"; }

// user / reference, or 1 when either fact is unknown (negative), so no factor turns the score negative.
float Ratio(const char* fact, float user, float reference) {
    // Negative means unknown. With both known, 4096 against 8192 gives 0.5; if either is -1, the
    // result is 1 and a warning is logged.
    if (user < 0 || reference < 0) {
        engine::Debug::LogWarning(std::string("[HardwareInfo] ") + fact + " is unknown; it counts as equal");
        return 1.f;
    }
    return user / reference;
}

std::string RendererOrNone() {
    std::string name = engine::RenderDevice::RendererName();
    return name.empty() ? "none" : name;
}

// Turns a zero or negative reading into -1, the form Ratio recognises as unknown.
int KnownOrUnknown(int value) { return value > 0 ? value : -1; }

} // namespace

const char* ToString(ProfileRange p) {
    // The position in this table is the enum's numeric value, so a reordered enum needs the same
    // change here.
    static const char* names[] = {"Unidentified", "VeryLow", "Low", "Mid", "High", "VeryHigh", "Unknow"};
    int i = static_cast<int>(p);
    return i >= 0 && i <= 6 ? names[i] : "Unknow";
}

const char* ToString(DeviceType t) {
    static const char* names[] = {"Unknown", "Handheld", "Console", "Desktop"};
    int i = static_cast<int>(t);
    return i >= 0 && i <= 3 ? names[i] : "Unknown";
}

void HardwareInfo::SimpleHardwareInfo::SetFromCurrentConfig() {
    deviceType = DeviceType::Desktop;
    gpuDeviceType = RendererOrNone();
    // -1 here and for the shader level makes Ratio count them as equal to the reference, so of the
    // three GPU factors only the texture size can move the score.
    gpuMemory = -1;
    // Stays false, so a reference that claims multithreading brings the warning and the penalty.
    gpuMultiThread = false;
    gpuShaderLevel = -1;
    maxTextureSize = engine::RenderDevice::MaxTextureSize();
    systemMemory = KnownOrUnknown(engine::SystemInfo::systemMemorySize());
    processorCount = KnownOrUnknown(engine::SystemInfo::processorCount());
    processorFrequency = KnownOrUnknown(engine::SystemInfo::processorFrequency());
    supportsComputeShaders = false;
    supportsShadows = false;
}

void HardwareInfo::SimpleHardwareInfo::Clear() {
    *this = SimpleHardwareInfo{};
    // Set explicitly, so a cleared configuration counts as uninitialised whatever the field's
    // default is.
    initialized = false;
}

// Fills the descriptive record. The score is computed from the simple configuration alone, so
// nothing here affects it.
void HardwareInfo::ComplexHardwareInfo::SetFromCurrentConfig() {
    deviceModel = engine::SystemInfo::deviceModel();
    deviceName = engine::SystemInfo::deviceName();
    deviceType = DeviceType::Desktop;
    deviceID = engine::SystemInfo::deviceUniqueIdentifier();
    gpuDeviceName = engine::SystemInfo::graphicsDeviceName();
    gpuDeviceType = RendererOrNone();
    maxTextureSize = engine::RenderDevice::MaxTextureSize();
    operatingSystem = engine::SystemInfo::operatingSystem();
    processorCount = KnownOrUnknown(engine::SystemInfo::processorCount());
    processorFrequency = KnownOrUnknown(engine::SystemInfo::processorFrequency());
    supportsAudio = true;
    systemMemory = KnownOrUnknown(engine::SystemInfo::systemMemorySize());
}

float HardwareInfo::FpsPenalty() const { return fpsPenalty_; }

// Clamps, stores and flushes at once, but leaves the score as it was until CalculateHardwareScore
// runs again.
void HardwareInfo::FpsPenalty(float value) {
    fpsPenalty_ = std::clamp(value, 0.f, 1.f);
    PlayerPrefsHelper::SetFloat(fpsPenaltyKey, fpsPenalty_);
    PlayerPrefsHelper::Save();
}

void HardwareInfo::Start() {
    // A stored value from outside 0..1 (an older build, a hand edit) is clamped like a written one.
    fpsPenalty_ = std::clamp(PlayerPrefsHelper::GetFloat(fpsPenaltyKey, 0.f), 0.f, 1.f);
    if (referenceConfiguration) referenceConfiguration->initialized = true;
    comparisonWeights.initialized = true;
    userConfiguration = SimpleHardwareInfo{};
    userConfiguration.SetFromCurrentConfig();
    const auto& u = userConfiguration;
    // One value per line without labels, in this fixed order; the debug label prints the text as
    // it is.
    for (const std::string& line : {std::string(ToString(u.deviceType)), u.gpuDeviceType, std::to_string(u.gpuMemory),
                                    std::string(Bool(u.gpuMultiThread)), std::to_string(u.gpuShaderLevel),
                                    std::to_string(u.maxTextureSize), std::to_string(u.processorCount),
                                    std::to_string(u.processorFrequency), std::string(Bool(u.supportsComputeShaders)),
                                    std::string(Bool(u.supportsShadows)), std::to_string(u.systemMemory)})
        userHardware += line + "\n";
    // Dropped first, so the getter returns null unless the detailed data is asked for in this run.
    complexUserConfiguration.reset();
    if (useComplexHardwareData) {
        complexUserConfiguration.emplace();
        complexUserConfiguration->SetFromCurrentConfig();
    }
    // Must follow the penalty and the user configuration, since both feed the score.
    CalculateHardwareScore();

    // Start of the period over which DebugLabel averages the frame rate.
    startedAt_ = engine::Time::realtimeSinceStartup();
    if (auto* render = engine::Runtime::Current().FindService<engine::RenderSystem>()) {
        overlay_ = render->AddOverlay(1 << 20, [this] {
            // Counted before the debug check, so switching the label on later still shows an
            // average over all frames since Start.
            ++framesDrawn_;
            if (!enableDebug) return;
            engine::TextStyle style;
            style.fontSize = 18;
            engine::Draw2D::DrawText(DebugLabel(), {8, 8}, style);
        });
    }
}

void HardwareInfo::OnDestroy() {
    // The overlay callback captures this, so it has to be removed before the component goes. The
    // runtime may already be gone at shutdown, hence the check.
    if (overlay_ >= 0 && engine::Runtime::HasCurrent())
        if (auto* render = engine::Runtime::Current().FindService<engine::RenderSystem>())
            render->RemoveOverlay(overlay_);
    overlay_ = -1;
}

void HardwareInfo::CalculateHardwareScore() {
    compatibilityWarnings.clear();
    // Without a reference the previous score stays in place, although the warnings have already
    // been cleared.
    if (!referenceConfiguration) {
        engine::Debug::LogWarning("[HardwareInfo] no reference configuration; the score is not computed");
        return;
    }
    const SimpleHardwareInfo& u = userConfiguration;
    const SimpleHardwareInfo& r = *referenceConfiguration;
    const HardwareComparisonWeights& w = comparisonWeights;
    auto warn = [this](const char* text) { compatibilityWarnings += std::string(text) + "\n"; };

    // The platform factor carries the percentage scale: equal machines on the same platform reach
    // 100 before penalties. A weight applies only when the device types differ and the user's is
    // known.
    float platform = 100;
    if (u.deviceType != r.deviceType && u.deviceType != DeviceType::Unknown) {
        if (u.deviceType == DeviceType::Handheld) platform = 100 * w.handheldWeight;
        else if (u.deviceType == DeviceType::Console) platform = 100 * w.consoleWeight;
        else if (u.deviceType == DeviceType::Desktop) platform = 100 * w.desktopWeight;
    }
    if (u.gpuDeviceType != r.gpuDeviceType) warn(kW1);
    // A gap of 5 levels passes without a warning; 6 or more gives one.
    if (r.gpuShaderLevel - u.gpuShaderLevel >= 6) warn(kW2);

    // The factors multiply, so shortfalls compound: half the memory and half the texture size give
    // 0.25, not 0.5.
    float gpu =
        Ratio("GPU memory", static_cast<float>(u.gpuMemory), static_cast<float>(r.gpuMemory)) *
        Ratio("shader level", static_cast<float>(u.gpuShaderLevel), static_cast<float>(r.gpuShaderLevel)) *
        Ratio("maximum texture size", static_cast<float>(u.maxTextureSize), static_cast<float>(r.maxTextureSize));
    if (r.gpuMultiThread && !u.gpuMultiThread) {
        warn(kW3);
        // The penalty is a share of the current value: 0.5 with a penalty of 0.2 becomes 0.4.
        gpu -= gpu * w.gpuMultithreadPenalty;
    }
    gpu *= u.SLIScalar / r.SLIScalar;
    // A percentage for display and comparison; the total below uses the plain gpu value. Platform,
    // shadow, compute and frame rate factors are not part of it.
    userGPUScore = 100 * gpu;

    // Above the limit, extra cores neither help nor hurt, and the factor is 1. An unknown count
    // also ends at 1, through Ratio.
    float cores =
        u.processorCount <= w.ignoreCoresAbove
            ? Ratio("processor count", static_cast<float>(u.processorCount), static_cast<float>(r.processorCount))
            : 1.f;
    float cpu = cores * Ratio("processor frequency", static_cast<float>(u.processorFrequency),
                              static_cast<float>(r.processorFrequency));
    userCPUScore = 100 * cpu;

    float memory = Ratio("system memory", static_cast<float>(u.systemMemory), static_cast<float>(r.systemMemory));
    // A plain average, so one strong part can offset a weak one: gpu 0.5, cpu 1 and memory 0.75
    // give 0.75.
    float overall = (gpu + cpu + memory) / 3;
    if (r.supportsShadows && !u.supportsShadows) {
        warn(kW4);
        // Applied to the average, so a missing feature lowers the total in proportion, and the two
        // penalties multiply when both apply.
        overall *= 1 - w.shadowPenalty;
    }
    if (r.supportsComputeShaders && !u.supportsComputeShaders) {
        warn(kW5);
        overall *= 1 - w.computePenalty;
    }
    // With platform 100, overall 0.75 and a stored penalty of 0.2, the score is 100 * 0.75 * 0.8 =
    // 60.
    userHardwareScore = platform * overall * (1 - fpsPenalty_);
}

// Makes this machine the reference, creating the record if needed. The score is not recomputed
// here.
void HardwareInfo::SetReference() {
    if (!referenceConfiguration) referenceConfiguration.emplace();
    referenceConfiguration->SetFromCurrentConfig();
}

// Afterwards GetReferenceHardwareInfo returns null and a new calculation stops early, keeping the
// last score.
void HardwareInfo::ClearReference() {
    if (referenceConfiguration) referenceConfiguration->Clear();
    referenceConfiguration.reset();
}

std::string HardwareInfo::DebugLabel() const {
    float seconds = engine::Time::realtimeSinceStartup() - startedAt_;
    // An average since Start, not the current rate, so a short stall barely shows after a long
    // run. The check avoids dividing by zero on the first frame.
    float fps = seconds > 0 ? static_cast<float>(framesDrawn_) / seconds : 0.f;
    char score[32];
    std::snprintf(score, sizeof score, "%.0f", std::nearbyint(userHardwareScore));
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", fps);
    return std::string("\n\nFPS: ") + rate + "\n\nHSCORE: " + score + " - " +
           ToString(DeviceProfile::GetDeviceProfile()) + " \n\n " + compatibilityWarnings + " \n\n " + userHardware;
}

// Without an instance the check passes, as it does when no warnings were recorded.
bool HardwareInfo::CompatibilityCheck() {
    HardwareInfo* h = Instance();
    return !h || h->compatibilityWarnings.empty();
}

std::string HardwareInfo::GetWarnings() {
    HardwareInfo* h = Instance();
    return h ? h->compatibilityWarnings : std::string();
}

// The pointer leads into the live component, so it must not be kept beyond the component's
// lifetime.
const HardwareInfo::SimpleHardwareInfo* HardwareInfo::GetUserHardwareInfo() {
    HardwareInfo* h = Instance();
    return h ? &h->userConfiguration : nullptr;
}

// Null when no reference is set; a pointer obtained earlier becomes invalid once ClearReference
// runs.
const HardwareInfo::SimpleHardwareInfo* HardwareInfo::GetReferenceHardwareInfo() {
    HardwareInfo* h = Instance();
    return h && h->referenceConfiguration ? &*h->referenceConfiguration : nullptr;
}

const HardwareInfo::ComplexHardwareInfo* HardwareInfo::GetComplexUserHardwareInfo() {
    HardwareInfo* h = Instance();
    return h && h->complexUserConfiguration ? &*h->complexUserConfiguration : nullptr;
}

// Gives the same answer whatever the score is; the scored profile comes from
// GetDeviceProfileForAndroid.
ProfileRange DeviceProfile::GetDeviceProfile() { return ProfileRange::Unknow; }

ProfileRange DeviceProfile::GetDeviceProfileForAndroid() {
    HardwareInfo* h = HardwareInfo::Instance();
    if (!h) {
        engine::Debug::LogWarning("[DeviceProfile] no HardwareInfo in the scene");
        return ProfileRange::Unidentified;
    }
    // Recomputed on each call, so a penalty changed since Start is taken into account.
    h->CalculateHardwareScore();
    return GetDeviceProfileByScore(h->userHardwareScore);
}

// The limits are exclusive and tested from the top down: 250 is still High, 170 is Mid and 120 is
// VeryLow.
ProfileRange DeviceProfile::GetDeviceProfileByScore(float score) {
    if (score > 250) return ProfileRange::VeryHigh;
    if (score > 170) return ProfileRange::High;
    if (score > 150) return ProfileRange::Mid;
    if (score > 120) return ProfileRange::Low;
    return ProfileRange::VeryLow; // also NaN
}

void DeviceProfile::SetQualitySetting(ProfileRange profile) {
    struct Row {
        int shadowResolution, shadows, antiAliasing, skinWeights, lightShadows;
    };
    // The rows must follow the order of ProfileRange from VeryLow on, because the index is
    // computed from the enum value.
    static constexpr Row rows[] = {
        {0, 0, 0, 1, 0},   // VeryLow
        {0, 0, 0, 2, 0},   // Low
        {0, 1, 0, 4, 1},   // Mid
        {1, 1, 2, 4, 2},   // High
        {3, 2, 8, 255, 2}, // VeryHigh
    };
    auto& q = engine::QualitySettings::Current();
    // VeryLow becomes row 0 and VeryHigh row 4. Unidentified comes out negative and Unknow past
    // the end, so both miss the table.
    int i = static_cast<int>(profile) - static_cast<int>(ProfileRange::VeryLow);
    if (i >= 0 && i < 5) {
        const Row& row = rows[i];
        q.shadowResolution = row.shadowResolution;
        q.shadows = row.shadows;
        q.antiAliasing = row.antiAliasing;
        q.skinWeights = row.skinWeights;
        q.lightShadows = row.lightShadows;
    } else {
        // A profile outside the table changes only this setting and keeps the other four as they
        // were.
        q.lightShadows = 2;
    }
    // Runs for every profile, including those outside the table.
    engine::QualitySettings::SetVSyncCount(0);
}

} // namespace Korvalkit::Helper
