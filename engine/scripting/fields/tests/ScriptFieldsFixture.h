// Managed classes for the script field tests, added to the scripting tests' assemblies: the
// engine value types, attributes and bases the serializer looks up in RederEngine.CoreModule.dll,
// and game script classes in Assembly-CSharp.dll. A fixture wakes a scripting manager over them,
// which registers the command tables.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/behaviours/tests/BehaviourDoubles.h"
#include "engine/scripting/tests/ScriptingFixture.h"
#include "engine/serialize/TypeTree.h"

struct MonoScriptCache;

namespace fields_test
{
struct Vector3
{
    float x, y, z;
};
// Column by column, as the managed Matrix4x4 stores it.
struct Matrix4x4
{
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
};
struct PropertyName
{
    int32_t id;
};

class SerializeField : public System::Attribute
{
    REDER_CLASS(SerializeField, System::Attribute);
};

class ISerializationCallbackReceiver
{
    REDER_INTERFACE(ISerializationCallbackReceiver);
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

class FormerlySerializedAsAttribute : public System::Attribute
{
    REDER_CLASS(FormerlySerializedAsAttribute, System::Attribute);
    void ctor(Ref<System::String> oldName) { m_oldName = oldName; }
    Ref<System::String> m_oldName;
};

// The attribute as fields carry it: each former name a class whose constructor passes it on.
#define FIELDS_TEST_FORMER_NAME(Name, Text)                                       \
    class Name final : public FormerlySerializedAsAttribute                       \
    {                                                                             \
        REDER_CLASS(Name, FormerlySerializedAsAttribute);                         \
        void ctor() { FormerlySerializedAsAttribute::ctor(System::String::New(Text)); } \
    };
FIELDS_TEST_FORMER_NAME(FormerlyHp, "hp")
FIELDS_TEST_FORMER_NAME(FormerlyScores, "scores")
FIELDS_TEST_FORMER_NAME(FormerlyTarget, "target")
FIELDS_TEST_FORMER_NAME(FormerlyPlace, "place")
#undef FIELDS_TEST_FORMER_NAME

using MonoBehaviour = RederEngine::MonoBehaviour;

class Texture2D : public RederEngine::Object
{
    REDER_CLASS(Texture2D, RederEngine::Object);
};

// --- Game scripts.

class StringHolder : public MonoBehaviour
{
    REDER_CLASS(StringHolder, MonoBehaviour);
    Ref<System::String> text;
};

class SmallNumbers : public MonoBehaviour
{
    REDER_CLASS(SmallNumbers, MonoBehaviour);
    bool flag;
    uint8_t byteValue;
    char16_t letter;
    int16_t shortValue;
};

class ArrayHolder : public MonoBehaviour
{
    REDER_CLASS(ArrayHolder, MonoBehaviour);
    Ref<System::Array<int32_t>> values;
    int32_t after;
};

class MatrixHolder : public MonoBehaviour
{
    REDER_CLASS(MatrixHolder, MonoBehaviour);
    Matrix4x4 matrix;
    PropertyName property;
};

// A fixed-size buffer of four ints, as the compiler generates it.
struct Buffer4
{
    int32_t FixedElementField;
    int32_t rest[3];
};
struct FixedInner
{
    Buffer4 buffer;
};
class FixedHolder : public MonoBehaviour
{
    REDER_CLASS(FixedHolder, MonoBehaviour);
    FixedInner inner;
    int32_t after;
};

class Item : public System::Object
{
    REDER_CLASS(Item, System::Object);
    int32_t value;
    void ctor() { value = 7; }
};
class ItemHolder : public MonoBehaviour
{
    REDER_CLASS(ItemHolder, MonoBehaviour);
    Ref<System::Array<Item>> items;
    Ref<System::Collections::Generic::List<Item>> itemList;
};

class BaseScript : public MonoBehaviour
{
    REDER_CLASS(BaseScript, MonoBehaviour);
    int32_t baseValue;
};
class DerivedScript : public BaseScript
{
    REDER_CLASS(DerivedScript, BaseScript);
    int32_t derivedValue;
};

class Skips : public MonoBehaviour
{
    REDER_CLASS(Skips, MonoBehaviour);
    Ref<System::Collections::Generic::Dictionary<int32_t, int32_t>> dictionary;
    Ref<System::Action> action;
    int32_t staticValue;
    int32_t readonlyValue;
    int32_t notSerialized;
    int32_t dotted;
    int32_t kept;
    int32_t hidden;
    int32_t shown;
};

enum class BigEnum : int64_t
{
    Far = 1
};
enum class SmallEnum : int32_t
{
    Near = 1
};
class EnumHolder : public MonoBehaviour
{
    REDER_CLASS(EnumHolder, MonoBehaviour);
    BigEnum big;
    SmallEnum small;
};

class ListHolder : public MonoBehaviour
{
    REDER_CLASS(ListHolder, MonoBehaviour);
    Ref<System::Collections::Generic::List<int32_t>> list;
};

class ReferenceHolder : public MonoBehaviour, public ISerializationCallbackReceiver
{
    REDER_CLASS(ReferenceHolder, MonoBehaviour);
    Ref<Texture2D> texture;
    Ref<RederEngine::FixtureThing> thing;
    Ref<System::Collections::Generic::List<RederEngine::FixtureThing>> things;
    int32_t number;
    void OnBeforeSerialize() override { ++s_Before; }
    void OnAfterDeserialize() override { ++s_After; }
    static inline int s_Before = 0;
    static inline int s_After = 0;
};

// A serializable class holding a reference, single and in an array.
class ThingSlot : public System::Object
{
    REDER_CLASS(ThingSlot, System::Object);
    Ref<RederEngine::FixtureThing> thing;
};
class SlotHolder : public MonoBehaviour
{
    REDER_CLASS(SlotHolder, MonoBehaviour);
    Ref<ThingSlot> slot;
    Ref<System::Array<ThingSlot>> slots;
};

class IntValue : public MonoBehaviour
{
    REDER_CLASS(IntValue, MonoBehaviour);
    int32_t value;
    Ref<System::Array<int32_t>> values;
};
class FloatValue : public MonoBehaviour
{
    REDER_CLASS(FloatValue, MonoBehaviour);
    float value;
    Ref<System::Array<int32_t>> values;
};

class NumbersOnly : public MonoBehaviour
{
    REDER_CLASS(NumbersOnly, MonoBehaviour);
    int32_t a;
    float b;
    Vector3 position;
};

// A chain of nested classes deeper than the serializer follows.
#define FIELDS_TEST_LINK(Name, Next)        \
    class Name : public System::Object      \
    {                                       \
        REDER_CLASS(Name, System::Object);  \
        Ref<Next> link;                     \
        Vector3 position;                   \
    };
class Link9 : public System::Object
{
    REDER_CLASS(Link9, System::Object);
    int32_t end;
};
FIELDS_TEST_LINK(Link8, Link9)
FIELDS_TEST_LINK(Link7, Link8)
FIELDS_TEST_LINK(Link6, Link7)
FIELDS_TEST_LINK(Link5, Link6)
FIELDS_TEST_LINK(Link4, Link5)
FIELDS_TEST_LINK(Link3, Link4)
FIELDS_TEST_LINK(Link2, Link3)
FIELDS_TEST_LINK(Link1, Link2)
#undef FIELDS_TEST_LINK
class ChainRoot : public MonoBehaviour
{
    REDER_CLASS(ChainRoot, MonoBehaviour);
    Ref<Link1> link;
};

class AbstractScript : public MonoBehaviour
{
    REDER_CLASS(AbstractScript, MonoBehaviour);
    virtual void Act() = 0;
};

// Stored before its fields were renamed; Renamed reads it.
class BeforeRename : public MonoBehaviour
{
    REDER_CLASS(BeforeRename, MonoBehaviour);
    int32_t hp;
    Ref<System::Array<int32_t>> scores;
    Ref<Texture2D> target;
    Vector3 place;
};
class Renamed : public MonoBehaviour
{
    REDER_CLASS(Renamed, MonoBehaviour);
    int32_t health;
    Ref<System::Array<int32_t>> points;
    Ref<Texture2D> goal;
    Vector3 position;
};

// Its serialization callbacks throw.
class ThrowingReceiver : public MonoBehaviour, public ISerializationCallbackReceiver
{
    REDER_CLASS(ThrowingReceiver, MonoBehaviour);
    int32_t value;
    void OnBeforeSerialize() override { ThrowNew<System::InvalidOperationException>(Str("before serialize failed")); }
    void OnAfterDeserialize() override
    {
        ++s_After;
        ThrowNew<System::InvalidOperationException>(Str("after deserialize failed"));
    }
    static inline int s_After = 0;
};

class ThrowingScript : public MonoBehaviour
{
    REDER_CLASS(ThrowingScript, MonoBehaviour);
    int32_t value;
    void ctor();
    static inline int s_Constructed = 0;
};
} // namespace fields_test

REDER_VALUE_TYPE(fields_test::Vector3);
REDER_VALUE_TYPE(fields_test::Matrix4x4);
REDER_VALUE_TYPE(fields_test::PropertyName);
REDER_VALUE_TYPE(fields_test::Buffer4);
REDER_VALUE_TYPE(fields_test::FixedInner);
REDER_ENUM(fields_test::BigEnum);
REDER_ENUM(fields_test::SmallEnum);

// Adds the classes to the scripting tests' assemblies once per process.
void LoadScriptFieldFixtureClasses();

// The scripting tests' object model with the script component classes, and a scripting manager.
class ScriptFieldsTest : public ScriptingTest
{
protected:
    void SetUp() override;

    template<class T>
    static T* New()
    {
        return static_cast<T*>(NewManagedObjectAndConstructForTest(T::ClassOf()));
    }
    static System::Object* NewManagedObjectAndConstructForTest(ManagedClass* klass);

    // The instance's fields through the kinds, with a temporary queue (no script cache).
    static dynamic_array<uint8_t> Write(System::Object* instance, uint32_t flags = 0);
    static void Read(System::Object* instance, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0);
    // The tree under a root "Base" node.
    static void BuildTree(System::Object* instance, TypeTree& tree);
    static void ReadTree(System::Object* instance, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0);
    // The field names of the class's commands for a key, in queue order (callbacks as "()").
    static std::vector<std::string> CommandNames(ManagedClass* klass, uint16_t key);
    // The words' bytes in memory order, as stored data.
    static dynamic_array<uint8_t> FromWords(std::initializer_list<int32_t> words);
};
