// The prefab spawner element, the simple element base and the damage sensor.
#pragma once
#include "api/core/math/Color.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class SimpleElementBase : public LevelElement
{
    REDER_CLASS(SimpleElementBase, LevelElement);
    virtual Ref<RederEngine::Transform> get_ActingTransform() { return get_transform(); }
    virtual void Notify(Ref<System::Object> value) { (void)value; }
    virtual void NotifyPlain() {}
    virtual float QueryA() { return 0.0f; }
    virtual float QueryB() { return 0.0f; }
};

// Any input instantiates the prefab under the spawner (scale kept, at its origin) and answers it.
class PrefabSpawner final : public LevelElement
{
    REDER_CLASS(PrefabSpawner, LevelElement);
    void ctor() { tint = {0.5f, 0.5f, 0.5f, 0.5f}; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override { return Spawn(inputId, value); }
    // Without a prefab: logged with the element and an invalid operation.
    Ref<System::Object> Spawn(int32_t inputId, Ref<System::Object> value);
    Ref<RederEngine::Object> Instantiate();

    Ref<RederEngine::Object> prefab;
    RederEngine::Color tint;
    bool copyLayer;
    Ref<System::ActionOf<RederEngine::Object>> spawned;
};

// A related damage source entering the trigger gets a hit report; outputs 0 its damage, 1 the
// entering body and, with reportKind, 2 its kind.
class DamageSensor final : public PointElement
{
    REDER_CLASS(DamageSensor, PointElement);
    void OnTriggerEnter2D(Ref<System::Object> other);
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }

    int32_t sensorKind;
    Ref<RederEngine::Rigidbody2D> reportBody;
    bool reportKind;
    Ref<RederEngine::Object> extra;
};
