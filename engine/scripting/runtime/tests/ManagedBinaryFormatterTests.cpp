// The binary object formatter: what it writes reads back, and stored data can neither choose a
// class the program did not allow nor claim lengths past its end.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedBinaryFormatter.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

namespace
{
using System::Runtime::Serialization::SerializationBinder;
using System::Runtime::Serialization::SerializationException;
using System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;

std::vector<uint8_t> FormatterBytesOf(Ref<System::Object> graph)
{
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    New<BinaryFormatter>()->Serialize(stream, graph);
    Ref<System::Array<uint8_t>> bytes = stream->ToArray();
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

Ref<System::Object> FormatterRead(const std::vector<uint8_t>& bytes)
{
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(buffer->begin(), bytes.data(), bytes.size());
    return New<BinaryFormatter>()->Deserialize(New<System::IO::MemoryStream>(buffer));
}

// A hand-made object record naming a class.
std::vector<uint8_t> FormatterObjectNaming(const std::string& className, int32_t memberCount)
{
    std::vector<uint8_t> bytes = {'R', 'B', 'F', '1', 8};
    const int32_t length = static_cast<int32_t>(className.size());
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
    bytes.insert(bytes.end(), className.begin(), className.end());
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&memberCount), reinterpret_cast<const uint8_t*>(&memberCount) + 4);
    return bytes;
}

bool FormatterLogged(const LogCapture& capture, const std::string& part)
{
    for (const std::string& message : capture.Messages())
        if (message.find(part) != std::string::npos)
            return true;
    return false;
}

class BinaryFormatterTests : public testing::Test
{
protected:
    void SetUp() override
    {
        RuntimeTests::EnsureTestAssembly();
        SerializationBinder::ResetAllowed();
    }
};

TEST_F(BinaryFormatterTests, AnAllowedRecordReadsBackWithoutItsNonSerializedField)
{
    ASSERT_TRUE(SerializationBinder::Allow(RuntimeTests::SavedRecord::ClassOf()));
    ASSERT_TRUE(SerializationBinder::Allow(System::Array<int32_t>::ClassOf()));
    Ref<RuntimeTests::SavedRecord> record = New<RuntimeTests::SavedRecord>();
    record->score = -12;
    record->ratio = 0.25f;
    record->name = Str("h\xC3\xA9ro");
    record->cache = 99;
    record->marks = System::Array<int32_t>::New(3);
    (*record->marks)[2] = 7;
    record->next = New<RuntimeTests::SavedRecord>();
    record->next->score = 3;

    Ref<RuntimeTests::SavedRecord> copy = Cast<RuntimeTests::SavedRecord>(FormatterRead(FormatterBytesOf(record)));
    EXPECT_EQ(-12, copy->score);
    EXPECT_EQ(0.25f, copy->ratio);
    EXPECT_EQ("h\xC3\xA9ro", copy->name->ToUtf8());
    EXPECT_EQ(0, copy->cache);
    EXPECT_EQ(7, (*copy->marks)[2]);
    EXPECT_EQ(3, copy->next->score);
    EXPECT_FALSE(copy->next->next);
}

TEST_F(BinaryFormatterTests, PrimitivesAndNullNeedNoAllowing)
{
    EXPECT_EQ(nullptr, FormatterRead(FormatterBytesOf(nullptr)).Get());
    EXPECT_EQ(41, Unbox<int32_t>(FormatterRead(FormatterBytesOf(Box(int32_t{41})))));
    EXPECT_EQ("text", Cast<System::String>(FormatterRead(FormatterBytesOf(Str("text"))))->ToUtf8());
    EXPECT_EQ(0, Cast<System::String>(FormatterRead(FormatterBytesOf(System::String::get_Empty())))->get_Length());
}

TEST_F(BinaryFormatterTests, TypesTheProgramDidNotAllowFailTheReadWithALoggedError)
{
    const std::vector<uint8_t> record = FormatterBytesOf(New<RuntimeTests::SavedRecord>());
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a serialisable class not allowed yet", record},
        {"a class that is not serialisable", FormatterObjectNaming("RuntimeTests.Grumpy", 0)},
        {"a stream class", FormatterObjectNaming("System.IO.FileStream", 0)},
        {"an unknown name", FormatterObjectNaming("Nowhere.Nothing", 0)},
    };
    for (const auto& c : cases)
    {
        LogCapture capture;
        EXPECT_THROW(FormatterRead(c.bytes), ThrownException) << c.what;
        EXPECT_TRUE(FormatterLogged(capture, "is not allowed in serialized data")) << c.what;
    }
    EXPECT_FALSE(SerializationBinder::Allow(RuntimeTests::Grumpy::ClassOf())) << "only serialisable classes can be allowed";
}

