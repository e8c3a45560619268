#include "packages/ui-toolkit/core/PhysicsRaycastBridge.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::UI
{
namespace
{
constexpr const char* kPhysicsAssembly = "RederEngine.PhysicsModule.dll";
constexpr const char* kPhysics2DAssembly = "RederEngine.Physics2DModule.dll";

struct Parameter
{
    ManagedClass* klass;
    bool byRef;
};

// The public static method of exactly these parameters, declared on the class itself.
ManagedMethod* FindStatic(ManagedClass* klass, const char* name, std::initializer_list<Parameter> parameters)
{
    if (klass == nullptr)
        return nullptr;
    for (ManagedMethod* method : klass->Methods())
    {
        if (!method->isStatic || method->access != kFieldPublic || method->name != name || method->parameters.size() != parameters.size())
            continue;
        bool same = true;
        size_t i = 0;
        for (const Parameter& wanted : parameters)
        {
            const ManagedType& have = method->parameters[i++];
            same = same && wanted.klass != nullptr && have.klass == wanted.klass && have.byRef == wanted.byRef;
        }
        if (same)
            return method;
    }
    return nullptr;
}

// A failing query is logged and answers nothing, as a missing one does.
System::Object* Call(ManagedMethod* method, std::initializer_list<void*> arguments)
{
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, nullptr, const_cast<void**>(arguments.begin()), int32_t(arguments.size()), &exception, false);
    if (exception != nullptr)
    {
        Debug::LogException(Ref<System::Exception>(static_cast<System::Exception*>(exception)));
        return nullptr;
    }
    return result;
}

int32_t CountOf(System::Object* boxed) { return boxed != nullptr ? *static_cast<int32_t*>(UnboxManagedValue(boxed)) : 0; }
} // namespace

Ref<PhysicsRaycastBridge> PhysicsRaycastBridge::Instance()
{
    Statics& statics = StaticsOf<PhysicsRaycastBridge>();
    if (statics.s_Instance.Get() == nullptr)
    {
        statics.s_Instance = New<PhysicsRaycastBridge>();
        statics.s_Instance->FindMethods();
    }
    return statics.s_Instance;
}

void PhysicsRaycastBridge::FindMethods()
{
    ManagedClass* physics = FindManagedClass(kPhysicsAssembly, "RederEngine", "Physics");
    ManagedClass* physics2D = FindManagedClass(kPhysics2DAssembly, "RederEngine", "Physics2D");
    const Parameter ray{ManagedClassOf<Ray>(), false}, single{ManagedClassOf<float>(), false}, int32{ManagedClassOf<int32_t>(), false};
    const Parameter vector2{ManagedClassOf<Vector2>(), false};
    ManagedClass* hit3D = physics != nullptr ? FindManagedClass(kPhysicsAssembly, "RederEngine", "RaycastHit") : nullptr;
    ManagedClass* hit2D = physics2D != nullptr ? FindManagedClass(kPhysics2DAssembly, "RederEngine", "RaycastHit2D") : nullptr;
    const Parameter hitOut3D{hit3D, true};
    const Parameter hits3D{hit3D != nullptr ? ManagedArrayClass(hit3D, 1) : nullptr, false};
    const Parameter hits2D{hit2D != nullptr ? ManagedArrayClass(hit2D, 1) : nullptr, false};

    Raycast3D = FindStatic(physics, "Raycast", {ray, hitOut3D, single, int32});
    Raycast2D = FindStatic(physics2D, "Raycast", {vector2, vector2, single, int32});
    raycastAll3D = FindStatic(physics, "RaycastAll", {ray, single, int32});
    rayIntersectionAll2D = FindStatic(physics2D, "GetRayIntersectionAll", {ray, single, int32});
    rayIntersectionNonAlloc2D = FindStatic(physics2D, "GetRayIntersectionNonAlloc", {ray, hits2D, single, int32});
    raycastNonAlloc3D = FindStatic(physics, "RaycastNonAlloc", {ray, hits3D, single, int32});
}

Ref<System::Array<RaycastHit>> PhysicsRaycastBridge::RaycastAll3D(Ray ray, float distance, int32_t layerMask)
{
    if (raycastAll3D == nullptr)
        return nullptr;
    return static_cast<System::Array<RaycastHit>*>(Call(raycastAll3D, {&ray, &distance, &layerMask}));
}

int32_t PhysicsRaycastBridge::RaycastNonAlloc3D(Ray ray, Ref<System::Array<RaycastHit>> hits, float distance, int32_t layerMask)
{
    if (raycastNonAlloc3D == nullptr)
        return 0;
    System::Object* buffer = hits.Get();
    return CountOf(Call(raycastNonAlloc3D, {&ray, buffer, &distance, &layerMask}));
}

Ref<System::Array<RaycastHit2D>> PhysicsRaycastBridge::RayIntersectionAll2D(Ray ray, float distance, int32_t layerMask)
{
    if (rayIntersectionAll2D == nullptr)
        return nullptr;
    return static_cast<System::Array<RaycastHit2D>*>(Call(rayIntersectionAll2D, {&ray, &distance, &layerMask}));
}

int32_t PhysicsRaycastBridge::RayIntersectionNonAlloc2D(Ray ray, Ref<System::Array<RaycastHit2D>> hits, float distance, int32_t layerMask)
{
    if (rayIntersectionNonAlloc2D == nullptr)
        return 0;
    System::Object* buffer = hits.Get();
    return CountOf(Call(rayIntersectionNonAlloc2D, {&ray, buffer, &distance, &layerMask}));
}

REDER_CLASS_BEGIN(PhysicsRaycastBridge, "RederEngine.UI", "PhysicsRaycastBridge")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Instance);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Instance);
    REDER_METHOD(HasRaycast3D);
    REDER_METHOD(HasRaycast2D);
REDER_CLASS_END()
} // namespace RederEngine::UI
