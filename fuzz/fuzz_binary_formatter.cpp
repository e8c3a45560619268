// Objects kept as preferences: the binary object formatter reads the input twice, with the
// collection surrogate selector the game uses and without it (collections then go through their
// stored fields), with a list, a dictionary, a string array and primitives allowed.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include "api/core/CoreModule.h"
#include "api/core/SerializationSurrogates.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "fuzz/FuzzSupport.h"

namespace
{
using FuzzFormatterList = System::Collections::Generic::List<int32_t>;
using FuzzFormatterDictionary = System::Collections::Generic::Dictionary<System::String, int32_t>;
using System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;

Ref<BinaryFormatter> MakeFuzzFormatter(bool surrogates)
{
    Ref<BinaryFormatter> formatter = New<BinaryFormatter>();
    if (surrogates)
        formatter->set_SurrogateSelector(New<RederEngine::Serialization::GenericCollectionSurrogateSelector>());
    return formatter;
}

void WriteFuzzFormatterSeed(const char* name, Ref<System::Object> graph, bool surrogates = true)
{
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    MakeFuzzFormatter(surrogates)->Serialize(stream, graph);
    Ref<System::Array<uint8_t>> bytes = stream->ToArray();
    WriteFuzzSeed(name, bytes->begin(), static_cast<size_t>(bytes->get_Length()));
}

void WriteFuzzFormatterSeeds()
{
    Ref<FuzzFormatterList> list = New<FuzzFormatterList>();
    for (int32_t value : {3, -1, 70000})
        list->Add(value);
    WriteFuzzFormatterSeed("formatter-list", list);
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(2);
    (*texts)[0] = Str("coins");
    WriteFuzzFormatterSeed("formatter-strings", texts);
    WriteFuzzFormatterSeed("formatter-double", Box(2.5));
    Ref<FuzzFormatterDictionary> scores = New<FuzzFormatterDictionary>();
    scores->Add(Str("ann"), 3);
    scores->Add(Str("bob"), 5);
    WriteFuzzFormatterSeed("formatter-dictionary", scores);
    WriteFuzzFormatterSeed("formatter-dictionary-fields", scores, false);
    WriteFuzzFormatterSeed("formatter-list-fields", list, false);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1]};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    System::Runtime::Serialization::SerializationBinder::Allow(FuzzFormatterList::ClassOf());
    System::Runtime::Serialization::SerializationBinder::Allow(FuzzFormatterDictionary::ClassOf());
    System::Runtime::Serialization::SerializationBinder::Allow(System::Array<System::String>::ClassOf());
    if (FuzzSeedFolder() != nullptr)
    {
        WriteFuzzFormatterSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size));
    if (size != 0)
        std::memcpy(bytes->begin(), data, size);
    for (bool surrogates : {true, false})
    {
        try
        {
            MakeFuzzFormatter(surrogates)->Deserialize(New<System::IO::MemoryStream>(bytes));
        }
        catch (const ThrownException&)
        {
            // A refused read is the expected answer to most inputs.
        }
    }
    return 0;
}
