/*
 * Exercises a message bus that queues announced messages and gives them to subscribers on a frame
 * step, with a direct path that delivers at once. The fixture replaces the bus clock with a
 * variable that a test can move by hand, which makes handler time exact. Tests call Initialize
 * themselves because messages announced before it are dropped, then look at what the handlers
 * recorded.
 */
#include <vector>

#include "TempData.h"
#include "framework/Utils/MessageBus.h"

using namespace engine;

namespace {
class Bus : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The lambda captures the fixture, so TearDown must take it off the bus before this object
        // is gone.
        MessageBus::SetClock([this] { return now; });
        bus = MessageBus::Instance();
    }
    void TearDown() override {
        MessageBus::SetClock(nullptr);
        FrameworkTest::TearDown();
    }
    double now = 100;
    MessageBus* bus = nullptr;
    std::vector<std::string> seen;
};
} // namespace

TEST_F(Bus, NewestSubscriberFirstOnTheNextFrameOnly) {
    bus->Initialize();
    bus->Subscribe(MessageBusType::CoinChanged, [&](const Message&) { seen.push_back("A"); });
    bus->Subscribe(MessageBusType::CoinChanged, [&](const Message&) { seen.push_back("B"); });
    MessageBus::Annouce(Message(MessageBusType::CoinChanged));
    // Announcing only queues the message; no handler runs inside the call.
    EXPECT_TRUE(seen.empty());
    rt->Step(1.f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "A"}));
}

TEST_F(Bus, MessagesBeforeInitializeAreDroppedLaterOnesKeepOrder) {
    bus->Subscribe(MessageBusType::CoinChanged,
                   [&](const Message& m) { seen.push_back(std::any_cast<std::string>(m.data)); });
    // A subscriber is already registered, so the loss of this message comes from the missing
    // Initialize and not from a lack of listeners.
    MessageBus::Annouce(Message(MessageBusType::CoinChanged, std::string("early")));
    rt->Step(1.f / 60);
    EXPECT_TRUE(seen.empty());
    bus->Initialize();
    MessageBus::Annouce(Message(MessageBusType::CoinChanged, std::string("1")));
    MessageBus::Annouce(Message(MessageBusType::CoinChanged, std::string("2")));
    rt->Step(1.f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
}

TEST_F(Bus, SubscriptionsAreCountedAndRemovableDuringDispatch) {
    bus->Initialize();
    int a = 0, b = 0, twice = 0;
    MessageBus::Subscription self = 0, other = 0;
    other = bus->Subscribe(MessageBusType::RequestUpdateShopItem, [&](const Message&) { ++a; });
    // This handler is the newer one and so runs first, removing itself while the older one still
    // waits its turn. It captures self by reference because the value is assigned only after
    // Subscribe returns.
    self = bus->Subscribe(MessageBusType::RequestUpdateShopItem, [&](const Message&) {
        ++b;
        bus->Unsubscribe(MessageBusType::RequestUpdateShopItem, self);
    });
    auto h = [&](const Message&) { ++twice; };
    auto t1 = bus->Subscribe(MessageBusType::CoinChanged, h);
    bus->Subscribe(MessageBusType::CoinChanged, h);
    // Subscribing the same handler twice gives two separate subscriptions; removing one by its own
    // value leaves the other, so one send counts once.
    bus->Unsubscribe(MessageBusType::CoinChanged, t1);

    bus->SendMessage(Message(MessageBusType::RequestUpdateShopItem), true);
    bus->SendMessage(Message(MessageBusType::RequestUpdateShopItem), true);
    bus->SendMessage(Message(MessageBusType::CoinChanged), true);
    EXPECT_EQ(b, 1); // gone after unsubscribing itself
    EXPECT_EQ(a, 2); // the other handler still ran both times
    EXPECT_EQ(twice, 1);
    (void)other;
}

TEST_F(Bus, HandlerRemovingAnotherMidDispatchSkipsIt) {
    bus->Initialize();
    int first = 0;
    MessageBus::Subscription victim = bus->Subscribe(MessageBusType::CoinChanged, [&](const Message&) { ++first; });
    // Subscribed last in order to run first, with the victim still due in the same dispatch. With
    // the order swapped, the victim would run before its removal.
    bus->Subscribe(MessageBusType::CoinChanged,
                   [&](const Message&) { bus->Unsubscribe(MessageBusType::CoinChanged, victim); });
    bus->SendMessage(Message(MessageBusType::CoinChanged), true);
    EXPECT_EQ(first, 0);
}

TEST_F(Bus, SlowHandlerSpendsTheFrameBudget) {
    bus->Initialize();
    int count = 0;
    bus->Subscribe(MessageBusType::CoinChanged, [&](const Message&) {
        ++count;
        now += 0.02; // longer than one frame's budget
    });
    // Each message moves the clock by 0.02 s, so a frame handles one and keeps the rest: of three
    // announced, two are queued after the first step and the third is handled on the third step.
    for (int i = 0; i < 3; ++i) MessageBus::Annouce(Message(MessageBusType::CoinChanged));
    rt->Step(1.f / 60);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bus->queuedCount(), 2u);
    rt->Step(1.f / 60);
    EXPECT_EQ(count, 2);
    rt->Step(1.f / 60);
    EXPECT_EQ(count, 3);
}
