/*
 * Keeps the subscriber list of a pooled item and runs the sequence that ends one use of it.
 */
#include "game/arena/PooledItem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace game {

PooledItem::Subscription PooledItem::SubscribeOnDestroy(Callback callback) {
    const Subscription id = nextSubscription_++;
    onDestroy.push_back({id, std::move(callback)});
    return id;
}

void PooledItem::UnsubscribeOnDestroy(Subscription subscription) {
    std::erase_if(onDestroy, [subscription](const Entry& entry) { return entry.id == subscription; });
}

void PooledItem::DestroyPooled() {
    // Resetting and deactivating come before the callbacks, so the pool queues an item that is
    // already idle and ready for reuse.
    Reset();
    Owner().SetActive(false);
    // Index-based: a subscriber may unsubscribe itself while it is called.
    for (size_t i = 0; i < onDestroy.size(); ++i)
        onDestroy[i].callback(*this);
}

}  // namespace game
