#include <gtest/gtest.h>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"
#include "engine/scripting/fields/SerializationCommand.h"
#include "engine/scripting/json/JsonUtilityABI.h"
#include "engine/scripting/json/JsonUtilityBindings.h"
#include "engine/scripting/json/ManagedObjectJson.h"
#include "engine/scripting/runtime/ManagedException.h"

using namespace fields_test;

namespace
{
class ManagedObjectJsonTest : public ScriptFieldsTest
{
protected:
    static std::string ToJson(System::Object* object, bool pretty = false)
    {
        core::string text = ManagedObjectToJson(object, pretty);
        return std::string(text.c_str(), text.size());
    }

    // Reads the text over the object; the error text, empty on success.
    static std::string Overwrite(System::Object* object, const char* json)
    {
        core::string text(json);
        core::string error;
        const bool done = JsonOverwriteManagedObject(text, object, error, 0);
        EXPECT_EQ(done, error.empty());
        return std::string(error.c_str(), error.size());
    }
};

TEST_F(ManagedObjectJsonTest, WritesTheSerializedFields)
{
    EXPECT_EQ(ToJson(nullptr), "");

    NumbersOnly* numbers = New<NumbersOnly>();
    numbers->a = -3;
    numbers->b = 0.1f;
    numbers->position = {1.0f, 2.5f, -0.0f};
    EXPECT_EQ(ToJson(numbers), "{\"a\":-3,\"b\":0.10000000149011612,\"position\":{\"x\":1.0,\"y\":2.5,\"z\":0.0}}");

    SmallNumbers* small = New<SmallNumbers>();
    small->flag = true;
    small->byteValue = 200;
    small->letter = u'A';
    small->shortValue = -2;
    EXPECT_EQ(ToJson(small), "{\"flag\":true,\"byteValue\":200,\"letter\":65,\"shortValue\":-2}");

    DerivedScript* derived = New<DerivedScript>();
    derived->baseValue = 1;
    derived->derivedValue = 2;
    EXPECT_EQ(ToJson(derived), "{\"baseValue\":1,\"derivedValue\":2}");

    MatrixHolder* matrix = New<MatrixHolder>();
    matrix->matrix = {};
    matrix->matrix.m01 = 5.0f;
    matrix->property.id = 42;
    const std::string matrixText = ToJson(matrix);
    EXPECT_NE(matrixText.find("\"e00\":0.0,\"e01\":5.0,\"e02\":0.0"), std::string::npos) << matrixText;
    EXPECT_NE(matrixText.find("\"property\":{\"id\":\"42\"}"), std::string::npos) << matrixText;
}

TEST_F(ManagedObjectJsonTest, ArraysListsAndNullFieldsWhenWriting)
{
    ArrayHolder* holder = New<ArrayHolder>();
    EXPECT_EQ(ToJson(holder), "{\"values\":[],\"after\":0}");

    ListHolder* listHolder = New<ListHolder>();
    listHolder->list = New<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 1; i <= 3; ++i)
        listHolder->list->Add(i);
    ASSERT_GT(listHolder->list->get_Capacity(), 3);
    EXPECT_EQ(ToJson(listHolder), "{\"list\":[1,2,3]}");

    // A null serializable-class field is written from a new instance, stored into the field.
    ChainRoot* root = New<ChainRoot>();
    ASSERT_EQ(root->link.Get(), nullptr);
    LogCapture depthReport;
    const std::string text = ToJson(root);
    EXPECT_NE(root->link.Get(), nullptr);
    EXPECT_EQ(text.rfind("{\"link\":{\"link\":{", 0), 0u) << text;

    // A reference to nothing.
    ReferenceHolder* references = New<ReferenceHolder>();
    ReferenceHolder::s_Before = 0;
    EXPECT_EQ(ToJson(references),
              "{\"texture\":{\"m_FileID\":0,\"m_PathID\":0},\"thing\":{\"m_FileID\":0,\"m_PathID\":0},\"things\":[],\"number\":0}");
    EXPECT_EQ(ReferenceHolder::s_Before, 1);
}

