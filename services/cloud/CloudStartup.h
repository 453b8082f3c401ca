#pragma once
#include <functional>

#include "data/config/FirebaseConfig.h"
#include "engine/core/Routine.h"

// Start-up's share of the cloud: start the SDK, wait (bounded) for it to report ready, give the
// remote fetch a short chance, then read the configuration once for the whole run.
class CloudStartup {
public:
    static constexpr float InitWaitSeconds = 10.f;
    static constexpr float FetchWaitSeconds = 5.f;

    // `done` receives the run's configuration (defaults when nothing could be read).
    static engine::Routine Run(std::function<void(const FirebaseConfig&)> done);
};
