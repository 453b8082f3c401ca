#pragma once
#include <any>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/Utils/SingletonMono.h"

enum class MessageBusType : int {
    NONE = 0,
    RequestUpdateRanking = 1,
    UpdatePlayerKillTutorial = 2,
    RequestUpdateShopItem = 3,
    OnLeaderboardUpdated = 7,
    CoinChanged = 8,
};

class Message {
public:
    Message() = default;
    explicit Message(MessageBusType type) : messageType(type) {}
    Message(MessageBusType type, std::any payload) : messageType(type), data(std::move(payload)) {}
    MessageBusType messageType = MessageBusType::NONE;
    std::any data;
};

// Typed publish/subscribe. Posted messages are delivered by the per-frame step within a real-time
// budget, newest subscriber first. A subscription is identified by the id Subscribe returns.
class MessageBus : public SingletonMono<MessageBus> {
public:
    using Handler = std::function<void(const Message&)>;
    using Subscription = int;
    using Clock = std::function<double()>; // seconds, monotonic

    static constexpr float MAX_FRAME_TIME = 0.016666668f;
    static inline bool isInitialize = false;

    void Initialize();
    Subscription Subscribe(MessageBusType type, Handler handler);
    void Unsubscribe(MessageBusType type, Subscription subscription);
    void SendMessage(const Message& message, bool immidiately = false);
    static void Annouce(const Message& message);
    static void AnnouceHighPriorityMessage(const Message& message);

    void Update() override;
    bool isInit() const { return isInit_; }
    size_t queuedCount() const { return normalMSGs.size(); }

    // Real-time source of the frame budget; tests inject a controllable one (null restores the default).
    static void SetClock(Clock clock);

private:
    struct Slot {
        Subscription id;
        Handler fn;
        bool live = true;
    };
    void Deliver(const Message& message);
    static double Now();

    std::map<MessageBusType, std::vector<std::shared_ptr<Slot>>> listeners;
    std::deque<Message> normalMSGs;
    double lastBreakTime = 0;
    bool isInit_ = false;
    Subscription nextId_ = 0;
    static inline Clock clock_;
};

// One subscription a screen holds: a new one replaces the old, and it is dropped on Reset or when
// the holder goes (a screen destroyed by a scene load without a hide leaves nothing behind).
class BusSubscription {
public:
    BusSubscription() = default;
    BusSubscription(const BusSubscription&) = delete;
    BusSubscription& operator=(const BusSubscription&) = delete;
    ~BusSubscription() { Reset(); }

    void Subscribe(MessageBusType type, MessageBus::Handler handler) {
        Reset();
        if (!MessageBus::IsInstanceValid()) return;
        type_ = type;
        id_ = MessageBus::Instance()->Subscribe(type, std::move(handler));
    }
    void Reset() {
        if (id_ && MessageBus::IsInstanceValid()) MessageBus::Instance()->Unsubscribe(type_, id_);
        id_ = 0;
    }
    explicit operator bool() const { return id_ != 0; }

private:
    MessageBusType type_ = MessageBusType::NONE;
    MessageBus::Subscription id_ = 0;
};
