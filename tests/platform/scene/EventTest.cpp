/*
 * Checks that a subscription is matched by object and member function together, that raising or
 * removing without a match does nothing, and that a handler may remove itself during a raise.
 */
#include <gtest/gtest.h>

#include "platform/scene/Event.h"

using namespace cr;

namespace {
struct Counter {
    Event* event = nullptr;
    int hits = 0;
    void Hit() { ++hits; }
    // Removes its own subscription while Raise is still running, so event must be set first.
    void HitAndLeave() {
        ++hits;
        event->Remove(this, &Counter::HitAndLeave);
    }
};
}  // namespace

TEST(Event, AddRemoveByObjectAndMember) {
    Event e;
    Counter a, b;
    e.Raise();  // empty: nothing happens
    e.Add(&a, &Counter::Hit);
    e.Add(&b, &Counter::Hit);
    e.Raise();
    e.Remove(&a, &Counter::Hit);
    e.Remove(&a, &Counter::HitAndLeave);  // not subscribed: no effect
    e.Raise();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 2);
}

TEST(Event, UnsubscribingDuringRaiseIsSafe) {
    Event e;
    Counter a, b;
    a.event = b.event = &e;
    e.Add(&a, &Counter::HitAndLeave);
    e.Add(&b, &Counter::Hit);
    e.Raise();
    e.Raise();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 2);
    EXPECT_EQ(e.Count(), 1u);
}
