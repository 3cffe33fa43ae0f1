// Named events of an entity: per-entity lists, values, removal and listeners that go away.
#include <gtest/gtest.h>

#include "platform/character/CharacterEvents.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {
struct Listener : Component {
    std::vector<std::string> heard;
    void Door() { heard.push_back("door"); }
    void Hit(float amount) { heard.push_back("hit " + std::to_string(static_cast<int>(amount))); }
    void Once() {
        heard.push_back("once");
        CharacterEvents::Unregister(world().Find("Player"), "Door",
                                    this, &Listener::Once);
    }
};

struct EventsFixture : ::testing::Test {
    World world;
    Entity* player = world.CreateEntity("Player");
    Entity* other = world.CreateEntity("Other");
    Listener* a = world.CreateEntity("A")->AddComponent<Listener>();
    Listener* b = world.CreateEntity("B")->AddComponent<Listener>();
};
}  // namespace

TEST_F(EventsFixture, RaiseReachesOnlyThatEntitysListenersInOrder) {
    CharacterEvents::Register(player, "Door", a, &Listener::Door);
    CharacterEvents::Register(player, "Door", b, &Listener::Door);
    CharacterEvents::Register(other, "Door", b, &Listener::Once);
    CharacterEvents::Raise(player, "Door");
    CharacterEvents::Raise(player, "Nobody");  // nobody listens: nothing happens
    EXPECT_EQ(a->heard, (std::vector<std::string>{"door"}));
    EXPECT_EQ(b->heard, (std::vector<std::string>{"door"}));
}

TEST_F(EventsFixture, UnregisterRemovesThePairThatWasAdded) {
    CharacterEvents::Register(player, "Door", a, &Listener::Door);
    CharacterEvents::Register(player, "Door", a, &Listener::Once);
    CharacterEvents::Unregister(player, "Door", a, &Listener::Door);
    CharacterEvents::Raise(player, "Door");  // Once removes itself during the raise
    CharacterEvents::Raise(player, "Door");
    EXPECT_EQ(a->heard, (std::vector<std::string>{"once"}));
    EXPECT_EQ(CharacterEvents::ListenerCount(player, "Door"), 0u);
}

TEST_F(EventsFixture, ValuesMustFitTheListener) {
    LogCapture log;
    CharacterEvents::Register(player, "Hit", a, &Listener::Hit);
    CharacterEvents::Register(player, "Hit", b, &Listener::Door);  // takes no values: hears all
    CharacterEvents::Raise(player, "Hit", 25.f);
    CharacterEvents::Raise(player, "Hit", 25);  // an int is not a float
    CharacterEvents::Raise(player, "Hit");
    EXPECT_EQ(a->heard, (std::vector<std::string>{"hit 25"}));
    EXPECT_EQ(b->heard.size(), 3u);
    EXPECT_EQ(log.Count("character: event \"Hit\" of Player carries other values"), 2u);
}

TEST_F(EventsFixture, DestroyedListenersAreForgotten) {
    CharacterEvents::Register(player, "Door", a, &Listener::Door);
    CharacterEvents::Register(player, "Door", b, &Listener::Door);
    world.DestroyImmediate(&a->entity());
    CharacterEvents::Raise(player, "Door");
    EXPECT_EQ(b->heard.size(), 1u);
    EXPECT_EQ(CharacterEvents::ListenerCount(player, "Door"), 1u);
}

TEST_F(EventsFixture, FreeListenersWithValuesAndRemovalByOwner) {
    int sum = 0;
    int owner = 0;
    CharacterEvents::Register(player, "Score", &owner,
                              std::function<void(int, int)>([&](int x, int y) { sum += x * y; }));
    CharacterEvents::Raise(player, "Score", 3, 4);
    CharacterEvents::Unregister(player, "Score", &owner);
    CharacterEvents::Raise(player, "Score", 3, 4);
    EXPECT_EQ(sum, 12);
    CharacterEvents::Raise(nullptr, "Score", 1, 1);  // a missing entity is not an error
}
