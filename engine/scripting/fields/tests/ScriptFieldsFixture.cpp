#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"

#include <cstring>
#include <mutex>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/fields/SerializationCommand.h"
#include "engine/scripting/fields/TransferManagedObject.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

namespace fields_test
{
void ThrowingScript::ctor()
{
    ++s_Constructed;
    value = 5;
    ThrowNew<System::InvalidOperationException>(Str("constructor failed"));
}

REDER_CLASS_BEGIN(SerializeField, "RederEngine", "SerializeField")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ISerializationCallbackReceiver, "RederEngine", "ISerializationCallbackReceiver")
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FormerlySerializedAsAttribute, "RederEngine.Serialization", "FormerlySerializedAsAttribute")
    REDER_FIELD_ACCESS(m_oldName, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()
#define FIELDS_TEST_FORMER_NAME_REGISTRATION(Name)                                       \
    REDER_CLASS_BEGIN(Name, "RederEngine.Serialization", "FormerlySerializedAsAttribute") \
    REDER_CLASS_END()
FIELDS_TEST_FORMER_NAME_REGISTRATION(FormerlyHp)
FIELDS_TEST_FORMER_NAME_REGISTRATION(FormerlyScores)
FIELDS_TEST_FORMER_NAME_REGISTRATION(FormerlyTarget)
FIELDS_TEST_FORMER_NAME_REGISTRATION(FormerlyPlace)
#undef FIELDS_TEST_FORMER_NAME_REGISTRATION

REDER_CLASS_BEGIN(Texture2D, "RederEngine", "Texture2D")
REDER_CLASS_END()

REDER_CLASS_BEGIN(StringHolder, "", "StringHolder")
    REDER_FIELD(text);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SmallNumbers, "", "SmallNumbers")
    REDER_FIELD(flag);
    REDER_FIELD(byteValue);
    REDER_FIELD(letter);
    REDER_FIELD(shortValue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArrayHolder, "", "ArrayHolder")
    REDER_FIELD(values);
    REDER_FIELD(after);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MatrixHolder, "", "MatrixHolder")
    REDER_FIELD(matrix);
    REDER_FIELD(property);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FixedHolder, "", "FixedHolder")
    REDER_FIELD(inner);
    REDER_FIELD(after);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Item, "", "Item")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ItemHolder, "", "ItemHolder")
    REDER_FIELD(items);
    REDER_FIELD(itemList);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BaseScript, "", "BaseScript")
    REDER_FIELD(baseValue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DerivedScript, "", "DerivedScript")
    REDER_FIELD(derivedValue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Skips, "", "Skips")
    REDER_FIELD(dictionary);
    REDER_FIELD(action);
    REDER_FIELD_ACCESS(staticValue, kFieldPublic | kFieldStatic);
    REDER_FIELD_ACCESS(readonlyValue, kFieldPublic | kFieldInitOnly);
    REDER_FIELD_ACCESS(notSerialized, kFieldPublic | kFieldNotSerialized);
    d.Field("a.b", &Skips::dotted);
    REDER_FIELD(kept);
    REDER_FIELD_ACCESS(hidden, kFieldPrivate);
    REDER_FIELD_ACCESS(shown, kFieldPrivate).Attribute<SerializeField>();
REDER_CLASS_END()

REDER_CLASS_BEGIN(EnumHolder, "", "EnumHolder")
    REDER_FIELD(big);
    REDER_FIELD(small);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ListHolder, "", "ListHolder")
    REDER_FIELD(list);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReferenceHolder, "", "ReferenceHolder")
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_FIELD(texture);
    REDER_FIELD(thing);
    REDER_FIELD(things);
    REDER_FIELD(number);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThingSlot, "", "ThingSlot")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(thing);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SlotHolder, "", "SlotHolder")
    REDER_FIELD(slot);
    REDER_FIELD(slots);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BeforeRename, "", "BeforeRename")
    REDER_FIELD(hp);
    REDER_FIELD(scores);
    REDER_FIELD(target);
    REDER_FIELD(place);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Renamed, "", "Renamed")
    REDER_FIELD(health).Attribute<FormerlyHp>();
    REDER_FIELD(points).Attribute<FormerlyScores>();
    REDER_FIELD(goal).Attribute<FormerlyTarget>();
    REDER_FIELD(position).Attribute<FormerlyPlace>();
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowingReceiver, "", "ThrowingReceiver")
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_FIELD(value);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IntValue, "", "IntValue")
    REDER_FIELD(value);
    REDER_FIELD(values);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FloatValue, "", "FloatValue")
    REDER_FIELD(value);
    REDER_FIELD(values);
REDER_CLASS_END()

REDER_CLASS_BEGIN(NumbersOnly, "", "NumbersOnly")
    REDER_FIELD(a);
    REDER_FIELD(b);
    REDER_FIELD(position);
REDER_CLASS_END()

#define FIELDS_TEST_LINK_REGISTRATION(Name)     \
    REDER_CLASS_BEGIN(Name, "", #Name)          \
        d.Flags(kTypeAttributeSerializable);    \
        REDER_FIELD(link);                      \
        REDER_FIELD(position);                  \
    REDER_CLASS_END()
FIELDS_TEST_LINK_REGISTRATION(Link1)
FIELDS_TEST_LINK_REGISTRATION(Link2)
FIELDS_TEST_LINK_REGISTRATION(Link3)
FIELDS_TEST_LINK_REGISTRATION(Link4)
FIELDS_TEST_LINK_REGISTRATION(Link5)
FIELDS_TEST_LINK_REGISTRATION(Link6)
FIELDS_TEST_LINK_REGISTRATION(Link7)
FIELDS_TEST_LINK_REGISTRATION(Link8)
#undef FIELDS_TEST_LINK_REGISTRATION

REDER_CLASS_BEGIN(Link9, "", "Link9")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(end);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ChainRoot, "", "ChainRoot")
    REDER_FIELD(link);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AbstractScript, "", "AbstractScript")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowingScript, "", "ThrowingScript")
    REDER_FIELD(value);
