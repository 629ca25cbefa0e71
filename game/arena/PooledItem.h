#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace game {

/// Base of every component that a Pool hands out. An item goes back when its use is over: its own logic
/// calls DestroyPooled, which resets it, deactivates its object and tells every subscriber (the pool
/// that made it puts it at the back of its queue). The pool never reclaims items on its own.
class PooledItem : public engine::Component {
public:
    using Callback = std::function<void(PooledItem&)>;
    using Subscription = uint32_t;

    /// The `onDestroy` list: subscribers are called, in the order they subscribed, with the item.
    Subscription SubscribeOnDestroy(Callback callback);
    void UnsubscribeOnDestroy(Subscription subscription);

protected:
    /// Each pooled type restores its per-use state here.
    virtual void Reset() = 0;
    /// Ends one use: Reset, deactivate the object, then the subscribers. An item with no subscriber is
    /// only reset and deactivated. Each use must end with exactly one call.
    void DestroyPooled();

private:
    struct Entry {
        Subscription id;
        Callback callback;
    };
    std::vector<Entry> onDestroy;
    Subscription nextSubscription_ = 1;
};

}  // namespace game
