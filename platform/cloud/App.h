#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "platform/cloud/Task.h"

namespace platform::cloud {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

// The SDK's application object: the dependency check that callers run before anything else.
class App {
public:
    // Answers on the main thread (on a later drain, never inside the call).
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

    // Test hooks: the status the next checks answer, and how long they take.
    static void SetScriptedDependencyStatus(DependencyStatus status);
    static void SetDependencyLatency(std::chrono::milliseconds latency);
    static void ResetForTests();
};

// The installation of this copy of the game: a token kept in the data folder across runs.
class Installations {
public:
    // forceRefresh replaces the stored token. Answers on the main thread.
    static void GetTokenAsync(bool forceRefresh, std::function<void(TaskStatus, const std::string& token)> done);
};

} // namespace platform::cloud
