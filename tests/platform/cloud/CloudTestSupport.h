/*
 * Lets cloud tests wait for callbacks and gives each a private data folder. Callbacks run inside
 * Drain on the pumping thread, so a test has to keep pumping to see an answer.
 */
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"

namespace cloudtest {

// Drains the main-thread queue until `done` holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        engine::MainThread::Drain();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last drain catches an answer queued during the final sleep, and makes a zero limit still
    // pump once.
    engine::MainThread::Drain();
    return done();
}

inline void PumpFor(std::chrono::milliseconds span) {
    PumpUntil([] { return false; }, span);
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // The process id separates parallel runs, the counter separates folders within one
        // process.
        path = std::filesystem::temp_directory_path() /
               ("reefbite_cloud_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        engine::Paths::SetDataDir(path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

} // namespace cloudtest
