#pragma once
#include <httplib.h>

#include <chrono>
#include <thread>

// Waits, at most `limit`, until `server` listens on its thread: a stop before that would be missed
// and leave it running.
inline bool WaitUntilListening(httplib::Server& server, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
