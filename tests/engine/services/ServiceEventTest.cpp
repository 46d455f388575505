// Subscribing and unsubscribing, also from inside a handler while the event is raised.
#include <gtest/gtest.h>

#include "engine/services/ServiceEvent.h"

using namespace dl;

// Changes the subscriber list from inside a handler and follows the effect over two raises. The
// first handler removes the second, which has not run yet, and adds a third that must wait for the
// next raise.
TEST(ServiceEvent, HandlersChangedDuringARaiseTakeEffectAtOnceForRemovalAndNextTimeForAdding) {
    ServiceEvent<int> event;
    std::vector<std::string> calls;
    ServiceEvent<int>::Token second = 0, added = 0;
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);
        // The token guards against adding again on the second raise; 0 means no subscription.
        if (!added) added = event.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });

    event.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first 1"});
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "added 2"}));
    EXPECT_EQ(event.SubscriberCount(), 2);
    EXPECT_FALSE(event.Unsubscribe(second)) << "already gone";
    EXPECT_TRUE(event.Unsubscribe(added));
    EXPECT_EQ(event.Subscribe(nullptr), 0) << "an empty handler is refused";
}
