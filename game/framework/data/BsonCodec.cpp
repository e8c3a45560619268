#include "game/framework/data/BsonCodec.h"

#include <cstring>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/ReadFailureLog.h"

using System::String;
using namespace System::IO;

namespace
{
enum BsonTag : uint8_t
{
    kBsonFloat = 0x01,
    kBsonString = 0x02,
    kBsonDocument = 0x03,
    kBsonArray = 0x04,
    kBsonBinary = 0x05,
    kBsonBoolean = 0x08,
    kBsonDateTime = 0x09,
    kBsonNone = 0x0A,
    kBsonInt32 = 0x10,
    kBsonInt64 = 0x12,
};

[[noreturn]] void ThrowBsonCutShort()
{
    ThrowNew<EndOfStreamException>(Str("BSON: a value runs past the end of its document or of the input."));
}

System::DateTime BsonEpoch()
{
    return System::DateTime(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);
}

Ref<String> BsonIndexKey(int32_t index)
{
    return System::Int32{index}.ToString();
}
} // namespace

void BsonCodec::ctor(const Ref<Stream>& input)
{
    stream = input;
    reader = New<BinaryReader>(input);
}

void BsonCodec::Take(int64_t size, int64_t limit)
{
    if (size < 0 || position + size > limit)
        ThrowBsonCutShort();
    if (stream->get_CanSeek() && size > stream->get_Length() - stream->get_Position())
        ThrowBsonCutShort();
    position += static_cast<int32_t>(size);
}

Ref<System::Array<uint8_t>> BsonCodec::ReadBytes(int32_t count, int64_t limit)
{
    if (count < 0)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("count"), Str("Non-negative number required."));
    Take(count, limit);
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(count);
    for (int32_t done = 0; done < count;)
    {
        const int32_t read = stream->Read(bytes, done, count - done);
        if (read == 0)
            ThrowBsonCutShort();
        done += read;
    }
    return bytes;
}

