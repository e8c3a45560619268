// Turns "a path below the animated root, a class and an attribute name" into a concrete target:
// the address of a float, bool or int field inside a native component or a script object, or the
// active flag of a GameObject, or a custom binding another module registered for a class. For each native class it builds once a table of every animatable field with its
// attribute hash (the CRC-32 of the dotted field path, so m_Color.r hashes like that text) and
// byte offset, taken from the class's type tree, and it reads and writes bound values as floats.
#pragma once
#include <cstdint>
#include "engine/animation/AnimationBinding.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Object.h"

class GameObject;
class Transform;
struct ManagedClass;
struct TypeRecord;

// One animated value bound to its target: the value's address (fields), what kind of target it
// is, and the target object with its instance ID, so that a destroyed target is noticed before
// anything is written.
struct BoundProperty
{
    void* targetPtr = nullptr;
    int32_t bindingType = 0;
    Object* targetObject = nullptr;
    InstanceID targetInstanceID = 0;
    uint32_t stateMask = 0; // legacy sampling: bit k when active state k drives it
    // Bound through a custom binding: the binding and its own index of the value.
    const IAnimationBinding* customBinding = nullptr;
    int32_t customIndex = 0;
    // A material property of a renderer: which material, property and component.
    int32_t materialIndex = 0;
    int32_t propertyID = -1;
    int32_t component = 0;
    // A script's reference field (a managed object slot): the managed class it holds.
    ManagedClass* referencedScriptClass = nullptr;
};

// Fields stored with this meta flag are never animated.
inline constexpr uint32_t kMetaNotAnimatable = 0x800000;

// Binding types of a bound curve.
enum AnimationBindingType : int32_t
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindTransformEuler = 4,
    kBindFloat = 5,
    kBindBool = 6,
    kBindGameObjectActive = 7,
    kBindObjectReference = 9,
    kBindInt = 10,
    kBindEnum = 11,
    kBindMaterialFloat = 14,
    kBindMaterialVector = 15,
    kBindMaterialScaleOffset = 16,
};

struct BindingTableEntry
{
    uint32_t attributeHash;
    uint32_t offset;
    int32_t bindingType;
    // Of a script's reference field: the managed class its objects must have.
    ManagedClass* referencedScriptClass;
};
static_assert(sizeof(BindingTableEntry) == 24, "one table entry");

// One heap block: this header, then the entries sorted by attribute hash.
struct ClassBindingTable
{
    const void* scriptClass;
    const TypeRecord* type;
    uint32_t count;
    BindingTableEntry* entries;
};
static_assert(sizeof(ClassBindingTable) == 32, "the table header");

// What Bind answers for a curve of the Animator class (its channels are the Animator's own):
// nothing is bound through the cache.
inline constexpr int32_t kAnimatorBindingMarker = -1;

// A custom binding's index is also its bound curves' binding type, so it starts past the
// built-in types.
inline constexpr int32_t kFirstCustomBindingSlot = 12;
inline constexpr int32_t kCustomBindingSlotCount = 40;

class MonoBehaviour;
// The first script component on the GameObject whose class is the script's or derives from it.
MonoBehaviour* FindScriptComponent(GameObject& gameObject, ManagedClass* klass);
// The class of a MonoScript reference; null when it names none.
ManagedClass* ScriptClassOf(const PPtr<Object>& script);

class GenericAnimationBindingCache
{
public:
    GenericAnimationBindingCache() = default;
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // Components of the class and its descendants may be animated through the binding, which is
    // kept in slot index (12-39) and asked in registration order.
    void RegisterCustomBinding(const TypeRecord* type, int32_t index, const IAnimationBinding* binding);
    // The identity of a curve: hashes of path and attribute, the class, and the first custom
    // binding registered for the class or a base of it that accepts the attribute.
    GenericBinding CreateGenericBinding(const core::string& path, const TypeRecord* type, InstanceID script, const core::string& attribute,
                                        bool isPPtrCurve) const;
    // Binds a curve's identity below the target: through its custom binding when it has one,
    // otherwise as the field binding below. Returns the binding type (the custom type for custom
    // bindings), kUnbound with out cleared when nothing binds, and kAnimatorBindingMarker with out
    // untouched for the Animator's class.
    int32_t Bind(const GenericBinding& binding, Transform& target, BoundProperty& out);
    // The same for custom and script bindings only; kUnbound for any other.
    int32_t BindScriptOrCustom(const GenericBinding& binding, Transform& target, BoundProperty& out);
    // Binds an attribute of the class on the target's GameObject (path is the curve's path, only
    // tested for being empty). Returns the binding type, kUnbound with out cleared when nothing binds.
    int32_t Bind(const TypeRecord* type, uint32_t attributeHash, bool isObjectReference, bool pathIsEmpty, Transform& target, BoundProperty& out);
    // The table of a native class, built from the component's type tree on first use.
    const ClassBindingTable* GetNativeTable(Object& component);
    // The table of a script component's class (its managed fields), built from its live managed
    // object's type tree on first use and shared by every component of the class; null without
    // a managed object.
    const ClassBindingTable* GetScriptTable(MonoBehaviour& behaviour);
    // Script classes go with the scripting domain: their tables are rebuilt on demand.
    void ClearScriptTables();

private:
    int32_t BindScriptField(const GenericBinding& binding, Transform& target, BoundProperty& out);

    struct CustomRegistration
    {
        const TypeRecord* type;
        int32_t index;
    };
    dynamic_array<CustomRegistration> m_CustomRegistrations{kMemAnimation};
    const IAnimationBinding* m_CustomBindings[kCustomBindingSlotCount] = {};
    dynamic_array<ClassBindingTable*> m_NativeTables{kMemAnimation};
    dynamic_array<ClassBindingTable*> m_ScriptTables{kMemAnimation};
};

GenericAnimationBindingCache& GetGenericAnimationBindingCache();
// The identity of a Transform channel (position, rotation, scale or euler) below the path.
GenericBinding CreateTransformBinding(const core::string& path, uint32_t channel);
// An Animator channel curve (a muscle, root or goal value, attribute = its channel code).
bool IsAnimatorChannelBinding(const GenericBinding& binding);
void DestroyGenericAnimationBindingCache();

float GetFloatValue(const BoundProperty& bound);
// Object references go through custom bindings (0 and no change for anything else).
InstanceID GetPPtrValue(const BoundProperty& bound);
// True when a field's stored reference changed (sets through custom bindings report none).
bool SetPPtrValue(const BoundProperty& bound, InstanceID value);
// True when the stored value changed.
bool SetFloatValue(const BoundProperty& bound, float value);
// An animated object's fields were written: its awake-after-load with mode 16.
void NotifyAnimatedObject(Object& object);
