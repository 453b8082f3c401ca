/*
 * Queues messages and hands them to the handlers subscribed to their type. Posted messages wait
 * for Update, which does nothing until Initialize has run; immediate ones go straight to Deliver,
 * initialized or not. The static senders do nothing when there is no instance.
 */
#include "framework/Utils/MessageBus.h"

#include <exception>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"

void MessageBus::SetClock(Clock clock) { clock_ = std::move(clock); }

double MessageBus::Now() {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void MessageBus::Initialize() {
    normalMSGs = {}; // anything posted before start-up finished is dropped
    isInitialize = true;
    isInit_ = true;
}

MessageBus::Subscription MessageBus::Subscribe(MessageBusType type, Handler handler) {
    if (!handler) return 0;
    // Ids start at 1, which leaves 0 to mean "no subscription".
    auto slot = std::make_shared<Slot>(Slot{++nextId_, std::move(handler), true});
    listeners[type].push_back(slot);
    return slot->id;
}

void MessageBus::Unsubscribe(MessageBusType type, Subscription subscription) {
    auto it = listeners.find(type);
    if (it == listeners.end()) return;
    auto& list = it->second;
    for (auto s = list.begin(); s != list.end(); ++s) {
        if ((*s)->id == subscription) {
            (*s)->live = false;
            list.erase(s);
            return;
        }
    }
}

void MessageBus::SendMessage(const Message& message, bool immidiately) {
    if (immidiately) Deliver(message);
    else normalMSGs.push_back(message);
}

void MessageBus::Annouce(const Message& message) {
    if (auto* bus = Instance()) bus->SendMessage(message, false);
}

void MessageBus::AnnouceHighPriorityMessage(const Message& message) {
    if (auto* bus = Instance()) bus->Deliver(message);
}

void MessageBus::Deliver(const Message& message) {
    auto it = listeners.find(message.messageType);
    if (it == listeners.end()) return;
    // The copied pointers also keep an erased slot alive, so its `live` flag can still be read. A
    // handler added during delivery misses the current message.
    auto snapshot = it->second; // handlers may (un)subscribe while we walk
    for (auto s = snapshot.rbegin(); s != snapshot.rend(); ++s) {
        if (!(*s)->live) continue; // unsubscribed earlier in this delivery
        engine::Contain("[MessageBus] handler failed: ", [&] { (*s)->fn(message); });
    }
}

void MessageBus::Update() {
    if (!isInit_ || normalMSGs.empty()) return;
    lastBreakTime = Now();
    while (!normalMSGs.empty()) {
        // The budget is checked between messages, so one slow handler can overrun it; what remains
        // waits for the next step.
        if (Now() - lastBreakTime >= MAX_FRAME_TIME) break;
        // Taken off the queue first, so a handler may post or call Initialize without disturbing
        // the message being delivered.
        Message m = std::move(normalMSGs.front());
        normalMSGs.pop_front();
        Deliver(m);
    }
}
