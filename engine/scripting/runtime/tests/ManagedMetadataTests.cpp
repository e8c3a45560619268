#include <cstring>
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedComparer.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using namespace RuntimeTests;

class ManagedMetadata : public testing::Test
{
protected:
    void SetUp() override { EnsureTestAssembly(); }

    static ManagedImage* TestImage() { return ManagedAssemblyImage(FindManagedAssembly("RuntimeTests")); }
};

TEST_F(ManagedMetadata, AssembliesAreFoundByNameOrFileName)
{
    ManagedAssembly* assembly = FindManagedAssembly("RuntimeTests");
    ASSERT_NE(nullptr, assembly);
    EXPECT_EQ(assembly, FindManagedAssembly("runtimetests.DLL"));
    EXPECT_EQ(assembly, FindManagedAssembly("RUNTIMETESTS"));
    EXPECT_EQ(nullptr, FindManagedAssembly("RuntimeTests.exe"));
    EXPECT_EQ(GetCorlibImage(), ManagedAssemblyImage(FindManagedAssembly("mscorlib")));
    EXPECT_STREQ("RuntimeTests", ManagedClassAssemblyName(Node::ClassOf()));

    // Case is folded beyond ASCII.
    static ManagedAssembly* const unicode = LoadManagedAssembly({"Ärger.Σπίτι.dll", [](ManagedAssemblyBuilder&) {}});
    ASSERT_NE(nullptr, unicode);
    EXPECT_EQ(unicode, FindManagedAssembly("ärger.σπίτι"));
    EXPECT_EQ(unicode, FindManagedAssembly("ÄRGER.ΣΠΊΤΙ.DLL"));
    EXPECT_EQ(nullptr, FindManagedAssembly("Arger.Σπίτι"));
}

TEST_F(ManagedMetadata, NestedClassesAreFoundOnlyByTheirPath)
{
    ManagedImage* image = TestImage();
    ManagedClass* leaf = FindManagedClassInImage(image, "RuntimeTests", "Node/Leaf");
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(Node::Leaf::ClassOf(), leaf);
    EXPECT_EQ(Node::ClassOf(), ManagedClassDeclaringType(leaf));
    EXPECT_STREQ("RuntimeTests.Node/Leaf", ManagedClassFullName(leaf));
    EXPECT_EQ(nullptr, FindManagedClassInImage(image, "RuntimeTests", "Leaf"));
    EXPECT_EQ(nullptr, FindManagedClassInImage(image, "", "Leaf"));
    EXPECT_EQ(nullptr, FindManagedClassInImage(image, "RuntimeTests", "Node/Twig"));
    EXPECT_EQ(nullptr, FindManagedClassInImage(GetCorlibImage(), "System", "Object/Anything"));
    EXPECT_EQ(System::String::ClassOf(), FindManagedClassInImage(GetCorlibImage(), "System", "String"));
}

TEST_F(ManagedMetadata, FieldsRecordOffsetsTypesAndAttributes)
{
    ManagedField* value = FindManagedField(Derived::ClassOf(), "value");
    ASSERT_NE(nullptr, value) << "found in the base class";
    EXPECT_EQ(Node::ClassOf(), ManagedFieldParent(value));
    EXPECT_EQ(kManagedTypeI4, ManagedTypeKind(ManagedFieldType(value)));
    EXPECT_EQ(kFieldPublic, ManagedFieldAttributes(value) & kFieldAccessMask);
    EXPECT_EQ(kFieldPrivate, ManagedFieldAttributes(FindManagedField(Node::ClassOf(), "other")) & kFieldAccessMask);
    EXPECT_EQ(nullptr, FindManagedField(Node::ClassOf(), "extra"));

    ManagedField* tag = FindManagedField(ManagedClassOf<Tagged>(), "tag");
    EXPECT_EQ(16 + 8, ManagedFieldOffset(tag)) << "value-type fields count the box header";
    EXPECT_TRUE(ManagedFieldAttributes(tag) & kFieldNotSerialized);
    EXPECT_TRUE(ManagedFieldHasAttribute(ManagedClassOf<Tagged>(), tag, System::NonSerializedAttribute::ClassOf()));
    EXPECT_EQ(kManagedTypeString, ManagedTypeKind(ManagedFieldType(tag)));
    EXPECT_EQ(kManagedTypeValueType, ManagedTypeKind(ManagedFieldType(FindManagedField(Node::ClassOf(), "tagged"))));

    ManagedField* root = FindManagedField(Node::ClassOf(), "root");
    EXPECT_TRUE(ManagedFieldAttributes(root) & kFieldStatic);
}

