// Every kind of type test answers through the class records as C++'s own conversions do: classes
// and their bases, interfaces (declared, of a base, of another interface), generic instances,
// arrays (not covariant), null and destroyed engine objects.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedComparer.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::Object;
using System::Collections::Generic::IComparer;
using System::Collections::Generic::List;

namespace CastTests
{
class IShape
{
    REDER_INTERFACE(IShape);
    virtual int32_t Corners() = 0;
};

// An interface with a base interface.
class ISolid : public IShape
{
    REDER_INTERFACE(ISolid);
    virtual int32_t Faces() = 0;
};

class ILabelled
{
    REDER_INTERFACE(ILabelled);
    virtual int32_t Label() = 0;
};

class Piece : public Object, public ILabelled
{
    REDER_CLASS(Piece, Object);
    int32_t Label() override { return label; }
    int32_t label;
};

// ILabelled comes from the base, IShape through ISolid.
class Block final : public Piece, public ISolid
{
    REDER_CLASS(Block, Piece);
    int32_t Corners() override { return 8; }
    int32_t Faces() override { return 6; }
    int32_t weight;
};

class Loose final : public Object
{
    REDER_CLASS(Loose, Object);
};

// Declared but never registered, as a class of a module that is not loaded.
class Unregistered final : public Object
{
    REDER_CLASS(Unregistered, Object);
};

class ByWeight final : public Object, public IComparer<Block>
{
    REDER_CLASS(ByWeight, Object);
    int32_t Compare(Ref<Block> x, Ref<Block> y) override { return x->weight - y->weight; }
};

// An engine object: reads as null once its native object is gone.
class Prop final : public RederEngine::Object, public ILabelled
{
    REDER_CLASS(Prop, RederEngine::Object);
    int32_t Label() override { return 1; }
};

REDER_CLASS_BEGIN(IShape, "CastTests", "IShape")
REDER_CLASS_END()
REDER_CLASS_BEGIN(ISolid, "CastTests", "ISolid")
    REDER_IMPLEMENTS(IShape);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ILabelled, "CastTests", "ILabelled")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Piece, "CastTests", "Piece")
    REDER_IMPLEMENTS(ILabelled);
    REDER_FIELD(label);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Block, "CastTests", "Block")
    REDER_IMPLEMENTS(ISolid);
    REDER_FIELD(weight);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Loose, "CastTests", "Loose")
REDER_CLASS_END()
REDER_CLASS_BEGIN(ByWeight, "CastTests", "ByWeight")
    REDER_IMPLEMENTS(IComparer<Block>);
REDER_CLASS_END()
REDER_CLASS_BEGIN(Prop, "CastTests", "Prop")
    REDER_IMPLEMENTS(ILabelled);
REDER_CLASS_END()

// Classes before the interfaces they implement: the registration must describe those first.
REDER_ASSEMBLY_BEGIN(RegisterCastTestsAssembly)
    REDER_ASSEMBLY_CLASS(Block);
    REDER_ASSEMBLY_CLASS(Piece);
    REDER_ASSEMBLY_CLASS(Loose);
    REDER_ASSEMBLY_CLASS(ByWeight);
    REDER_ASSEMBLY_CLASS(Prop);
    REDER_ASSEMBLY_CLASS(ISolid);
    REDER_ASSEMBLY_CLASS(IShape);
    REDER_ASSEMBLY_CLASS(ILabelled);
REDER_ASSEMBLY_END()

// Is, As, Cast and the class queries agree with the expectation, and with the answer and pointer
// of C++'s own conversion.
template<class T>
void CheckCast(const char* what, const Ref<Object>& object, bool expected)
{
    SCOPED_TRACE(what);
    Object* raw = object.Get();
    T* wanted = nullptr;
    if (expected)
    {
        if constexpr (ManagedInterface<T>)
            wanted = dynamic_cast<T*>(raw);
        else
            wanted = static_cast<T*>(raw);
        ASSERT_NE(nullptr, wanted);
    }
    if (raw != nullptr)
    {
        EXPECT_EQ(wanted, dynamic_cast<T*>(raw)) << "the answer C++ gives";
    }

    EXPECT_EQ(expected, Is<T>(object));
    EXPECT_EQ(wanted, As<T>(object).Get());
    EXPECT_EQ(expected, raw != nullptr && ManagedObjectIsInstanceOf(raw, T::ClassOf()));
    EXPECT_EQ(expected, raw != nullptr && ManagedClassIsSubclassOf(ManagedObjectClassOf(raw), T::ClassOf()));
    if (raw == nullptr || expected)
    {
        EXPECT_EQ(wanted, Cast<T>(object).Get());
    }
    else
    {
        EXPECT_EQ(System::InvalidCastException::ClassOf(), ManagedObjectClassOf(ThrownBy([&] { Cast<T>(object); }).Get()));
    }
}

