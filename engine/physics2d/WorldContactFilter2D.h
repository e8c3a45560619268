// The contact filter and listener every 2D physics scene installs in its world: the filter
// brings the scene's collision rules together (disabled colliders, bodies that are not dynamic,
// the layer matrix, ignored pairs); the listener forwards the solver's contact events.
#pragma once
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"

class WorldContactFilter2D : public p2ContactFilter
{
public:
    explicit WorldContactFilter2D(PhysicsScene2D& scene) : m_Scene(scene) {}
    // The solver's question, answered by the scene's rules.
    bool AllowCollision(p2ShapeAttachment* attachmentA, p2ShapeAttachment* attachmentB) override
    {
        return ShouldCollide(attachmentA, attachmentB);
    }
    bool ShouldCollide(p2ShapeAttachment* attachmentA, p2ShapeAttachment* attachmentB);

private:
    PhysicsScene2D& m_Scene;
};

class WorldContactListener2D : public p2ContactListener
{
public:
    explicit WorldContactListener2D(PhysicsContacts2D& contacts) : m_Contacts(contacts) {}
    void ContactBegan(p2Contact* contact) override { m_Contacts.BeginContact(contact); }
    void ContactEnded(p2Contact* contact) override { m_Contacts.EndContact(contact); }
    void BeforeContactSolve(p2Contact* contact, const p2ManifoldSnapshot*) override { m_Contacts.PreSolve(contact); }
    void AfterContactSolve(p2Contact* contact, const p2PostSolveImpulses* impulses) override { m_Contacts.PostSolve(contact, impulses); }

private:
    PhysicsContacts2D& m_Contacts;
};