TEST_F(ManagedMetadata, ClassQueriesAnswerKindsAndRelations)
{
    EXPECT_TRUE(ManagedClassIsSubclassOf(Derived::ClassOf(), Node::ClassOf()));
    EXPECT_TRUE(ManagedClassIsSubclassOf(Node::ClassOf(), Node::ClassOf()));
    EXPECT_FALSE(ManagedClassIsSubclassOf(Node::ClassOf(), Derived::ClassOf()));
    EXPECT_TRUE(ManagedClassHasParent(Derived::ClassOf(), System::Object::ClassOf()));
    EXPECT_TRUE(ManagedClassIsEnum(ManagedClassOf<Mood>()));
    EXPECT_TRUE(ManagedClassIsValueType(ManagedClassOf<Mood>()));
    EXPECT_EQ(ManagedClassOf<int32_t>(), ManagedClassElementType(ManagedClassOf<Mood>()));
    EXPECT_EQ(System::Enum::ClassOf(), ManagedClassParent(ManagedClassOf<Mood>()));
    EXPECT_TRUE(ManagedClassIsAbstract(System::ArrayBase::ClassOf()));
    EXPECT_EQ(nullptr, ManagedClassParent(System::Object::ClassOf()));

    ManagedClass* nodeArray = ManagedArrayClass(Node::ClassOf(), 1);
    EXPECT_EQ(nodeArray, System::Array<Node>::ClassOf());
    EXPECT_STREQ("Node[]", ManagedClassName(nodeArray));
    EXPECT_EQ(kManagedTypeSzArray, ManagedTypeKind(ManagedClassType(nodeArray)));
    EXPECT_EQ(Node::ClassOf(), ManagedClassOrElementClassFromType(ManagedClassType(nodeArray)));
    EXPECT_EQ(kManagedTypeArray, ManagedTypeKind(ManagedClassType(ManagedArrayClass(Node::ClassOf(), 2))));

    System::Object* typeObject = ManagedClassTypeObject(Node::ClassOf());
    EXPECT_EQ(typeObject, ManagedClassTypeObject(Node::ClassOf())) << "one type object per class";
    EXPECT_EQ(Node::ClassOf(), ManagedClassFromTypeObject(typeObject));
    EXPECT_EQ(nullptr, ManagedClassFromTypeObject(nullptr));
    EXPECT_EQ("RuntimeTests.Node", New<Node>(0)->GetType()->get_FullName()->ToUtf8());
}

TEST_F(ManagedMetadata, EnumParseReadsMemberNamesAndNumbers)
{
    const Ref<System::Type> mood(static_cast<System::Type*>(ManagedClassTypeObject(ManagedClassOf<Mood>())));
    EXPECT_EQ(System::Enum::Parse(mood, Str("Angry"), false), 7);
    EXPECT_EQ(System::Enum::Parse(mood, Str(" angry "), true), 7);
    EXPECT_EQ(System::Enum::Parse(mood, Str("-12"), false), -12);
    EXPECT_EQ(ThrownText([&] { System::Enum::Parse(mood, Str("angry"), false); }), "System.ArgumentException: Requested value 'angry' was not found.");
    EXPECT_EQ(ThrownText([&] { System::Enum::Parse(mood, Str("  "), true); }),
              "System.ArgumentException: Must specify valid information for parsing in the string.");
    EXPECT_EQ(ThrownText([&] { System::Enum::Parse(mood, Ref<System::String>(), true); }).rfind("System.ArgumentNullException", 0), 0u);
    const Ref<System::Type> node(static_cast<System::Type*>(ManagedClassTypeObject(Node::ClassOf())));
    EXPECT_EQ(ThrownText([&] { System::Enum::Parse(node, Str("Calm"), true); }).rfind("System.ArgumentException: Type provided must be an Enum.", 0), 0u);
}

