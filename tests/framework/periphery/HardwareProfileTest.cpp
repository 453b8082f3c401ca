/*
 * Checks how a machine is scored against a reference machine and what follows from the score.
 * HardwareInfo holds both sets of facts and turns them into a score, where 100 means equal, and a
 * text with one line per warning. DeviceProfile maps the score to a profile and a profile to
 * quality settings. The scoring tests replace the facts after the component's first frame, so
 * their results do not depend on the machine they run on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/render/Draw2D.h"
#include "engine/render/QualitySettings.h"
#include "framework/Helper/HardwareInfo.h"
#include "framework/TempData.h"
#include "framework/Utils/PlayerPrefsHelper.h"

using namespace engine;
using namespace Korvalkit::Helper;

namespace {

using Facts = HardwareInfo::SimpleHardwareInfo;

// Both sides of a comparison start from this set. Flags it leaves alone keep the struct's
// defaults, so a case that turns one on only in the reference makes the user's machine lack it.
Facts Reference() {
    Facts f;
    f.deviceType = DeviceType::Desktop;
    f.gpuDeviceType = "software";
    f.gpuMemory = 2048;
    f.gpuShaderLevel = 50;
    f.maxTextureSize = 4096;
    f.systemMemory = 8192;
    f.processorCount = 2;
    f.processorFrequency = 2000;
    return f;
}

class HardwareInfoTest : public FrameworkTest {
protected:
    HardwareInfo* Make() {
        // The step lets the component start and fill userConfiguration from the real machine, so a
        // test must put in its own facts only after this.
        auto* h = GameObject::Create("Hardware")->AddComponent<HardwareInfo>();
        rt->Step(1.f / 60.f);
        return h;
    }
};

TEST_F(HardwareInfoTest, ScoreAndWarningsByCase) {
    auto* h = Make();
    struct Case {
        const char* name;
        std::function<void(Facts& user, Facts& ref)> change;
        float score;
        std::vector<const char*> warnings;
    };
    // The score is 100 times the mean of three ratios of user to reference. Four cores at 3000
    // against two at 2000 give (1 + 1.5 + 1) / 3: the core count is left out and only the
    // frequency counts. One core against two gives (1 + 0.5 + 1) / 3, and shader level 44 against
    // 50 gives (0.88 + 1 + 1) / 3 = 0.96. Missing shadows cut the whole score to a tenth, missing
    // compute shaders to half.
    const std::vector<Case> cases = {
        {"equal to the reference", [](Facts&, Facts&) {}, 100, {}},
        {"handheld against a desktop", [](Facts& u, Facts&) { u.deviceType = DeviceType::Handheld; }, 70, {}},
        {"unknown device type counts as equal", [](Facts& u, Facts&) { u.deviceType = DeviceType::Unknown; }, 100, {}},
        {"cores above the limit are ignored",
         [](Facts& u, Facts&) {
             u.processorCount = 4;
             u.processorFrequency = 3000;
         },
         350.f / 3,
         {}},
        {"cores at or below the limit count", [](Facts& u, Facts&) { u.processorCount = 1; }, 250.f / 3, {}},
        {"shader level 5 below: no warning", [](Facts& u, Facts&) { u.gpuShaderLevel = 45; }, 290.f / 3, {}},
        {"shader level 6 below", [](Facts& u, Facts&) { u.gpuShaderLevel = 44; }, 96, {"Shader Models"}},
        {"other graphics interface",
         [](Facts& u, Facts&) { u.gpuDeviceType = "opengl"; },
         100,
         {"different graphics APIs"}},
        {"no GPU multithreading", [](Facts&, Facts& r) { r.gpuMultiThread = true; }, 250.f / 3, {"GPU multithreading"}},
        {"no shadows", [](Facts&, Facts& r) { r.supportsShadows = true; }, 10, {"supports shadows"}},
        {"no compute shaders", [](Facts&, Facts& r) { r.supportsComputeShaders = true; }, 50, {"Compute Shaders"}},
        {"unknown GPU memory counts as equal", [](Facts& u, Facts&) { u.gpuMemory = -1; }, 100, {}},
        {"unknown reference frequency counts as equal", [](Facts&, Facts& r) { r.processorFrequency = -1; }, 100, {}},
    };
    for (const auto& c : cases) {
        Facts user = Reference(), ref = Reference();
        c.change(user, ref);
        h->userConfiguration = user;
        h->referenceConfiguration = ref;
        h->CalculateHardwareScore();
        EXPECT_NEAR(h->userHardwareScore, c.score, 1e-3) << c.name;
        // Each warning ends in a line feed, so this counts warnings; searching for the expected
        // texts alone would miss a surplus one.
        size_t lines = std::count(h->compatibilityWarnings.begin(), h->compatibilityWarnings.end(), '\n');
        EXPECT_EQ(lines, c.warnings.size()) << c.name << ": " << h->compatibilityWarnings;
        for (const char* w : c.warnings) EXPECT_NE(h->compatibilityWarnings.find(w), std::string::npos) << c.name;
        EXPECT_EQ(HardwareInfo::CompatibilityCheck(), c.warnings.empty()) << c.name;
    }
    EXPECT_TRUE(Debug::HistoryContains("[HardwareInfo] GPU memory is unknown"));
}

TEST_F(HardwareInfoTest, ProfileThresholds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float score;
        ProfileRange profile;
    };
    // An upper bound belongs to the lower profile: 120, 150, 170 and 250 are the last scores of
    // theirs. NaN compares false with every bound and must end in the lowest profile, not fall
    // through to the highest.
    for (auto c : {Case{100, ProfileRange::VeryLow}, Case{120, ProfileRange::VeryLow}, Case{120.5f, ProfileRange::Low},
                   Case{150, ProfileRange::Low}, Case{151, ProfileRange::Mid}, Case{170, ProfileRange::Mid},
                   Case{171, ProfileRange::High}, Case{250, ProfileRange::High}, Case{251, ProfileRange::VeryHigh},
                   Case{nan, ProfileRange::VeryLow}})
        EXPECT_EQ(DeviceProfile::GetDeviceProfileByScore(c.score), c.profile) << c.score;
    EXPECT_EQ(DeviceProfile::GetDeviceProfile(), ProfileRange::Unknow);
    EXPECT_EQ(DeviceProfile::GetDeviceProfileForAndroid(), ProfileRange::Unidentified) << "no component";

    auto* h = Make();
    h->userConfiguration = Reference();
    Facts big = Reference();
    big.systemMemory = 8192 * 5; // (1 + 1 + 5) / 3
    h->userConfiguration = big;
    h->referenceConfiguration = Reference();
    // The call works out the score itself from the two configurations: 7 / 3 gives about 233,
    // which lies between 170 and 250.
    EXPECT_EQ(DeviceProfile::GetDeviceProfileForAndroid(), ProfileRange::High);
}

TEST_F(HardwareInfoTest, PenaltyIsClampedWhenStoredAndWhenRead) {
    // Written past the component's setter, so it is the read that has to clamp 7 to 1.
    PlayerPrefsHelper::SetFloat(HardwareInfo::fpsPenaltyKey, 7.f);
    auto* h = Make();
    EXPECT_EQ(h->FpsPenalty(), 1.f);
    h->FpsPenalty(-2.f);
    EXPECT_EQ(PlayerPrefsHelper::GetFloat(HardwareInfo::fpsPenaltyKey), 0.f);
    h->FpsPenalty(1.5f);
    EXPECT_EQ(PlayerPrefsHelper::GetFloat(HardwareInfo::fpsPenaltyKey), 1.f);
    h->userConfiguration = Reference();
    h->referenceConfiguration = Reference();
    h->CalculateHardwareScore();
    // Equal machines would score 100; a full penalty of 1 takes all of it.
    EXPECT_EQ(h->userHardwareScore, 0.f);
}

TEST_F(HardwareInfoTest, MachineFactsReferenceAndLabel) {
    auto* h = Make();
    EXPECT_EQ(h->userConfiguration.deviceType, DeviceType::Desktop);
    EXPECT_EQ(h->userConfiguration.gpuShaderLevel, -1);
    EXPECT_EQ(h->userConfiguration.gpuMemory, -1);
    EXPECT_FALSE(h->userConfiguration.supportsShadows);
    EXPECT_EQ(h->userHardware.rfind("Desktop\n", 0), 0u) << h->userHardware;
    EXPECT_NE(h->DebugLabel().find("FPS: 0\n"), std::string::npos) << "no time has passed: " << h->DebugLabel();

    // The machine becomes its own reference, with unknown values of -1 on both sides; the score
    // must still be a finite number.
    h->SetReference();
    h->CalculateHardwareScore();
    EXPECT_TRUE(std::isfinite(h->userHardwareScore));
    EXPECT_GE(h->userHardwareScore, 0.f);
    h->ClearReference();
    EXPECT_EQ(HardwareInfo::GetReferenceHardwareInfo(), nullptr);
    h->CalculateHardwareScore(); // logged, nothing breaks
    EXPECT_TRUE(Debug::HistoryContains("[HardwareInfo] no reference configuration"));
}

TEST_F(HardwareInfoTest, RendererFactsComeFromTheRenderDevice) {
    ASSERT_TRUE(RenderDevice::InitSoftware(64, 48));
    Facts f;
    f.SetFromCurrentConfig();
    EXPECT_EQ(f.gpuDeviceType, "software");
    EXPECT_TRUE(f.maxTextureSize == -1 || f.maxTextureSize >= 64) << f.maxTextureSize;
    RenderDevice::Shutdown();
    // The same object is filled again, so values from the closed device must be overwritten, not
    // kept.
    f.SetFromCurrentConfig();
    EXPECT_EQ(f.gpuDeviceType, "none");
    EXPECT_EQ(f.maxTextureSize, -1);
}

TEST_F(HardwareInfoTest, QualitySettingsByProfile) {
    auto& q = QualitySettings::Current();
    // q refers to the shared settings, so the test starts from defaults and restores them at its
    // end.
    q = QualitySettings{};
    QualitySettings before = q;
    DeviceProfile::SetQualitySetting(ProfileRange::Unidentified);
    EXPECT_EQ(q.shadowResolution, before.shadowResolution);
    EXPECT_EQ(q.antiAliasing, before.antiAliasing);
    EXPECT_EQ(q.skinWeights, before.skinWeights);
    EXPECT_EQ(q.vSyncCount, 0);
    EXPECT_EQ(q.lightShadows, 2);
    DeviceProfile::SetQualitySetting(ProfileRange::VeryHigh);
    EXPECT_EQ((std::vector<int>{q.shadowResolution, q.shadows, q.antiAliasing, q.skinWeights, q.lightShadows}),
              (std::vector<int>{3, 2, 8, 255, 2}));
    // Applied on top of VeryHigh, so each listed value has to be lowered and not just left at a
    // default.
    DeviceProfile::SetQualitySetting(ProfileRange::Mid);
    EXPECT_EQ((std::vector<int>{q.shadowResolution, q.shadows, q.antiAliasing, q.skinWeights, q.lightShadows}),
              (std::vector<int>{0, 1, 0, 4, 1}));
    q = QualitySettings{};
}

} // namespace
