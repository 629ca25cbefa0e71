/*
 * Checks that registering a type turns its Describe function into an ordered list of fields
 * readable from an instance, and that registration refuses a component field with a reserved name.
 * Each field is read by passing the object's address to the field's value function.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {

// Not derived from Component, so IsComponent() is false. The member initialisers are the values
// the test expects to read.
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
    EXPECT_EQ(TypeRegistry::Find("Settings"), &info);
}

TEST(TypeRegistry, AComponentFieldMayNotTakeANameThatSceneFilesUseThemselves) {
    // The field "type" is refused when the type is registered, before any component of it exists.
    EXPECT_THROW(TypeRegistry::Register<Clashing>("Clashing"), std::logic_error);
}

}  // namespace