TEST_F(ManagedMetadata, MethodsDescribeTheirSignatures)
{
    std::vector<ManagedMethod*> methods;
    ManagedClassMethods(Node::ClassOf(), methods);
    ManagedMethod* describe = nullptr;
    ManagedMethod* twice = nullptr;
    for (ManagedMethod* method : methods)
    {
        if (strcmp(ManagedMethodName(method), "Describe") == 0)
            describe = method;
        if (strcmp(ManagedMethodName(method), "Twice") == 0)
            twice = method;
    }
    ASSERT_NE(nullptr, describe);
    EXPECT_STREQ(".ctor", ManagedMethodName(methods[0]));
    EXPECT_EQ(2, ManagedMethodParameterCount(describe));
    EXPECT_EQ(System::String::ClassOf(), ManagedClassFromType(ManagedMethodParameterType(describe, 0)));
    EXPECT_EQ(ManagedClassOf<Point>(), ManagedClassFromType(ManagedMethodParameterType(describe, 1)));
    EXPECT_EQ(nullptr, ManagedMethodParameterType(describe, 2));
    EXPECT_EQ(System::String::ClassOf(), ManagedClassFromType(ManagedMethodReturnType(describe)));
    EXPECT_TRUE(ManagedMethodIsInstance(describe));
    EXPECT_FALSE(ManagedMethodIsInstance(twice));
    EXPECT_FALSE(ManagedTypeIsByRef(ManagedMethodParameterType(describe, 1)));
    EXPECT_FALSE(ManagedTypeIsOutParameter(ManagedMethodParameterType(describe, 1)));
    char* name = ManagedTypeName(ManagedMethodParameterType(describe, 1));
    EXPECT_STREQ("RuntimeTests.Point", name);
    FreeRuntimeMemory(name);
}

TEST_F(ManagedMetadata, ConcreteClassesGetAParameterlessConstructorAbstractOnesNoInstances)
{
    System::Object* exception = nullptr;
    System::Object* leaf = NewManagedObjectConstructed(Node::Leaf::ClassOf(), &exception);
    EXPECT_NE(nullptr, leaf);
    EXPECT_EQ(nullptr, exception);

    LogCapture capture;
    EXPECT_EQ(nullptr, NewManagedObject(System::ArrayBase::ClassOf()));
    EXPECT_TRUE(capture.HasMessage("Cannot create an instance of System.Array"));
}

TEST_F(ManagedMetadata, StaticsInitialiseOnFirstUseAndReset)
{
    ResetManagedStatics();
    Node::Statics& statics = StaticsOf<Node>();
    EXPECT_EQ(1, statics.constructorRuns);
    EXPECT_EQ(100, statics.root->value);
    StaticsOf<Node>();
    EXPECT_EQ(1, statics.constructorRuns);

    ResetManagedStatics();
    EXPECT_EQ(1, StaticsOf<Node>().constructorRuns) << "reset statics initialise again";
    ManagedField* runs = FindManagedField(Node::ClassOf(), "constructorRuns");
    EXPECT_EQ(&StaticsOf<Node>().constructorRuns, ManagedStaticFieldAddress(runs));
}

TEST_F(ManagedMetadata, BoxedValuesCompareAndPrintByValue)
{
    EXPECT_TRUE(Box(7)->Equals(Box(7).Get()));
    EXPECT_FALSE(Box(7)->Equals(Box(int64_t{7}).Get())) << "another class";
    EXPECT_TRUE(Box(Point{1, 2})->Equals(Box(Point{1, 2}).Get()));
    EXPECT_EQ(Box(9)->GetHashCode(), Box(9)->GetHashCode());
    EXPECT_EQ("True", Box(true)->ToString()->ToUtf8());
    EXPECT_EQ("-12", Box(int16_t{-12})->ToString()->ToUtf8());
    EXPECT_EQ("Angry", Box(Mood::Angry)->ToString()->ToUtf8());
    EXPECT_EQ("RuntimeTests.Point", Box(Point{})->ToString()->ToUtf8());
    EXPECT_THROW(Unbox<int64_t>(Box(1)), ThrownException);
}

