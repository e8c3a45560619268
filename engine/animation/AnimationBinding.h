// How animation curves reach component state: per (component class, custom binding kind) a binding
// object turns a property path into a generic binding, binds it to a concrete object and then
// reads and writes the animated value.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/objects/Object.h"
#include "engine/objects/PPtr.h"

// What the binding's value is: a float, a bool, an int or a reference to an object of a type.
enum class AnimationValueKind : int32_t
{
    kFloat,
    kBool,
    kInt,
    kObjectReference,
};

struct AnimationValueType
{
    AnimationValueKind kind = AnimationValueKind::kFloat;
    const TypeRecord* objectType = nullptr; // for object references
};

// The identity of one animated value, as clips store it and as bindings fill it in: the path and
// attribute hashes, the component's script and type, the custom binding that serves it, and
// whether the curve holds object references or integers (run-time only: never stored).
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    int32_t typeID = -1;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
    uint8_t isDiscreteCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BoundCurve
{
    int32_t boundValue = 0;
    Object* targetObject = nullptr;
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetObjectReferenceValue(const BoundCurve& bound, InstanceID value) const = 0;
    virtual InstanceID GetObjectReferenceValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const core::string& path, bool isObjectReference, GenericBinding& out) const = 0;
    // The value type, or null when the binding does not apply to the target.
    virtual const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual core::string GetCurveAttributeName(const GenericBinding&) const { return core::string(); }
    virtual core::string GetSerializedPropertyPath(const GenericBinding&) const { return core::string(); }
};

extern const AnimationValueType kAnimationFloatValue;
extern const AnimationValueType kAnimationBoolValue;
extern const AnimationValueType kAnimationIntValue;