struct CastCase
{
    const char* what;
    Ref<Object> object;
    void (*check)(const char* what, const Ref<Object>& object, bool expected);
    bool expected;
};

class ManagedCasts : public testing::Test
{
protected:
    void SetUp() override
    {
        RuntimeTests::EnsureTestAssembly();
        LoadManagedAssembly({"CastTests.dll", RegisterCastTestsAssembly});
    }
};

TEST_F(ManagedCasts, EveryKindOfTypeTestAnswersAsTheClassRecordsSay)
{
    Ref<Block> block = New<Block>();
    Ref<Piece> piece = New<Piece>();
    Ref<Prop> destroyed = New<Prop>();
    destroyed->m_CachedPtr = nullptr;
    Ref<List<Block>> blocks = New<List<Block>>();
    Ref<System::Array<Block>> blockArray = System::Array<Block>::New(2);
    Ref<System::Array<Piece>> pieceArray = System::Array<Piece>::New(2);
    System::Array<ILabelled>::ClassOf();
    System::Array<Object>::ClassOf();
    Ref<System::Array<int32_t>> numbers = System::Array<int32_t>::New(2);
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(1);
    ASSERT_FALSE(destroyed);

    const CastCase cases[] = {
        {"a class as itself", block, &CheckCast<Block>, true},
        {"a class as its base", block, &CheckCast<Piece>, true},
        {"a class as System.Object", block, &CheckCast<Object>, true},
        {"a base as a derived class", piece, &CheckCast<Block>, false},
        {"a class as an unrelated class", block, &CheckCast<Loose>, false},
        {"a class as a class without a record", block, &CheckCast<Unregistered>, false},
        {"a declared interface", block, &CheckCast<ISolid>, true},
        {"an interface of a base", block, &CheckCast<ILabelled>, true},
        {"an interface of an interface", block, &CheckCast<IShape>, true},
        {"an interface not implemented", piece, &CheckCast<ISolid>, false},
        {"null as a class", Ref<Object>(), &CheckCast<Block>, false},
        {"null as an interface", Ref<Object>(), &CheckCast<ILabelled>, false},
        {"a destroyed engine object as its class", destroyed, &CheckCast<Prop>, true},
        {"a destroyed engine object as an interface", destroyed, &CheckCast<ILabelled>, true},
        {"a destroyed engine object as another class", destroyed, &CheckCast<Block>, false},
        {"a generic instance as itself", blocks, &CheckCast<List<Block>>, true},
        {"a generic instance as another instance", blocks, &CheckCast<List<Piece>>, false},
        {"a class as a generic interface", New<ByWeight>(), &CheckCast<IComparer<Block>>, true},
        {"a class as another instance of the interface", New<ByWeight>(), &CheckCast<IComparer<Piece>>, false},
        {"an array as its own class", blockArray, &CheckCast<System::Array<Block>>, true},
        {"an array as System.Array", blockArray, &CheckCast<System::ArrayBase>, true},
        {"an array as an array of a base class", blockArray, &CheckCast<System::Array<Piece>>, false},
        {"an array as an array of objects", texts, &CheckCast<System::Array<Object>>, false},
        {"an array as an array of a derived class", pieceArray, &CheckCast<System::Array<Block>>, false},
        {"an array as an array of an interface it holds", blockArray, &CheckCast<System::Array<ILabelled>>, false},
        {"a value-type array as an array of objects", numbers, &CheckCast<System::Array<Object>>, false},
        {"a value-type array as an array of another value type", numbers, &CheckCast<System::Array<uint32_t>>, false},
    };
    for (const CastCase& test : cases)
        test.check(test.what, test.object, test.expected);
}

TEST_F(ManagedCasts, InterfaceReferencesCastFromTheObjectTheyPointInto)
{
    Ref<Block> block = New<Block>();
    block->label = 5;
    Ref<ILabelled> labelled = block;
    EXPECT_NE(static_cast<void*>(labelled.Get()), static_cast<void*>(block.Get())) << "the interface sits inside the object";

    EXPECT_EQ(block.Get(), As<Block>(labelled).Get());
    EXPECT_EQ(static_cast<ISolid*>(block.Get()), As<ISolid>(labelled).Get());
    EXPECT_EQ(6, Cast<ISolid>(labelled)->Faces());
    EXPECT_EQ(5, Cast<ILabelled>(Ref<IShape>(block))->Label());
    EXPECT_EQ(nullptr, As<ISolid>(Ref<ILabelled>(New<Piece>())).Get());
    EXPECT_EQ(System::InvalidCastException::ClassOf(), ManagedObjectClassOf(ThrownBy([&] { Cast<Loose>(labelled); }).Get()));

    EXPECT_TRUE(ManagedClassIsSubclassOf(ISolid::ClassOf(), IShape::ClassOf()));
    EXPECT_FALSE(ManagedClassHasParent(Block::ClassOf(), ILabelled::ClassOf())) << "interfaces are not parents";
}
} // namespace CastTests
