#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Instantiate.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/arena/PooledItem.h"

namespace game {

/// Ready-made copies of a template, handed out first in, first out and taken back when each item calls
/// DestroyPooled, so that short-lived objects (the vacuum head's suction lines) are reused rather than
/// made and destroyed. Every item is made at construction, as a child of a holder object named
/// "Pool (T)"; handing out or taking back an item only moves one reference and switches the item's
/// active flag. The pool keeps no list of items in use: they find their way back through their
/// `onDestroy` subscription.
///
/// Items outlive the pool (they belong to the scene); an item that returns after its pool is gone is
/// only reset and deactivated. Main thread only; not copyable.
template <class T>
class Pool {
    static_assert(std::is_base_of_v<PooledItem, T>, "a pool holds PooledItem components");

public:
    /// `original` is a template object whose root carries a T. A count of 0 or less makes no item; the
    /// holder is made all the same.
    Pool(const engine::SceneObject& original, int count) : queue_(std::make_shared<Queue>()) {
        engine::SceneObject& holder =
            engine::SceneObject::Create("Pool (" + engine::TypeRegistry::Of<T>().Name() + ")");
        holder_ = holder;
        queue_->items.resize(static_cast<size_t>(count > 0 ? count : 0));
        std::weak_ptr<Queue> queue = queue_;
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& copy = engine::Instantiate(original);
            copy.GetTransform().SetParent(&holder.GetTransform(), true);
            T& item = engine::Required(copy.template GetComponent<T>(), "pooled component on the template");
            item.SubscribeOnDestroy([queue](PooledItem& returned) {
                if (std::shared_ptr<Queue> owner = queue.lock())
                    owner->Push(static_cast<T&>(returned));
            });
            queue_->Push(item);
            copy.SetActive(false);
        }
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    bool IsAvailable() const { return queue_->count > 0; }

    /// Hands out the item at the head of the queue at the world origin with no rotation.
    bool TryInstantiate(T*& instantiateEntity) {
        return TryInstantiate(instantiateEntity, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    /// Hands out the item at the head of the queue, placed and activated; false (and no item) when the
    /// queue is empty, which counts a miss.
    bool TryInstantiate(T*& instantiateEntity, glm::vec3 position, glm::quat rotation) {
        instantiateEntity = nullptr;
        while (queue_->count > 0) {
            T* item = queue_->Pop();
            if (item == nullptr)
                continue;  // destroyed by someone else: it cannot come back
            item->GetTransform().SetPositionAndRotation(position, rotation);
            item->Owner().SetActive(true);
            instantiateEntity = item;
            return true;
        }
        ++numTimesUnavailableWhenRequested;
        return false;
    }

    /// The holder object of the items.
    engine::SceneObject* Holder() const { return holder_.Get(); }

    /// Requests that found the queue empty; for inspection only.
    int numTimesUnavailableWhenRequested = 0;

private:
    /// The `available` queue: a ring of references that grows only if more items come back than it
    /// holds (never for the items of one pool used as intended).
    struct Queue {
        std::vector<engine::Ref<T>> items;
        size_t head = 0;
        size_t count = 0;

        void Push(T& item) {
            if (count == items.size()) {
                std::vector<engine::Ref<T>> grown(items.size() * 2 + 1);
                for (size_t i = 0; i < count; ++i)
                    grown[i] = items[(head + i) % items.size()];
                items = std::move(grown);
                head = 0;
            }
            items[(head + count) % items.size()] = engine::Ref<T>(item);
            ++count;
        }
        T* Pop() {
            T* item = items[head].Get();
            head = (head + 1) % items.size();
            --count;
            return item;
        }
    };

    std::shared_ptr<Queue> queue_;
    engine::Ref<engine::SceneObject> holder_;
};

}  // namespace game