REDER_CLASS_END()
} // namespace fields_test

REDER_VALUE_TYPE_BEGIN(fields_test::Vector3, "RederEngine", "Vector3")
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(fields_test::Matrix4x4, "RederEngine", "Matrix4x4")
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(fields_test::PropertyName, "RederEngine", "PropertyName")
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(fields_test::Buffer4, "", "<buffer>e__FixedBuffer")
    REDER_FIELD(FixedElementField);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(fields_test::FixedInner, "", "FixedInner")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(buffer).Attribute<System::Runtime::CompilerServices::FixedBufferAttribute>();
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(fields_test::BigEnum, "", "BigEnum")
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(fields_test::SmallEnum, "", "SmallEnum")
REDER_VALUE_TYPE_END()

void LoadScriptFieldFixtureClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace fields_test;
        LoadFixtureAssemblies();
        ManagedAssemblyBuilder core(GetOrCreateManagedImage(kCoreModuleAssembly));
        core.ValueType<Vector3>();
        core.ValueType<Matrix4x4>();
        core.ValueType<PropertyName>();
        core.Class<SerializeField>();
        core.Class<ISerializationCallbackReceiver>();
        core.Class<FormerlySerializedAsAttribute>();
        core.Class<FormerlyHp>();
        core.Class<FormerlyScores>();
        core.Class<FormerlyTarget>();
        core.Class<FormerlyPlace>();
        core.Class<Texture2D>();
        core.Run();

        ManagedAssemblyBuilder game(GetOrCreateManagedImage(kGameAssembly));
        game.Class<StringHolder>();
        game.Class<SmallNumbers>();
        game.Class<ArrayHolder>();
        game.Class<MatrixHolder>();
        game.ValueType<Buffer4>();
        game.ValueType<FixedInner>();
        game.Class<FixedHolder>();
        game.Class<Item>();
        game.Class<ItemHolder>();
        game.Class<BaseScript>();
        game.Class<DerivedScript>();
        game.Class<Skips>();
        game.ValueType<BigEnum>();
        game.ValueType<SmallEnum>();
        game.Class<EnumHolder>();
        game.Class<ListHolder>();
        game.Class<ReferenceHolder>();
        game.Class<ThingSlot>();
        game.Class<SlotHolder>();
        game.Class<BeforeRename>();
        game.Class<Renamed>();
        game.Class<ThrowingReceiver>();
        game.Class<IntValue>();
        game.Class<FloatValue>();
        game.Class<NumbersOnly>();
        game.Class<Link9>();
        game.Class<Link8>();
        game.Class<Link7>();
        game.Class<Link6>();
        game.Class<Link5>();
        game.Class<Link4>();
        game.Class<Link3>();
        game.Class<Link2>();
        game.Class<Link1>();
        game.Class<ChainRoot>();
        game.Class<AbstractScript>();
        game.Class<ThrowingScript>();
        game.Run();
    });
}

void ScriptFieldsTest::SetUp()
{
    LoadScriptFieldFixtureClasses();
    RederEngine::ManagedSideLog::Reset();
    ResetScriptingObjectModel([] {
        FixtureThing::RegisterClass("Fixture");
        RegisterScriptComponentClasses();
    });
    if (GetStoredValueConverterCount() == 0)
        RegisterStoredValueConverters();
    // The fixture's core module lacks most engine classes the lookup tables name.
    LogCapture quiet;
    AwakeMonoManager();
}

System::Object* ScriptFieldsTest::NewManagedObjectAndConstructForTest(ManagedClass* klass)
{
    return NewManagedObjectAndConstruct(klass);
}

dynamic_array<uint8_t> ScriptFieldsTest::Write(System::Object* instance, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&sink);
    TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
    transfer.GetWriter().Finish();
    return bytes;
}

void ScriptFieldsTest::Read(System::Object* instance, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
}

void ScriptFieldsTest::BuildTree(System::Object* instance, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
    transfer.EndTransfer();
}

void ScriptFieldsTest::ReadTree(System::Object* instance, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(flags, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    StoredValueConverter converter = nullptr;
    transfer.BeginTransfer("Base", "MonoBehaviour", &converter, true);
    TransferManagedObject(transfer, instance, instance->GetManagedClass(), nullptr);
    transfer.EndTransfer();
}

dynamic_array<uint8_t> ScriptFieldsTest::FromWords(std::initializer_list<int32_t> words)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.resize_initialized(words.size() * 4);
    memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

std::vector<std::string> ScriptFieldsTest::CommandNames(ManagedClass* klass, uint16_t key)
{
    SerializationCommandQueue queue;
    BuildClassCommands({klass, klass, key, 0, GetSerializationCommandTable(key)}, queue, false, nullptr);
    std::vector<std::string> names;
    for (const SerializationCommand& command : queue.commands)
        names.push_back(command.fieldName ? command.fieldName : "()");
    return names;
}