TEST_F(ManagedObjectJsonTest, ReadsScalarsIntoExistingObjects)
{
    NumbersOnly* numbers = New<NumbersOnly>();
    numbers->a = 1;
    numbers->b = 2.0f;
    numbers->position = {3.0f, 4.0f, 5.0f};
    EXPECT_EQ(Overwrite(numbers, "{\"a\":1.9e1,\"position\":{\"y\":-1}}"), "");
    EXPECT_EQ(numbers->a, 19);   // a number with an exponent is a double
    EXPECT_EQ(numbers->b, 2.0f);
    EXPECT_EQ(numbers->position.x, 3.0f);
    EXPECT_EQ(numbers->position.y, -1.0f);

    SmallNumbers* small = New<SmallNumbers>();
    struct Case { const char* text; uint8_t expected; };
    for (const Case& c : {Case{"{\"flag\":true}", 1}, Case{"{\"flag\":\"False\"}", 0}, Case{"{\"flag\":2}", 2}})
    {
        EXPECT_EQ(Overwrite(small, c.text), "");
        uint8_t stored;
        memcpy(&stored, &small->flag, 1);
        EXPECT_EQ(stored, c.expected) << c.text;
    }

    MatrixHolder* matrix = New<MatrixHolder>();
    matrix->matrix = {};
    EXPECT_EQ(Overwrite(matrix, "{\"matrix\":{\"e01\":5},\"property\":{\"id\":\"42\"}}"), "");
    EXPECT_EQ(matrix->matrix.m01, 5.0f);
    EXPECT_EQ(matrix->property.id, 42);

    // A parse error leaves the object as it was.
    EXPECT_EQ(Overwrite(numbers, "{\"a\":5,}"), "JSON parse error: Missing a name for object member.");
    EXPECT_EQ(numbers->a, 19);
}

TEST_F(ManagedObjectJsonTest, ArrayFieldsReuseOrReplace)
{
    ArrayHolder* holder = New<ArrayHolder>();
    Ref<System::Array<int32_t>> three = System::Array<int32_t>::New(3);
    holder->values = three;
    EXPECT_EQ(Overwrite(holder, "{\"values\":[4,5,6]}"), "");
    EXPECT_EQ(holder->values.Get(), three.Get());
    EXPECT_EQ((*holder->values)[2], 6);

    EXPECT_EQ(Overwrite(holder, "{\"values\":[7,8]}"), "");
    EXPECT_NE(holder->values.Get(), three.Get());
    EXPECT_EQ(holder->values->get_Length(), 2);
    {
        LogCapture capture;
        EXPECT_EQ(Overwrite(holder, "{\"values\":5}"), "");
        EXPECT_TRUE(capture.HasMessage("Unexpected node type."));
    }
    ASSERT_NE(holder->values.Get(), nullptr);
    EXPECT_EQ(holder->values->get_Length(), 0);

    // Absent: a null list becomes an empty list, a null array stays null.
    ArrayHolder* nullArray = New<ArrayHolder>();
    EXPECT_EQ(Overwrite(nullArray, "{}"), "");
    EXPECT_EQ(nullArray->values.Get(), nullptr);
    ListHolder* nullList = New<ListHolder>();
    EXPECT_EQ(Overwrite(nullList, "{}"), "");
    ASSERT_NE(nullList->list.Get(), nullptr);
    EXPECT_EQ(nullList->list->get_Count(), 0);

    FixedHolder* fixed = New<FixedHolder>();
    fixed->inner = {};
    fixed->after = 0;
    EXPECT_EQ(Overwrite(fixed, "{\"inner\":{\"buffer\":[1,2,3,4,5,6]},\"after\":9}"), "");
    EXPECT_EQ(fixed->inner.buffer.FixedElementField, 1);
    EXPECT_EQ(fixed->inner.buffer.rest[2], 4);
    EXPECT_EQ(fixed->after, 9);
}

