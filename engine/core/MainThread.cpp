/*
 * Callables queue up under a mutex and run in posting order on whichever thread drains them.
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
// Holds the thread that ran static initialization until BindToCurrentThread replaces it.
std::thread::id gMainId = std::this_thread::get_id();
} // namespace

void MainThread::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(gMutex);
    gQueue.push_back(std::move(action));
}

int MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap, so a running action can call Post without deadlocking on
        // gMutex.
        std::lock_guard lock(gMutex);
        batch.swap(gQueue);
    }
    for (auto& a : batch) Contain("MainThread: posted action threw: ", a);
    return static_cast<int>(batch.size());
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == gMainId; }
void MainThread::BindToCurrentThread() { gMainId = std::this_thread::get_id(); }
void MainThread::Clear() {
    std::lock_guard lock(gMutex);
    gQueue.clear();
}

} // namespace engine
