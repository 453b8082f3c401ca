/*
 * Runs as a coroutine that starts the SDK, polls once per frame through two time-limited waits,
 * and hands the resulting configuration to the callback.
 */
#include "services/cloud/CloudStartup.h"

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "services/cloud/FirebaseManager.h"

engine::Routine CloudStartup::Run(std::function<void(const FirebaseConfig&)> done) {
    engine::Ref<FirebaseManager> fm(FirebaseManager::Instance());
    if (!fm) {
        if (done) done(FirebaseConfig{});
        co_return;
    }
    fm->Init();

    // The SDK may never report ready (missing dependencies): do not hold start-up forever.
    float waited = 0;
    // The manager can be destroyed between frames, so the reference is tested on each pass.
    // Unscaled time keeps the limit working when game time is stopped.
    while (fm && !fm->IsInitialized() && waited < InitWaitSeconds) {
        co_await engine::NextFrame();
        waited += engine::Time::unscaledDeltaTime();
    }
    if (!fm) {
        if (done) done(FirebaseConfig{});
        co_return;
    }
    if (!fm->IsInitialized())
        engine::Debug::LogWarning("[FirebaseManager] the cloud SDK did not report ready; going on without it");

    waited = 0;
    // Gets its own 5 seconds on top of the first 10, and ends early when the network is
    // unreachable.
    while (fm && !fm->IsRemoteConfigFetchComplete() && waited < FetchWaitSeconds &&
           engine::Application::internetReachability() != 0) {
        co_await engine::NextFrame();
        waited += engine::Time::unscaledDeltaTime();
    }
    FirebaseConfig config = fm ? fm->ParseConfig<FirebaseConfig>() : FirebaseConfig{};
    if (done) done(config);
}
