/*
 * Gives physics tests a small world to build in and a way to see what touched what. The fixture
 * owns an engine context with only physics switched on, and its helpers create objects in the
 * active scene and return the new collider, so a test can go on to add a body to its owner. Time
 * moves only when a test steps the engine through the inherited EngineSteps. A recorder component,
 * added to an object under test, keeps what its entry callbacks received for checking afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Systems.h"

namespace testing_support {

/// An engine with a physics system and an empty scene, stepped with frames of 1/60 s.
class PhysicsFixture : public ::testing::Test, public EngineSteps {
protected:
    // Declared first because the two references below are bound to what it holds.
    engine::EngineContext context{Only({.physics = true})};
    engine::Engine& engine = context.GetEngine();
    engine::PhysicsSystem& physics = *context.Physics();
    engine::Engine& SteppedEngine() override { return engine; }

    // The position is set after parenting. Callers that pass a parent, such as the ragdoll's
    // bones, give world positions.
    engine::SceneObject& Make(const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                              engine::Transform* parent = nullptr) {
        engine::SceneObject& object = engine.ActiveScene().CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        return object;
    }
    // The size is the full edge length, not half of it: Floor is 1 high and centred at y = -0.5,
    // which puts its top at 0.
    engine::BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size) {
        auto& box = Make(name, position).AddComponent<engine::BoxCollider>();
        box.size = size;
        return box;
    }
    engine::SphereCollider& Sphere(const std::string& name, glm::vec3 position, float radius) {
        auto& sphere = Make(name, position).AddComponent<engine::SphereCollider>();
        sphere.radius = radius;
        return sphere;
    }
    /// A floor whose top face is at y = 0.
    engine::BoxCollider& Floor() { return Box("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }
};

/// Writes down the trigger and collision entries its object receives.
class EntryRecorder : public engine::Component {
public:
    // The other object's name is copied, so a record can still be read after that object is gone.
    struct Contact {
        std::string other;
        bool otherHasBody = false;
        int contactCount = 0;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
    };
    std::vector<std::string> triggers;
    std::vector<Contact> collisions;

protected:
    void OnTriggerEntry(engine::Collider& other) override { triggers.push_back(other.Owner().Name()); }
    void OnCollisionEntry(const engine::Collision& collision) override {
        Contact contact;
        contact.other = collision.collider->Owner().Name();
        contact.otherHasBody = collision.rigidbody != nullptr;
        contact.contactCount = collision.contactCount;
        // Only the first contact point is kept. With no contacts, point and normal stay zero, so
        // check contactCount before reading them.
        if (collision.contactCount > 0) {
            contact.point = collision.GetContact(0).point;
            contact.normal = collision.GetContact(0).normal;
        }
        collisions.push_back(contact);
    }
};

}  // namespace testing_support