// A class of a module that is never loaded, and a game assembly whose classes need it as a
// generic interface argument, as a base class and as an interface.
namespace MissingModuleTests
{
class Unloaded : public System::Object
{
    REDER_CLASS(Unloaded, System::Object);
};

class IUnloaded
{
    REDER_INTERFACE(IUnloaded);
};

class ByArgument final : public System::Object, public System::Collections::Generic::IComparer<Unloaded>
{
    REDER_CLASS(ByArgument, System::Object);
    int32_t Compare(ManagedSlot<Unloaded>, ManagedSlot<Unloaded>) override { return 0; }
};

class ByBase : public Unloaded
{
    REDER_CLASS(ByBase, Unloaded);
};

class ByInterface : public System::Object, public IUnloaded
{
    REDER_CLASS(ByInterface, System::Object);
};

class Whole : public System::Object
{
    REDER_CLASS(Whole, System::Object);
};

REDER_CLASS_BEGIN(ByArgument, "Game", "ByArgument")
    REDER_IMPLEMENTS(System::Collections::Generic::IComparer<Unloaded>);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ByBase, "Game", "ByBase")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ByInterface, "Game", "ByInterface")
    REDER_IMPLEMENTS(IUnloaded);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Whole, "Game", "Whole")
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterMissingModuleGameAssembly)
    REDER_ASSEMBLY_CLASS(ByArgument);
    REDER_ASSEMBLY_CLASS(ByBase);
    REDER_ASSEMBLY_CLASS(ByInterface);
    REDER_ASSEMBLY_CLASS(Whole);
REDER_ASSEMBLY_END()
} // namespace MissingModuleTests

TEST_F(ManagedMetadata, ClassesNeedingATypeOfAModuleNotLoadedAreLeftOutWithAnError)
{
    LogCapture log;
    ManagedAssembly* assembly = LoadManagedAssembly({"MissingModule-Game.dll", &MissingModuleTests::RegisterMissingModuleGameAssembly});
    ASSERT_NE(nullptr, assembly);
    ManagedImage* image = ManagedAssemblyImage(assembly);
    for (const char* name : {"ByArgument", "ByBase", "ByInterface"})
        EXPECT_EQ(nullptr, FindManagedClassInImage(image, "Game", name)) << name;
    EXPECT_EQ(MissingModuleTests::Whole::ClassOf(), FindManagedClassInImage(image, "Game", "Whole"));
    const char* const expected[] = {
        "Managed class 'Game.ByArgument' is left out: it needs 'MissingModuleTests::Unloaded', whose module is not loaded.",
        "Managed class 'Game.ByBase' is left out: it needs 'MissingModuleTests::Unloaded', whose module is not loaded.",
        "Managed class 'Game.ByInterface' is left out: it needs 'MissingModuleTests::IUnloaded', whose module is not loaded."};
    for (const char* message : expected)
        EXPECT_TRUE(log.HasMessage(message)) << message;
}

TEST_F(ManagedMetadata, ScriptsMakingAListOfAClassWhoseModuleIsNotLoadedGetAnException)
{
    LogCapture log;
    EXPECT_EQ(nullptr, MissingModuleTests::Unloaded::ClassOf());
    EXPECT_EQ("System.InvalidOperationException: An array of a managed class whose module is not loaded cannot be made.",
              ThrownText([] { New<System::Collections::Generic::List<MissingModuleTests::Unloaded>>(); }));
    EXPECT_EQ(nullptr, ManagedClassTypeObject(MissingModuleTests::Unloaded::ClassOf())) << "typeof such a class is null";
    EXPECT_TRUE(log.HasMessage("Managed class 'System.Collections.Generic.List`1[?]' is left out: it needs 'MissingModuleTests::Unloaded', whose module is not loaded."));
}
