// Generic lists through the binary object formatter with the list surrogate, as the game keeps
// objects in its preferences.
#include <gtest/gtest.h>
#include "api/core/SerializationSurrogates.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine::Serialization;
using System::Runtime::Serialization::ISurrogateSelector;
using System::Runtime::Serialization::SerializationInfo;
using System::Runtime::Serialization::StreamingContext;

namespace
{
using IntList = System::Collections::Generic::List<int32_t>;

Ref<System::Type> SurrogateTestTypeOf(ManagedClass* klass)
{
    return static_cast<System::Type*>(ManagedClassTypeObject(klass));
}

TEST(SerializationSurrogates, AListSurvivesGetAndSetObjectData)
{
    Ref<IntList> list = New<IntList>(8);
    for (int32_t value : {4, 5, 6})
        list->Add(value);
    Ref<ListSerializationSurrogate> surrogate = New<ListSerializationSurrogate>();
    Ref<SerializationInfo> info = New<SerializationInfo>();
    surrogate->GetObjectData(list, info, StreamingContext{});
    Ref<System::ArrayBase> items = ListSerializationSurrogate::ArrayFromGenericList(list);
    EXPECT_EQ(3, items->get_Length()) << "the count, not the capacity";

    Ref<IntList> copy = Cast<IntList>(surrogate->SetObjectData(New<IntList>(), info, StreamingContext{}, nullptr));
    ASSERT_EQ(3, copy->get_Count());
    EXPECT_EQ(4, copy->get_Item(0));
    EXPECT_EQ(6, copy->get_Item(2));
    EXPECT_NE(list.Get(), copy.Get());

    EXPECT_THROW(surrogate->GetObjectData(Str("not a list"), info, StreamingContext{}), ThrownException);
}

TEST(SerializationSurrogates, ACountOfZeroReadsNoItems)
{
    Ref<SerializationInfo> info = New<SerializationInfo>();
    info->AddValue(Str("count"), 0);
    info->AddValue(Str("items"), Str("never read as an array"));
    Ref<IntList> empty = Cast<IntList>(New<ListSerializationSurrogate>()->SetObjectData(New<IntList>(), info, StreamingContext{}, nullptr));
    EXPECT_EQ(0, empty->get_Count());

    Ref<SerializationInfo> short_ = New<SerializationInfo>();
    short_->AddValue(Str("count"), 5);
    short_->AddValue(Str("items"), Ref<System::Object>(System::Array<int32_t>::New(2)));
    EXPECT_THROW(New<ListSerializationSurrogate>()->SetObjectData(New<IntList>(), short_, StreamingContext{}, nullptr), ThrownException)
        << "items that run out before the count";
}

using NameScores = System::Collections::Generic::Dictionary<System::String, int32_t>;

TEST(SerializationSurrogates, ADictionaryGoesThroughItsSurrogateAsPairs)
{
    using System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;
    ASSERT_TRUE(System::Runtime::Serialization::SerializationBinder::Allow(NameScores::ClassOf()));
    Ref<GenericCollectionSurrogateSelector> selector = New<GenericCollectionSurrogateSelector>();
    Ref<ISurrogateSelector> chosen;
    auto surrogate = selector->GetSurrogate(SurrogateTestTypeOf(NameScores::ClassOf()), StreamingContext{}, chosen);
    EXPECT_TRUE(dynamic_cast<DictionarySerializationSurrogate*>(surrogate.Get()));
    EXPECT_TRUE(chosen);

    Ref<NameScores> scores = New<NameScores>();
    scores->Add(Str("ann"), 3);
    scores->Add(Str("bob"), 5);
    scores->Remove(Str("ann"));
    scores->Add(Str("cy"), 8);
    Ref<BinaryFormatter> formatter = New<BinaryFormatter>();
    formatter->set_SurrogateSelector(selector);
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    formatter->Serialize(stream, scores);
    stream->set_Position(0);
    Ref<NameScores> copy = Cast<NameScores>(formatter->Deserialize(stream));
    ASSERT_EQ(2, copy->get_Count());
    EXPECT_EQ(5, copy->get_Item(Str("bob")));
    EXPECT_EQ(8, copy->get_Item(Str("cy")));

    Ref<DictionarySerializationSurrogate> pairs = New<DictionarySerializationSurrogate>();
    auto infoOf = [](int32_t count, Ref<System::Object> keys, Ref<System::Object> values) {
        Ref<SerializationInfo> info = New<SerializationInfo>();
        info->AddValue(Str("count"), count);
        info->AddValue(Str("keys"), keys);
        info->AddValue(Str("values"), values);
        return info;
    };
    Ref<System::Array<System::String>> twice = System::Array<System::String>::New(2);
    (*twice)[0] = Str("same");
    (*twice)[1] = Str("same");
    Ref<System::Array<int32_t>> values = System::Array<int32_t>::New(2);
    EXPECT_EQ(0, Cast<NameScores>(pairs->SetObjectData(New<NameScores>(), infoOf(0, nullptr, nullptr), StreamingContext{}, nullptr))->get_Count());
    EXPECT_TRUE(ApiTests::RaisesExactly<System::Runtime::Serialization::SerializationException>(
        [&] { pairs->SetObjectData(New<NameScores>(), infoOf(2, twice, values), StreamingContext{}, nullptr); }))
        << "a repeated key";
    EXPECT_TRUE(ApiTests::RaisesExactly<System::Runtime::Serialization::SerializationException>(
        [&] { pairs->SetObjectData(New<NameScores>(), infoOf(3, twice, values), StreamingContext{}, nullptr); }))
        << "fewer pairs than the count";
    EXPECT_TRUE(ApiTests::RaisesExactly<System::InvalidCastException>(
        [&] { pairs->SetObjectData(New<NameScores>(), infoOf(2, values, values), StreamingContext{}, nullptr); }))
        << "keys of another class";
}

TEST(SerializationSurrogates, TheSelectorChoosesNothingForOtherClasses)
{
    Ref<GenericCollectionSurrogateSelector> selector = New<GenericCollectionSurrogateSelector>();
    Ref<ISurrogateSelector> chosen;
    EXPECT_TRUE(selector->GetSurrogate(SurrogateTestTypeOf(IntList::ClassOf()), StreamingContext{}, chosen));
    EXPECT_TRUE(chosen);
    for (ManagedClass* other : {System::String::ClassOf(), System::Collections::Generic::HashSet<int32_t>::ClassOf()})
    {
        chosen = selector;
        EXPECT_FALSE(selector->GetSurrogate(SurrogateTestTypeOf(other), StreamingContext{}, chosen)) << ManagedClassFullName(other);
        EXPECT_FALSE(chosen);
    }
}

TEST(SerializationSurrogates, TheFormatterRoundTripsAListThroughTheSurrogate)
{
    using System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;
    ASSERT_TRUE(System::Runtime::Serialization::SerializationBinder::Allow(IntList::ClassOf()));
    Ref<IntList> list = New<IntList>();
    list->Add(-7);
    list->Add(1 << 30);
    Ref<BinaryFormatter> formatter = New<BinaryFormatter>();
    formatter->set_SurrogateSelector(New<GenericCollectionSurrogateSelector>());
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    formatter->Serialize(stream, list);
    stream->set_Position(0);
    Ref<IntList> copy = Cast<IntList>(formatter->Deserialize(stream));
    ASSERT_EQ(2, copy->get_Count());
    EXPECT_EQ(-7, copy->get_Item(0));
    EXPECT_EQ(1 << 30, copy->get_Item(1));
}
} // namespace
