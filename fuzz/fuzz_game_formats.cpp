// The game's own readers of outside data, chosen by the first byte: JSON text (then written in
// its three forms), the binary JSON node stream, a ZIP archive (every member read through), and
// the property-list XML record form, BSON records (read, then written and read again, then read
// as the shared progress, resume and remote switch records) and the platform data file's folder
// line. Every failure must be a managed exception; nothing else.
#include <cstdlib>
#include <string>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/jsonserialize/JsonUtility.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "fuzz/FuzzSupport.h"
#include "game/services/input/ConfigPaths.h"
#include "game/assembly/GameAssembly.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/config/PlatformPaths.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/data/EntryDocument.h"
#include "game/framework/stores/PrefsStore.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/stores/SharedOptions.h"
#include "game/framework/data/JsonNode.h"
#include "game/framework/data/JsonLazyCreator.h"
#include "game/framework/data/XmlRecordReader.h"
#include "game/framework/data/ZipArchive.h"
#include "game/framework/data/ZipArchiveSet.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/progress/SeenHintsStore.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/session/progress/ResumeStore.h"
#include "game/presentation/market/RemoteSwitchStore.h"

namespace
{
std::string s_FuzzZipPath;

void WriteGameFormatSeed(const char* name, uint8_t kind, const std::string& body)
{
    std::string seed(1, static_cast<char>(kind));
    seed += body;
    WriteFuzzSeed(name, seed.data(), seed.size());
}

void WriteGameFormatSeeds()
{
    const std::string json = R"({"a":[1,2.5,true,"x\u0041"],"b":{"c":null," d ":"e"}})";
    WriteGameFormatSeed("json", 0, json);
    Ref<JsonNode> node = JsonNode::Parse(Str(json.c_str()));
    Ref<System::IO::MemoryStream> memory = New<System::IO::MemoryStream>();
    node->SaveToStream(memory);
    Ref<System::Array<uint8_t>> bytes = memory->ToArray();
    WriteGameFormatSeed("stream", 1, std::string(bytes->begin(), bytes->end()));
    // A stored member "m" holding "hi".
    const unsigned char zip[] = {
        0x50, 0x4B, 0x03, 0x04, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAC, 0x2A, 0x93, 0xD8, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'm', 'h', 'i',
        0x50, 0x4B, 0x01, 0x02, 20, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAC, 0x2A, 0x93, 0xD8, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'm',
        0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 1, 0, 1, 0, 47, 0, 0, 0, 33, 0, 0, 0, 0, 0};
    WriteGameFormatSeed("zip", 2, std::string(reinterpret_cast<const char*>(zip), sizeof(zip)));
    WriteGameFormatSeed("xml", 3, "<plist><dict><key>L</key><dict><key>n</key><dict><key>E</key><real>1.5</real></dict></dict>"
                                  "<key>M</key><dict><key>A</key><integer>2</integer></dict></dict></plist>");
    Ref<BsonObject> record = New<BsonObject>();
    record->Add(Str("s"), New<BsonValue>(Str("text")));
    record->Add(Str("i"), New<BsonValue>(int32_t{3}));
    Ref<BsonArray> list = New<BsonArray>();
    list->Add(New<BsonValue>(1.5f));
    record->Add(Str("a"), list);
    Ref<System::Array<uint8_t>> bson = BsonCodec::Dump(record);
    WriteGameFormatSeed("bson", 4, std::string(bson->begin(), bson->end()));
    WriteGameFormatSeed("platform", 5, "other = x\n dataFolder =  /saves/here \r\n");
    Ref<ProgressRecord> progress = New<ProgressRecord>();
    progress->completed = true;
    progress->snapshots = System::Array<LevelSnapshot>::New(1);
    (*progress->snapshots)[0] = LevelSnapshot::FromBits(9, {true, false, true, true, false, false, true, false, true});
    Ref<System::Array<uint8_t>> progressBytes = BsonCodec::Dump(progress->ToBson());
    WriteGameFormatSeed("progress", 4, std::string(progressBytes->begin(), progressBytes->end()));
    Ref<SharedOptions> options = New<SharedOptions>();
    options->ids->Add(7);
    Ref<System::Array<uint8_t>> optionBytes = BsonCodec::Dump(options->ToBson());
    WriteGameFormatSeed("options", 4, std::string(optionBytes->begin(), optionBytes->end()));
    WriteGameFormatSeed("entries", 6, R"({"L":[{"N":"a","E":1.5,"C":2}],"M":{"A":1,"D":3}})");
    WriteGameFormatSeed("prefs", 7, "UkJGMQ==");
}

void ReadZipMembers(const Ref<ZipArchive>& archive)
{
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(4096);
    for (const Ref<ZipEntry>& entry : *archive->get_Entries())
    {
        try
        {
            Ref<System::IO::Stream> stream = entry->Open();
            try
            {
                while (stream->Read(buffer, 0, buffer->get_Length()) > 0)
                {
                }
            }
            catch (const ThrownException&)
            {
            }
            stream->Close();
        }
        catch (const ThrownException&)
        {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    // Every module the game's classes use, as the player loads them: a class whose base or
    // interface argument is missing is left out of its assembly.
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                       kJSONSerializeModuleAssembly, kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    s_FuzzZipPath = FuzzScratchPath("game.zip");
    RuntimeAllowFileFolder(s_FuzzZipPath.substr(0, s_FuzzZipPath.rfind('/')));
    if (FuzzSeedFolder() != nullptr)
    {
        WriteGameFormatSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t kind = data[0] % 8;
    ++data;
    --size;
    try
    {
        switch (kind)
        {
            case 0:
            {
                Ref<JsonNode> node = JsonNode::Parse(System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
                if (node.Get())
                {
                    node->ToString();
                    node->ToString(Str(" "));
                    node->SaveToBase64();
                    Ref<System::Text::StringBuilder> builder = New<System::Text::StringBuilder>();
                    node->WriteToStringBuilder(builder);
                    node->ToJson(0);
                }
                break;
            }
            case 1:
            {
                Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size));
                std::copy(data, data + size, bytes->begin());
                // The seen-hints record: a count and that many kinds.
                try
                {
                    New<SeenHintsStore>()->ReadValue(New<System::IO::MemoryStream>(bytes));
                }
                catch (const ThrownException&)
                {
                }
                JsonNode::LoadFromStream(New<System::IO::MemoryStream>(bytes));
                break;
            }
            case 2:
                WriteFuzzFile(s_FuzzZipPath, data, size);
                ReadZipMembers(New<ZipArchive>(Str(s_FuzzZipPath.c_str())));
                break;
            case 4:
            {
                Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size));
                std::copy(data, data + size, bytes->begin());
                Ref<BsonObject> document = BsonCodec::Load(bytes);
                BsonCodec::Load(BsonCodec::Dump(document));
                // The stored records read from any well-formed document.
                New<SharedProgressRecord>()->FromBson(document);
                ProgressRecord::FromBson(document)->ToBson();
                New<ResumeStore>()->ReadValue(New<System::IO::MemoryStream>(bytes));
                RemoteSwitchStore::ReadRecord(document);
                if (Ref<OptionRecord> option = OptionRecord::FromBson(document))
                    option->ToBson();
                break;
            }
            case 5:
                ConfigPaths::FindPathSettingIn(System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)), Str("levels"));
                break;
            case 6:
            {
                Ref<System::String> text = System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
                EntryDocumentCodec::DetectFormat(text);
                EntryDocumentCodec::ToJson(EntryDocumentCodec::Parse(text));
                break;
            }
            case 7:
                PrefsStore::DecodeObject(System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
                break;
            default:
                XmlRecordReader::Read(System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
                break;
        }
    }
    catch (const ThrownException&)
    {
    }
    return 0;
}