Ref<String> BsonCodec::ReadCString(int64_t limit)
{
    std::string bytes;
    for (;;)
    {
        Take(1, limit);
        const uint8_t byte = reader->ReadByte();
        if (byte == 0)
            break;
        bytes += static_cast<char>(byte);
    }
    return String::FromUtf8(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The stored text keeps the terminator's U+0000; AsString drops it.
Ref<String> BsonCodec::ReadString(int64_t limit)
{
    Take(4, limit);
    const int32_t length = reader->ReadInt32();
    Ref<System::Array<uint8_t>> bytes = ReadBytes(length, limit);
    return String::FromUtf8(reinterpret_cast<const char*>(bytes->begin()), bytes->get_Length());
}

Ref<BsonObject> BsonCodec::ReadDocument(int32_t depth, int64_t limit)
{
    if (depth >= kMaxBsonDepth)
        ThrowNew<System::Exception>(Str("BSON: documents nest deeper than 64 levels."));
    Take(4, limit);
    const int32_t length = reader->ReadInt32();
    const int64_t start = position;
    const int64_t terminator = start + int64_t(length) - 5;
    if (length < 5 || terminator + 1 > limit)
        ThrowBsonCutShort();
    Ref<BsonObject> document = New<BsonObject>();
    while (position < terminator)
    {
        Ref<String> name;
        Ref<BsonValue> value = ReadElement(depth, terminator, name);
        document->Add(name, value);
    }
    Take(1, limit);
    reader->ReadByte(); // the terminator, not checked
    return document;
}

// One tagged, named element; `terminator` is where the elements of the document holding it end.
Ref<BsonValue> BsonCodec::ReadElement(int32_t depth, int64_t terminator, Ref<String>& name)
{
    Ref<BsonValue> value;
    Take(1, terminator);
    const uint8_t tag = reader->ReadByte();
    switch (tag)
    {
        case kBsonFloat:
            name = ReadCString(terminator);
            Take(4, terminator);
            value = New<BsonValue>(reader->ReadSingle());
            break;
        case kBsonString:
            name = ReadCString(terminator);
            value = New<BsonValue>(ReadString(terminator));
            break;
        case kBsonDocument:
            name = ReadCString(terminator);
            value = ReadDocument(depth + 1, terminator);
            break;
        case kBsonArray:
            name = ReadCString(terminator);
            value = ReadArray(depth + 1, terminator);
            break;
        case kBsonBinary:
        {
            name = ReadCString(terminator);
            Take(4, terminator);
            const int32_t count = reader->ReadInt32();
            Take(1, terminator);
            reader->ReadByte();
            value = New<BsonValue>(ReadBytes(count, terminator));
            break;
        }
        case kBsonBoolean:
            name = ReadCString(terminator);
            Take(1, terminator);
            value = New<BsonValue>(reader->ReadByte() != 0);
            break;
        case kBsonDateTime:
        {
            name = ReadCString(terminator);
            Take(8, terminator);
            const int64_t milliseconds = reader->ReadInt64();
            const int64_t epochTicks = BsonEpoch().get_Ticks();
            if (milliseconds > (System::DateTime::MaxTicks - epochTicks) / 10000 || milliseconds < -epochTicks / 10000)
                ThrowNew<System::ArgumentOutOfRangeException>(Str("ticks"), Str("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks."));
            value = New<BsonValue>(System::DateTime(epochTicks + milliseconds * 10000, System::DateTimeKind::Utc));
            break;
        }
        case kBsonNone:
            name = ReadCString(terminator);
            value = New<BsonValue>();
            break;
        case kBsonInt32:
            name = ReadCString(terminator);
            Take(4, terminator);
            value = New<BsonValue>(reader->ReadInt32());
            break;
        case kBsonInt64:
        {
            name = ReadCString(terminator);
            Take(8, terminator);
            value = New<BsonValue>(reader->ReadInt64());
            break;
        }
        default: ThrowNew<System::Exception>(Str(("BSON: unknown element tag " + std::to_string(tag) + ".").c_str()));
    }
    return value;
}

Ref<BsonValue> BsonCodec::ReadArray(int32_t depth, int64_t limit)
{
    Ref<BsonObject> document = ReadDocument(depth, limit);
    Ref<BsonArray> array = New<BsonArray>();
    Ref<BsonValue> element;
    for (int32_t index = 0; document->TryGetValue(BsonIndexKey(index), element); ++index)
        array->Add(element);
    return array;
}

Ref<BsonObject> BsonCodec::Load(const Ref<System::Array<uint8_t>>& bytes)
{
    return Load(New<MemoryStream>(bytes));
}

Ref<BsonObject> BsonCodec::Load(const Ref<Stream>& input)
{
    try
    {
        return New<BsonCodec>(input)->ReadDocument(0, INT32_MAX);
    }
    catch (const ThrownException& thrown)
    {
        LogReadFailure(Str("The BSON document cannot be read"), thrown);
    }
}

Ref<System::Array<uint8_t>> BsonCodec::Dump(const Ref<BsonObject>& document)
{
    Ref<MemoryStream> memory = New<MemoryStream>();
    Dump(document, memory);
    return memory->ToArray();
}

void BsonCodec::Dump(const Ref<BsonObject>& document, const Ref<Stream>& output)
{
    EncodeDocument(New<BinaryWriter>(output), document);
}

void BsonCodec::EncodeDocument(const Ref<BinaryWriter>& writer, const Ref<BsonObject>& document)
{
    Ref<Stream> output = writer->get_BaseStream();
    const int64_t start = output->get_Position();
    writer->Write(int32_t{0});
    for (const auto& entry : *document->dict)
        EncodeElement(writer, entry.key, entry.value);
    writer->Write(uint8_t{0});
    const int64_t end = output->get_Position();
    output->Seek(start, SeekOrigin::Begin);
    writer->Write(static_cast<int32_t>(end - start));
    output->Seek(end, SeekOrigin::Begin);
}

void BsonCodec::EncodeElement(const Ref<BinaryWriter>& writer, const Ref<String>& name, const Ref<BsonValue>& value)
{
    static constexpr uint8_t kTags[] = {kBsonFloat, kBsonString, kBsonArray, kBsonBinary, kBsonBoolean, kBsonDateTime, kBsonNone, kBsonInt32, kBsonInt64, kBsonDocument};
    const BsonValueKind kind = value->get_Kind();
    writer->Write(kTags[static_cast<int32_t>(kind)]);
    EncodeCString(writer, name);
    switch (kind)
    {
        case BsonValueKind::Double: writer->Write(value->get_AsFloat()); break;
        case BsonValueKind::String: EncodeString(writer, value->get_AsString()); break;
        case BsonValueKind::Array: EncodeArray(writer, Cast<BsonArray>(value)); break;
        case BsonValueKind::Binary:
        {
            Ref<System::Array<uint8_t>> bytes = value->get_AsBinary();
            writer->Write(bytes->get_Length());
            writer->Write(uint8_t{0});
            writer->get_BaseStream()->Write(bytes, 0, bytes->get_Length());
            break;
        }
        case BsonValueKind::Boolean: writer->Write(uint8_t{value->get_AsBool() ? uint8_t{1} : uint8_t{0}}); break;
        case BsonValueKind::UTCDateTime: EncodeUTCDateTime(writer, value->get_AsDateTime()); break;
        case BsonValueKind::None: break;
        case BsonValueKind::Int32: writer->Write(value->get_AsInt32()); break;
        case BsonValueKind::Int64: writer->Write(value->get_AsInt64()); break;
        case BsonValueKind::Object: EncodeDocument(writer, Cast<BsonObject>(value)); break;
    }
}

void BsonCodec::EncodeCString(const Ref<BinaryWriter>& writer, const Ref<String>& text)
{
    const std::string utf8 = text->ToUtf8();
    for (char c : utf8)
        writer->Write(static_cast<uint8_t>(c));
    writer->Write(uint8_t{0});
}

void BsonCodec::EncodeString(const Ref<BinaryWriter>& writer, const Ref<String>& text)
{
    if (text.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("s"));
    const std::string utf8 = text->ToUtf8();
    writer->Write(static_cast<int32_t>(utf8.size() + 1));
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(utf8.size() + 1));
    std::memcpy(bytes->begin(), utf8.data(), utf8.size());
    writer->get_BaseStream()->Write(bytes, 0, bytes->get_Length());
}

void BsonCodec::EncodeArray(const Ref<BinaryWriter>& writer, const Ref<BsonArray>& array)
{
    Ref<BsonObject> document = New<BsonObject>();
    for (int32_t i = 0; i < array->get_Count(); ++i)
        document->Add(BsonIndexKey(i), array->get_Item(i));
    EncodeDocument(writer, document);
}

void BsonCodec::EncodeUTCDateTime(const Ref<BinaryWriter>& writer, System::DateTime value)
{
    System::DateTime epoch = BsonEpoch();
    if (value.get_Kind() == System::DateTimeKind::Local)
        epoch = epoch.ToLocalTime();
    writer->Write(static_cast<int64_t>((value.get_Ticks() - epoch.get_Ticks()) / 10000));
}

REDER_CLASS_BEGIN(BsonCodec, "", "BsonCodec")
    REDER_FIELD_ACCESS(stream, kFieldPrivate);
    REDER_FIELD_ACCESS(reader, kFieldPrivate);
    REDER_FIELD_ACCESS(position, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<Stream>&));
    REDER_STATIC_METHOD_SIGNATURE(Load, Ref<BsonObject>(const Ref<System::Array<uint8_t>>&));
    REDER_STATIC_METHOD_SIGNATURE(Load, Ref<BsonObject>(const Ref<Stream>&));
    REDER_STATIC_METHOD_SIGNATURE(Dump, Ref<System::Array<uint8_t>>(const Ref<BsonObject>&));
    REDER_STATIC_METHOD_SIGNATURE(Dump, void(const Ref<BsonObject>&, const Ref<Stream>&));
REDER_CLASS_END()
