#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/FieldTraits.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// Describes the fields of a type C to the registry. A type lists them in a static member
///     static void Describe(TypeBuilder<C>& type) { type.Field("speed", &C::speed); ... }
/// in declaration order. Fields a base class declares are listed by the derived type's own Describe
/// (through a helper templated on the builder's type), since a builder describes one type.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// An inspector value: set by scene files, dumped and copied.
    template <class T, class Owner>
    TypeBuilder& Field(const char* name, T Owner::*member) {
        info_.fields_.push_back(MakeField<T>(name, member));
        return *this;
    }
    /// An inspector value that `check` vets once it is read: `check` throws FieldError for bad data,
    /// which the scene loader then names with its file, object, component and field.
    template <class T, class Owner>
    TypeBuilder& Field(const char* name, T Owner::*member, void (*check)(const T&)) {
        FieldInfo field = MakeField<T>(name, member);
        field.read = [member, check, read = std::move(field.read)](void* self, const nlohmann::json& json,
                                                                   FieldReader& reader) {
            read(self, json, reader);
            check(static_cast<C*>(self)->*member);
        };
        info_.fields_.push_back(std::move(field));
        return *this;
    }
    /// A value the code keeps: dumped and copied, but not set by scene files.
    template <class T, class Owner>
    TypeBuilder& State(const char* name, T Owner::*member) {
        FieldInfo field = MakeField<T>(name, member);
        field.isState = true;
        info_.fields_.push_back(std::move(field));
        return *this;
    }
    /// A value the code keeps in a part the type holds (a helper object, `part`): dumped and copied
    /// under `name` as if it were the type's own, so that moving it into a helper changes no dump.
    template <class T, class Part, class Owner>
    TypeBuilder& State(const char* name, Part Owner::*part, T Part::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "a part must belong to the type or one of its bases");
        using Traits = FieldTraits<T>;
        FieldInfo field;
        field.name = name;
        field.typeName = Traits::Name();
        field.isState = true;
        field.read = [part, member](void* self, const nlohmann::json& json, FieldReader& reader) {
            Traits::Read(static_cast<C*>(self)->*part.*member, json, reader);
        };
        field.write = [part, member](const void* self) {
            return Traits::Write(static_cast<const C*>(self)->*part.*member);
        };
        field.copy = [part, member](void* copy, const void* original, const CloneMap& map) {
            Traits::Copy(static_cast<C*>(copy)->*part.*member, static_cast<const C*>(original)->*part.*member,
                         map);
        };
        field.value = [part, member](const void* self) {
            return Traits::Value(static_cast<const C*>(self)->*part.*member);
        };
        info_.fields_.push_back(std::move(field));
        return *this;
    }
    /// A static field of the type: shared state that lives for the whole process.
    template <class T>
    TypeBuilder& Static(const char* name, T* variable) {
        using Traits = FieldTraits<T>;
        FieldInfo field;
        field.name = name;
        field.typeName = Traits::Name();
        field.isStatic = true;
        field.isState = true;
        field.read = [variable](void*, const nlohmann::json& json, FieldReader& reader) {
            Traits::Read(*variable, json, reader);
        };
        field.write = [variable](const void*) { return Traits::Write(*variable); };
        field.copy = [](void*, const void*, const CloneMap&) {};
        field.value = [variable](const void*) { return Traits::Value(*variable); };
        info_.fields_.push_back(std::move(field));
        return *this;
    }

    /// A load check: run once a scene or template entry has set every inspector value (before the
    /// awake step), it throws FieldError naming the fields when they do not fit together. Bad data is
    /// refused at load instead of being read past its end inside a step.
    TypeBuilder& Check(std::function<void(const C&)> check) {
        info_.checks_.push_back(
            [check = std::move(check)](const void* self) { check(*static_cast<const C*>(self)); });
        return *this;
    }
    /// Two lists that go together, entry for entry: they must be of the same length.
    template <class A, class B, class OwnerA, class OwnerB>
    TypeBuilder& SameLength(const char* nameA, A OwnerA::*a, const char* nameB, B OwnerB::*b) {
        return Check([nameA, a, nameB, b](const C& self) {
            const size_t lengthA = (self.*a).size();
            const size_t lengthB = (self.*b).size();
            if (lengthA != lengthB) {
                throw FieldError("'" + std::string(nameA) + "' has " + std::to_string(lengthA) +
                                 " entries and '" + nameB + "' has " + std::to_string(lengthB) +
                                 ": the two lists go together, entry for entry");
            }
        });
    }
    /// A list that needs at least `least` entries.
    template <class T, class Owner>
    TypeBuilder& MinLength(const char* name, T Owner::*member, size_t least) {
        return Check([name, member, least](const C& self) {
            const size_t length = (self.*member).size();
            if (length < least) {
                throw FieldError("'" + std::string(name) + "' has " + std::to_string(length) +
                                 " entries; it needs at least " + std::to_string(least));
            }
        });
    }
    /// A number taken as a size (segments, points) that must not exceed `most`: beyond it the memory a
    /// step would ask for, or its index arithmetic, runs away.
    template <class T, class Owner>
    TypeBuilder& AtMost(const char* name, T Owner::*member, T most) {
        return Check([name, member, most](const C& self) {
            if (!(self.*member <= most)) {
                throw FieldError("'" + std::string(name) + "' is " + std::to_string(self.*member) +
                                 "; it may be at most " + std::to_string(most));
            }
        });
    }
    /// A reference the component cannot do without (an asset, an object): null is bad data.
    template <class T, class Owner>
    TypeBuilder& Required(const char* name, T Owner::*member) {
        return Check([name, member](const C& self) {
            if (!(self.*member))
                throw FieldError("'" + std::string(name) + "' is required and may not be null");
        });
    }
    /// A number taken as a count or divisor that must be at least `least`.
    template <class T, class Owner>
    TypeBuilder& AtLeast(const char* name, T Owner::*member, T least) {
        return Check([name, member, least](const C& self) {
            if (!(self.*member >= least)) {
                throw FieldError("'" + std::string(name) + "' is " + std::to_string(self.*member) +
                                 "; it must be at least " + std::to_string(least));
            }
        });
    }

private:
    template <class T, class Owner>
    static FieldInfo MakeField(const char* name, T Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "a field must belong to the type or one of its bases");
        using Traits = FieldTraits<T>;
        FieldInfo field;
        field.name = name;
        field.typeName = Traits::Name();
        field.read = [member](void* self, const nlohmann::json& json, FieldReader& reader) {
            Traits::Read(static_cast<C*>(self)->*member, json, reader);
        };
        field.write = [member](const void* self) {
            return Traits::Write(static_cast<const C*>(self)->*member);
        };
        field.copy = [member](void* copy, const void* original, const CloneMap& map) {
            Traits::Copy(static_cast<C*>(copy)->*member, static_cast<const C*>(original)->*member, map);
        };
        field.value = [member](const void* self) {
            return Traits::Value(static_cast<const C*>(self)->*member);
        };
        return field;
    }

    TypeInfo& info_;
};

}  // namespace engine
