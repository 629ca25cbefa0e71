/*
 * Builds small scenes and checks one naming scheme from both ends: the paths a JSON state dump
 * writes, and the lookup that turns such a path back into its object. Rows, parent entries and
 * reference fields of the dump have to agree on the same strings, so one test compares them and
 * then feeds the listed paths to FindPath. A component holding a single object reference is
 * registered before each test, which gives the dump a reference to write.
 */
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/StateDump.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

struct Pointer : Component {
    Ref<SceneObject> target;
    static void Describe(TypeBuilder<Pointer>& type) { type.Field("target", &Pointer::target); }
};

class StateDumpTest : public EngineFixture {
protected:
    void SetUp() override { TypeRegistry::Register<Pointer>("DumpPointer"); }
};

TEST_F(StateDumpTest, ObjectsAreListedInHierarchyOrderByUniquePathsThatReferencesUse) {
    // Two roots and two children of the same name; the second bar is made before the first's label.
    SceneObject& first = Make("Bar");
    SceneObject& second = Make("Bar");
    SceneObject& other = Make("Other");
    // Listed in creation order, Bar[1]/Label would come ahead of Bar[0]/Label, so this order tells
    // the two orderings apart.
    SceneObject& secondLabel = scene().CreateObject("Label", &second.GetTransform());
    SceneObject& firstLabel = scene().CreateObject("Label", &first.GetTransform());
    SceneObject& value = scene().CreateObject("Value", &secondLabel.GetTransform());
    SceneObject& twin = scene().CreateObject("Value", &secondLabel.GetTransform());
    other.AddComponent<Pointer>().target = &twin;
    first.GetTransform().SetLocalPosition({10, 0, 0});
    firstLabel.GetTransform().SetLocalPosition({0, 2, 0});
    firstLabel.GetTransform().SetLocalScale({2, 2, 2});

    nlohmann::json dump = StateDump::Of(scene());
    std::vector<std::string> paths;
    for (const nlohmann::json& object : dump["objects"])
        paths.push_back(object["path"]);
    // An index appears just where siblings share a name: each Label is alone under its parent and
    // stays bare, while the two Value objects count from 0.
    std::vector<std::string> expected = {"Bar[0]",       "Bar[0]/Label",          "Bar[1]",
                                         "Bar[1]/Label", "Bar[1]/Label/Value[0]", "Bar[1]/Label/Value[1]",
                                         "Other"};
    EXPECT_EQ(paths, expected);
    const nlohmann::json& label = dump["objects"][1];
    EXPECT_EQ(label["parent"], "Bar[0]");
    EXPECT_EQ(dump["objects"][0]["parent"], nullptr);
    EXPECT_EQ(label["localPosition"], nlohmann::json({0.0, 2.0, 0.0}));
    // The world position adds the parent's offset: (10,0,0) + (0,2,0) = (10,2,0). The label's own
    // scale of 2 must not enter into it.
    EXPECT_EQ(label["position"], nlohmann::json({10.0, 2.0, 0.0}));
    EXPECT_EQ(label["localScale"], nlohmann::json({2.0, 2.0, 2.0}));
    EXPECT_EQ(dump["objects"][6]["components"][0]["fields"]["target"], "Bar[1]/Label/Value[1]");

    // Every dumped path names its own object again.
    std::vector<SceneObject*> objects = {&first, &firstLabel, &second, &secondLabel, &value, &twin, &other};
    // Needs objects in the same order as the expected paths, since both are read by one index.
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(scene().FindPath(paths[i]), objects[i]) << paths[i];
    EXPECT_EQ(scene().FindPath("Bar/Label"), &firstLabel) << "a plain path still finds the first match";
    // Two roots are named Bar, so index 2 is one past the last and gives null instead of a nearby
    // match.
    EXPECT_EQ(scene().FindPath("Bar[2]"), nullptr);
}

TEST_F(StateDumpTest, ANameThatLooksLikeAPlaceIsMatchedAsWritten) {
    // This name could also be read as the second Slot. The exact name has to win, while Slot[0]
    // still reaches the lone Slot although its own path carries no index.
    SceneObject& literal = Make("Slot[1]");
    SceneObject& slot = Make("Slot");
    EXPECT_EQ(literal.UniquePath(), "Slot[1]");
    EXPECT_EQ(slot.UniquePath(), "Slot");
    EXPECT_EQ(scene().FindPath("Slot[1]"), &literal);
    EXPECT_EQ(scene().FindPath("Slot[0]"), &slot);
}

}  // namespace
