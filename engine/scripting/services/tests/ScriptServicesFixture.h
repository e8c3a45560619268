// The managed side of the services' tests: the fixture components' managed classes, an interface
// module and game scripts; a fixture with a scripting manager over them.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "engine/scripting/behaviours/tests/BehaviourDoubles.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/services/tests/ServicesFixture.h"
#include "engine/scripting/tests/ScriptingFixture.h"

class MonoBehaviour;
class MonoManager;

namespace services_fixture::managed
{
// The engine classes (Component, Behaviour, MonoBehaviour, ScriptableObject) are the behaviour
// tests' doubles in the core module.
using RederEngine::Behaviour;
using RederEngine::Component;
using RederEngine::MonoBehaviour;

class IDamageable
{
    REDER_INTERFACE(IDamageable);
};
class IUnused
{
    REDER_INTERFACE(IUnused);
};

class Rigidbody2D : public Component, public IDamageable
{
    REDER_CLASS(Rigidbody2D, Component);
};
class Collider2D : public Behaviour
{
    REDER_CLASS(Collider2D, Behaviour);
};
class BoxCollider2D : public Collider2D
{
    REDER_CLASS(BoxCollider2D, Collider2D);
};

// Game scripts: Boss derives from Hero, which is damageable.
class Hero : public MonoBehaviour, public IDamageable
{
    REDER_CLASS(Hero, MonoBehaviour);
};
class Boss : public Hero
{
    REDER_CLASS(Boss, Hero);
};
class Crate : public MonoBehaviour
{
    REDER_CLASS(Crate, MonoBehaviour);
};

// Records its calls as (native instance ID, text).
using Calls = std::vector<std::pair<int32_t, std::string>>;
class Listener : public MonoBehaviour
{
    REDER_CLASS(Listener, MonoBehaviour);
    void Ping() { Record("Ping"); }
    void Fire() { Record("Fire"); }
    void OnAnimatorIK(int32_t layer) { Record("OnAnimatorIK " + std::to_string(layer)); }
    void OnJointBreak(float force) { Record("OnJointBreak " + std::to_string(int(force))); }
    // Its name hashes like "Fire130808", which no class has.
    void Fire6235() { Record("Fire6235"); }
    void Record(const std::string& text);

    static inline Calls s_Calls;
};

// Its OnRenderImage records the call, then throws.
class ImageEffect : public MonoBehaviour
{
    REDER_CLASS(ImageEffect, MonoBehaviour);
    void OnRenderImage(Ref<System::Object> source, Ref<System::Object> destination);
};

class GuiScript : public MonoBehaviour
{
    REDER_CLASS(GuiScript, MonoBehaviour);
    void OnGUI() { Listener::s_Calls.emplace_back(0, "OnGUI"); }
};

// ScriptableObjects, with and without a namespace.
class GameSettings : public RederEngine::ScriptableObject
{
    REDER_CLASS(GameSettings, RederEngine::ScriptableObject);
};
class LooseSettings : public RederEngine::ScriptableObject
{
    REDER_CLASS(LooseSettings, RederEngine::ScriptableObject);
};
// A script that carries the name of an engine class ("Rigidbody2D").
class NamesakeScript : public MonoBehaviour
{
    REDER_CLASS(NamesakeScript, MonoBehaviour);
};

// Pings its own GameObject from its Awake, as scripts that greet their siblings do.
class AwakeMessenger : public MonoBehaviour
{
    REDER_CLASS(AwakeMessenger, MonoBehaviour);
    void Awake();
};

// Destroys its GameObject when pinged.
class SelfDestroyer : public MonoBehaviour
{
    REDER_CLASS(SelfDestroyer, MonoBehaviour);
    void Ping();
};
} // namespace services_fixture::managed

// The object model with the fixture's classes and the script components, the managed binding,
// and an awoken scripting manager.
class ScriptServicesTest : public ServicesObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterMoreClasses() override;
    void RegisterMessageCallbacks() override;

    // A script component of the class on the GameObject.
    MonoBehaviour& AddScript(GameObject& gameObject, ManagedClass* klass);
    static System::Type* TypeOfClass(ManagedClass* klass);
    template<class T>
    static System::Type* ManagedTypeOf()
    {
        return TypeOfClass(T::ClassOf());
    }

    MonoManager* m_Manager = nullptr;
};
