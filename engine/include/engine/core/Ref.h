#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Object.h"

namespace engine {

/// Thrown when a component uses a required reference that names nothing; the frame loop catches it,
/// logs it with the scene object and component, and goes on with the next step.
class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

/// A reference to an engine object that knows when the object is gone: it reads as empty once the
/// object has been destroyed, so it is safe to keep across frames (a raw pointer is not).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object != nullptr ? object->Id() : ObjectId{}) {}
    Ref(T& object) : id_(object.Id()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or nullptr when the reference is empty or the object was destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }

    /// The object, for a reference the component requires: an empty one throws MissingReferenceError.
    T& operator*() const { return Required(); }
    T* operator->() const { return &Required(); }

    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    T& Required() const {
        T* object = Get();
        if (object == nullptr)
            throw MissingReferenceError("a required reference is empty or was destroyed");
        return *object;
    }

    ObjectId id_;
};

/// For a lookup the component requires (a GetComponent, a Find): the object, or MissingReferenceError.
template <class T>
T& Required(T* object, const char* what) {
    if (object == nullptr)
        throw MissingReferenceError(std::string("a required ") + what + " is missing");
    return *object;
}

}  // namespace engine