TEST_F(BinaryFormatterTests, BrokenDataFailsTheReadWithoutGuessing)
{
    ASSERT_TRUE(SerializationBinder::Allow(RuntimeTests::SavedRecord::ClassOf()));
    std::vector<uint8_t> record = FormatterBytesOf(New<RuntimeTests::SavedRecord>());
    std::vector<uint8_t> hugeCount = FormatterObjectNaming("RuntimeTests.SavedRecord", 0x7fffffff);
    std::vector<uint8_t> wrongKind = FormatterObjectNaming("RuntimeTests.SavedRecord", 1);
    const std::string member = "score";
    const int32_t memberLength = 5;
    wrongKind.insert(wrongKind.end(), reinterpret_cast<const uint8_t*>(&memberLength), reinterpret_cast<const uint8_t*>(&memberLength) + 4);
    wrongKind.insert(wrongKind.end(), member.begin(), member.end());
    wrongKind.push_back(0); // null where an int belongs
    std::vector<uint8_t> deep = {'R', 'B', 'F', '1'};
    for (int level = 0; level < 200; ++level)
    {
        const std::vector<uint8_t> prefix = {7, 14, 0, 0, 0};
        deep.insert(deep.end(), prefix.begin(), prefix.end());
        deep.insert(deep.end(), {'S', 'y', 's', 't', 'e', 'm', '.', 'O', 'b', 'j', 'e', 'c', 't', '['});
    }
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"another format", {'P', 'K', 3, 4}},
        {"truncated", std::vector<uint8_t>(record.begin(), record.end() - 3)},
        {"stray bytes after the graph", [&] { auto bytes = record; bytes.push_back(0); return bytes; }()},
        {"a count past the end", hugeCount},
        {"a null for an int field", wrongKind},
        {"an unknown record", {'R', 'B', 'F', '1', 200}},
        {"a name past the end", {'R', 'B', 'F', '1', 8, 0xff, 0xff, 0xff, 0x7f}},
        {"nesting without end", deep},
    };
    for (const auto& c : cases)
    {
        LogCapture capture;
        try
        {
            FormatterRead(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        }
        catch (const ThrownException& thrown)
        {
            EXPECT_TRUE(thrown.As<SerializationException>()) << c.what;
        }
        EXPECT_EQ(1u, capture.Count()) << c.what;
        EXPECT_TRUE(FormatterLogged(capture, "Could not read a serialized object: ")) << c.what;
    }
}

TEST_F(BinaryFormatterTests, WritingAClassThatIsNotSerialisableFails)
{
    EXPECT_THROW(FormatterBytesOf(New<RuntimeTests::Grumpy>()), ThrownException);
    Ref<RuntimeTests::SavedRecord> loop = New<RuntimeTests::SavedRecord>();
    loop->next = loop;
    EXPECT_THROW(FormatterBytesOf(loop), ThrownException) << "a cycle ends at the depth limit";
}
} // namespace

namespace
{
using FormatterScores = System::Collections::Generic::Dictionary<System::String, int32_t>;

bool FormatterReadFails(Ref<System::Object> graph)
{
    LogCapture capture;
    try
    {
        FormatterRead(FormatterBytesOf(graph));
    }
    catch (const ThrownException& thrown)
    {
        return thrown.As<SerializationException>() && FormatterLogged(capture, "Could not read a serialized object: ");
    }
    return false;
}

// Stored collections are rebuilt or checked, never trusted: a dictionary's stored chains could
// point anywhere and a list's count past its items.
TEST_F(BinaryFormatterTests, StoredCollectionInternalsAreNotTrusted)
{
    ASSERT_TRUE(SerializationBinder::Allow(FormatterScores::ClassOf()));
    Ref<FormatterScores> scores = New<FormatterScores>();
    scores->Add(Str("ann"), 3);
    scores->Add(Str("bob"), 5);
    scores->Add(Str("cy"), 8);
    scores->Remove(Str("bob"));
    for (int32_t& bucket : *scores->_buckets)
        bucket = 1000; // every chain now starts outside the entries
    scores->_next->begin()[0] = 0; // and the first entry's chain loops

    Ref<FormatterScores> read = Cast<FormatterScores>(FormatterRead(FormatterBytesOf(scores)));
    ASSERT_EQ(2, read->get_Count());
    EXPECT_EQ(3, read->get_Item(Str("ann")));
    EXPECT_EQ(8, read->get_Item(Str("cy")));
    EXPECT_FALSE(read->ContainsKey(Str("bob")));

    const struct
    {
        const char* what;
        void (*spoil)(FormatterScores&);
    } broken[] = {
        {"a count past the entries", [](FormatterScores& d) { d._count = d._keys->get_Length() + 1; }},
        {"a negative count", [](FormatterScores& d) { d._count = -1; }},
        {"a repeated key", [](FormatterScores& d) { d._keys->begin()[2] = d._keys->begin()[0]; }},
    };
    for (const auto& c : broken)
    {
        Ref<FormatterScores> spoilt = New<FormatterScores>();
        spoilt->Add(Str("ann"), 3);
        spoilt->Add(Str("bob"), 5);
        spoilt->Add(Str("cy"), 8);
        c.spoil(*spoilt);
        EXPECT_TRUE(FormatterReadFails(spoilt)) << c.what;
    }

    using Numbers = System::Collections::Generic::List<int32_t>;
    ASSERT_TRUE(SerializationBinder::Allow(Numbers::ClassOf()));
    Ref<Numbers> numbers = New<Numbers>();
    numbers->Add(1);
    numbers->_size = 1000;
    EXPECT_TRUE(FormatterReadFails(numbers)) << "a list's count past its items";
}
} // namespace
