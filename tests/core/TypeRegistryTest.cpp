/*
 * Registers small types through their static Describe and reads the resulting TypeInfo back. A
 * Describe call feeds the TypeBuilder member pointers, and each listed member becomes a FieldInfo
 * whose value, write and copy functions are handed the address of an object. The tests therefore
 * pass the same info to different objects. Each test registers its own type, so none relies on
 * another having run first.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"

using namespace engine;

namespace {

struct Settings {
    float speed = 2.0f;
    glm::vec3 offset{1, 2, 3};
    double precise = 0.5;
    static void Describe(TypeBuilder<Settings>& type) {
        type.Field("speed", &Settings::speed)
            .Field("offset", &Settings::offset)
            .Field("precise", &Settings::precise);
    }
};

/// A part a type holds (a helper object), whose values the type lists as its own.
struct Counter {
    int count = 0;
    float rate = 0.0f;
};

struct Keeper {
    int own = 1;
    Counter part;
    static void Describe(TypeBuilder<Keeper>& type) {
        // State takes two member pointers, first to the part and then to the value inside it. The
        // part's values are listed on either side of own, so the test can tell listing order from
        // member order.
        type.State("count", &Keeper::part, &Counter::count)
            .Field("own", &Keeper::own)
            .State("rate", &Keeper::part, &Counter::rate);
    }
};

// Maps each object to itself. The copied fields here are plain numbers, so the map only fills the
// argument that copy requires.
class SameObjects final : public CloneMap {
public:
    Object* Map(Object* original) const override { return original; }
};

struct Clashing : Component {
    int type = 0;
    static void Describe(TypeBuilder<Clashing>& builder) { builder.Field("type", &Clashing::type); }
};

TEST(TypeRegistry, FieldsAreListedInOrderWithTheirBasicValues) {
    const TypeInfo& info = TypeRegistry::Register<Settings>("Settings");
    ASSERT_EQ(info.Fields().size(), 3u);
    EXPECT_FALSE(info.IsComponent());
    Settings settings;
    EXPECT_EQ(std::get<float>(info.Fields()[0].value(&settings)), 2.0f);
    EXPECT_EQ(std::get<glm::vec3>(info.Fields()[1].value(&settings)), glm::vec3(1, 2, 3));
    // Types tools cannot set (a double) read as no value, with their type's name.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(info.Fields()[2].value(&settings)));
    EXPECT_EQ(info.Fields()[2].typeName, "double");
    // Compares addresses: Find must return the very TypeInfo that Register returned, not an equal
    // one.
    EXPECT_EQ(TypeRegistry::Find("Settings"), &info);
}

TEST(TypeRegistry, AComponentFieldMayNotTakeANameThatSceneFilesUseThemselves) {
    EXPECT_THROW(TypeRegistry::Register<Clashing>("Clashing"), std::logic_error);
}

TEST(TypeRegistry, AValueKeptInAPartIsListedUnderItsNameWhereTheTypeListsIt) {
    const TypeInfo& info = TypeRegistry::Register<Keeper>("Keeper");
    ASSERT_EQ(info.Fields().size(), 3u);
    EXPECT_EQ(info.Fields()[0].name, "count");
    EXPECT_EQ(info.Fields()[1].name, "own");
    EXPECT_EQ(info.Fields()[2].name, "rate");
    EXPECT_TRUE(info.Fields()[0].isState);
    EXPECT_FALSE(info.Fields()[1].isState);
    // Both are int, so a part's value reports its own type and not Counter.
    EXPECT_EQ(info.Fields()[0].typeName, info.Fields()[1].typeName);

    Keeper original;
    original.part.count = 7;
    original.part.rate = 0.25f;
    EXPECT_EQ(std::get<int>(info.Fields()[0].value(&original)), 7);
    EXPECT_EQ(info.Fields()[0].write(&original), nlohmann::json(7));
    // 0.25 is exact in binary, so float and double forms compare equal.
    EXPECT_EQ(info.Fields()[2].write(&original), nlohmann::json(0.25f));
    // A copy takes the part's values with the type's own.
    Keeper copy;
    const SameObjects map;
    for (const FieldInfo& field : info.Fields())
        field.copy(&copy, &original, map);
    EXPECT_EQ(copy.part.count, 7);
    EXPECT_EQ(copy.part.rate, 0.25f);
}

}  // namespace