TEST_F(ManagedObjectJsonTest, NestedObjectsAndCallbacks)
{
    ItemHolder* holder = New<ItemHolder>();
    EXPECT_EQ(Overwrite(holder, "{\"items\":[{\"value\":1},{},{\"value\":3}]}"), "");
    ASSERT_NE(holder->items.Get(), nullptr);
    ASSERT_EQ(holder->items->get_Length(), 3);
    EXPECT_EQ((*holder->items)[0]->value, 1);
    EXPECT_EQ((*holder->items)[1]->value, 7);   // constructed, member absent
    EXPECT_EQ((*holder->items)[2]->value, 3);

    ReferenceHolder* references = New<ReferenceHolder>();
    ReferenceHolder::s_After = 0;
    EXPECT_EQ(Overwrite(references, "{\"number\":4,\"texture\":{\"m_FileID\":0}}"), "");
    EXPECT_EQ(references->number, 4);
    EXPECT_EQ(ReferenceHolder::s_After, 1);
}

TEST_F(ManagedObjectJsonTest, ScriptCachesHoldTheJsonLists)
{
    bool reported = false;
    SerializationCommandCache* cache = CreateSerializationCommandCache(NumbersOnly::ClassOf(), reported);
    ASSERT_NE(cache, nullptr);
    for (CommandQueueKey key : {CommandQueueKey(kSerializationJsonWrite), CommandQueueKey(kSerializationJsonRead)})
    {
        const dynamic_array<SerializationCommand>* commands = cache->Find(key);
        ASSERT_NE(commands, nullptr) << key;
        EXPECT_EQ(commands->size(), 3u);
    }
    DestroySerializationCommandCache(cache);
}

// JsonUtility builds its list for each call and never takes one from a script component's
// cache: the cache is neither read nor filled by it.
TEST_F(ManagedObjectJsonTest, ScriptComponentsListsAreBuiltForTheCallNotTakenFromTheCache)
{
    MonoScript* script = FindMonoScriptByClass(NumbersOnly::ClassOf());
    auto* behaviour = NewObject<::MonoBehaviour>();
    behaviour->SetScript(script != nullptr ? script : CreateMonoScriptForClass(NumbersOnly::ClassOf()));
    auto* numbers = static_cast<NumbersOnly*>(behaviour->GetInstance());
    ASSERT_NE(numbers, nullptr);
    MonoScriptCache* cache = behaviour->GetScriptCache();
    ASSERT_NE(cache, nullptr);
    if (void* lists = cache->serializationLayout.exchange(nullptr))
        DestroySerializationCommandCache(static_cast<SerializationCommandCache*>(lists));
    numbers->a = 7;
    EXPECT_EQ(ToJson(numbers).rfind("{\"a\":7,", 0), 0u);
    EXPECT_EQ(Overwrite(numbers, "{\"a\":9}"), "");
    EXPECT_EQ(numbers->a, 9);
    EXPECT_EQ(cache->serializationLayout.load(), nullptr) << "JsonUtility built no lists into the script cache";
    DestroyObjectHighLevel(behaviour);
}

