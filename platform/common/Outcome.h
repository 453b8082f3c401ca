#pragma once
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

// What one SDK call does, scripted by tests or drawn from the settings.
struct Outcome {
    enum class Kind { Success, NoFill, Error, Never, Throw };
    Kind kind = Kind::Success;
    std::string code;      // error code name for Error
    float latency = -1;    // seconds of frame time; negative: the settings' value
    float closeAfter = -1; // full-screen shows: the viewer presses close after this many seconds

    static Outcome Ok(float latency = -1) { return {Kind::Success, "", latency, -1}; }
    static Outcome NoFill(float latency = -1) { return {Kind::NoFill, "NoFill", latency, -1}; }
    static Outcome Fail(std::string code, float latency = -1) { return {Kind::Error, std::move(code), latency, -1}; }
    static Outcome Never() { return {Kind::Never, "", -1, -1}; }
    static Outcome Throws() { return {Kind::Throw, "", -1, -1}; }
    // A full-screen ad whose viewer closes it after `seconds`.
    static Outcome ClosedAfter(float seconds) { return {Kind::Success, "", -1, seconds}; }
    bool failed() const { return kind == Kind::NoFill || kind == Kind::Error; }
};

// Thrown by a stand-in call scripted with Outcome::Throws, as a misbehaving native SDK would.
class SdkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Outcomes queued per call name ("mediation.LoadInterstitial"), or per call and argument
// ("mediation.LoadInterstitial:unit-1"), taken one per call in order.
class Script {
public:
    void Push(const std::string& call, Outcome o) { queues_[call].push_back(std::move(o)); }
    void Clear() { queues_.clear(); }
    std::optional<Outcome> Take(const std::string& call, const std::string& arg) {
        if (!arg.empty())
            if (auto o = TakeKey(call + ":" + arg)) return o;
        return TakeKey(call);
    }
    size_t Remaining(const std::string& call) const {
        auto it = queues_.find(call);
        return it == queues_.end() ? 0 : it->second.size();
    }

private:
    std::optional<Outcome> TakeKey(const std::string& key) {
        auto it = queues_.find(key);
        if (it == queues_.end() || it->second.empty()) return std::nullopt;
        Outcome o = it->second.front();
        it->second.pop_front();
        return o;
    }
    std::map<std::string, std::deque<Outcome>> queues_;
};

} // namespace platform
