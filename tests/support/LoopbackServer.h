#pragma once
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/Listening.h"

// An HTTP server on 127.0.0.1 with a free port, listening on its own thread until destroyed.
// Register routes on `server` before Start(); slow handlers should give up once `stopping` is set.
class LoopbackServer {
public:
    ~LoopbackServer() { Stop(); }
    bool Start() {
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        thread = std::thread([this] { server.listen_after_bind(); });
        return WaitUntilListening(server);
    }
    void Stop() {
        stopping = true;
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::atomic<bool> stopping{false};
    int port = 0;

private:
    std::thread thread;
};