TEST_F(ManagedObjectJsonTest, NewObjectsFromText)
{
    core::string error;
    core::string empty("{}");
    System::Object* item = JsonToNewManagedObject(empty, Item::ClassOf(), error, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(static_cast<Item*>(item)->value, 7);

    core::string array("[1]");
    EXPECT_EQ(JsonToNewManagedObject(array, Item::ClassOf(), error, 0), nullptr);
    EXPECT_EQ(error, "JSON must represent an object type.");

    // What the writer writes reads back.
    NumbersOnly* numbers = New<NumbersOnly>();
    numbers->a = 12;
    numbers->b = -1e-7f;
    numbers->position = {1.0f, 2.0f, 3.0f};
    core::string text = ManagedObjectToJson(numbers, true);
    core::string readError;
    NumbersOnly* copy = static_cast<NumbersOnly*>(JsonToNewManagedObject(text, NumbersOnly::ClassOf(), readError, 0));
    ASSERT_NE(copy, nullptr) << readError.c_str();
    EXPECT_EQ(copy->a, 12);
    EXPECT_EQ(copy->b, -1e-7f);
    EXPECT_EQ(copy->position.z, 3.0f);
}

TEST_F(ManagedObjectJsonTest, ReadErrorsBecomeArgumentExceptions)
{
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {" ", "JSON parse error: The document is empty."},
        {"5", "JSON must represent an object type."},
        {"{} x", "JSON parse error: The document root must not follow by other values."},
    };
    for (const Case& c : cases)
    {
        System::Exception* exception = nullptr;
        EXPECT_EQ(JsonToManagedObject(core::string(c.text), nullptr, Item::ClassOf(), &exception), nullptr);
        ASSERT_NE(exception, nullptr) << c.text;
        EXPECT_NE(ManagedDowncast<System::ArgumentException>(exception), nullptr);
        EXPECT_EQ(exception->get_Message()->ToUtf8(), c.message);
    }

    NumbersOnly* numbers = New<NumbersOnly>();
    numbers->a = 3;
    System::Exception* exception = nullptr;
    EXPECT_EQ(JsonToManagedObject(core::string("{\"a\":4"), numbers, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(numbers->a, 3);
    exception = nullptr;
    EXPECT_EQ(JsonToManagedObject(core::string("{\"a\":4}"), numbers, nullptr, &exception), numbers);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(numbers->a, 4);
}

TEST_F(ManagedObjectJsonTest, InternalCallBodies)
{
    RegisterJsonUtilityInternalCalls();
    auto* toJson = reinterpret_cast<icall::JsonUtility_ToJsonInternal::Function*>(LookupInternalCall(
        icall::JsonUtility_ToJsonInternal::kName, InternalCallTypeOf<icall::JsonUtility_ToJsonInternal::Function*>()));
    auto* fromJson = reinterpret_cast<icall::JsonUtility_FromJsonInternal::Function*>(LookupInternalCall(
        icall::JsonUtility_FromJsonInternal::kName, InternalCallTypeOf<icall::JsonUtility_FromJsonInternal::Function*>()));
    ASSERT_NE(toJson, nullptr);
    ASSERT_NE(fromJson, nullptr);

    try
    {
        toJson(nullptr, false);
        ADD_FAILURE() << "no exception";
    }
    catch (const ThrownException& thrown)
    {
        ASSERT_NE(thrown.As<System::ArgumentNullException>().Get(), nullptr);
        EXPECT_NE(thrown.GetException()->get_Message()->ToUtf8().find("obj"), std::string::npos);
    }

    NumbersOnly* numbers = New<NumbersOnly>();
    numbers->a = 8;
    EXPECT_EQ(Ref<System::String>(toJson(numbers, true))->ToUtf8().rfind("{\n    \"a\": 8,\n    \"b\": ", 0), 0u);

    System::Object* type = ManagedClassTypeObject(NumbersOnly::ClassOf());
    Ref<System::String> good = System::String::New("{\"a\":6}");
    System::Object* made = fromJson({good.Get()}, nullptr, type);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<NumbersOnly*>(made)->a, 6);

    Ref<System::String> bad = System::String::New(" ");
    try
    {
        fromJson({bad.Get()}, nullptr, type);
        ADD_FAILURE() << "no exception";
    }
    catch (const ThrownException& thrown)
    {
        ASSERT_NE(thrown.As<System::ArgumentException>().Get(), nullptr);
        EXPECT_EQ(thrown.GetException()->get_Message()->ToUtf8(), "JSON parse error: The document is empty.");
    }
}
} // namespace
