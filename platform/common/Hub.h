#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "platform/common/Outcome.h"
#include "platform/common/Overlay.h"
#include "platform/common/Settings.h"

namespace platform {

// One recorded SDK call.
struct Call {
    std::string sdk;
    std::string name;
    std::string args;
    double at = 0; // dispatcher clock
};

// Shared machinery of the SDK stand-ins, one per runtime: the main-thread dispatcher that delivers
// every answer from the frame loop, scripted outcomes, the call recorder, the settings and the
// overlays on top of the game.
class Hub : public engine::RuntimeService {
public:
    Hub();
    ~Hub() override;
    static Hub& Get();

    // --- settings (`platform.json` in the data folder; written with defaults on first run)
    PlatformSettings settings;
    bool settingsFromFile() const { return settingsFromFile_; }
    static std::string SettingsFileName() { return "platform.json"; }

    // --- dispatcher
    // Runs `fn` on the main thread from the frame loop once `delay` seconds of real frame time have
    // passed (never in the calling frame). Answers due in the same frame run in request order.
    uint64_t Schedule(float delay, std::function<void()> fn);
    // A call that never answers: counted as pending, never run.
    uint64_t Park(const std::string& what);
    bool Cancel(uint64_t id);
    size_t PendingCount() const { return pending_.size() + parked_.size(); }
    size_t ParkedCount() const { return parked_.size(); }
    double Now() const { return now_; }

    // --- scripted outcomes and the call recorder
    Script script;
    std::vector<Call> calls;
    void Record(const std::string& sdk, const std::string& name, const std::string& args = "");
    int CountCalls(const std::string& name) const;
    // Records the call, then takes its scripted outcome, else one drawn from the defaults
    // (fill rate, error name, latency). Throws SdkError for an Outcome::Throws script.
    Outcome Begin(const std::string& sdk, const std::string& name, const std::string& arg, float defaultLatency,
                  float fillRate = 1.f, const std::string& defaultError = "");
    // Delivers `fn` as the outcome says: parked when it never answers, else after its latency.
    void Answer(const Outcome& o, const std::string& what, std::function<void()> fn);
    bool Draw(float probability);

    // --- overlays
    void Open(std::shared_ptr<Overlay> overlay);
    // Full-screen ads pause the application while they are up; false when one is already up.
    bool OpenFullScreen(std::shared_ptr<AdOverlay> ad);
    bool FullScreenShowing() const;
    std::vector<std::shared_ptr<Overlay>> Overlays() const;
    template <class T>
    T* Top() const {
        for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
            if ((*it)->isOpen())
                if (auto* t = dynamic_cast<T*>(it->get())) return t;
        return nullptr;
    }
    void SetPainter(std::unique_ptr<OverlayPainter> painter);

private:
    void Frame();
    void LoadSettings();
    void ReleasePause();

    struct Pending {
        uint64_t id;
        double due;
        std::function<void()> fn;
    };
    std::vector<Pending> pending_;
    std::vector<std::pair<uint64_t, std::string>> parked_;
    uint64_t nextId_ = 0;
    double now_ = 0;
    std::mt19937 rng_;
    bool settingsFromFile_ = false;

    std::vector<std::shared_ptr<Overlay>> overlays_;
    std::unique_ptr<OverlayPainter> painter_;
    bool pausedByAd_ = false;
    int preHook_ = -1, renderHook_ = -1;
};

// Runs an SDK callback, logging (not propagating) whatever it throws.
void SafeInvoke(const std::string& tag, const std::function<void()>& fn);

} // namespace platform
