// The byte form of the game's stored records: length-prefixed documents of tagged, named
// elements, little-endian, where tag 1 carries a 4-byte float (stored records rely on it).
//
// Reading trusts nothing: every value must fit inside its document and the input, a value cut
// short raises System.IO.EndOfStreamException, lengths are checked before anything is allocated,
// and documents nest at most kMaxBsonDepth deep.
#pragma once
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "game/framework/data/BsonValue.h"

inline constexpr int32_t kMaxBsonDepth = 64;

class BsonCodec final : public System::Object
{
    REDER_CLASS(BsonCodec, System::Object);
    void ctor(const Ref<System::IO::Stream>& input);

    static Ref<BsonObject> Load(const Ref<System::Array<uint8_t>>& bytes);
    // Reads one document at the stream's position; bytes after it stay unread.
    static Ref<BsonObject> Load(const Ref<System::IO::Stream>& stream);
    static Ref<System::Array<uint8_t>> Dump(const Ref<BsonObject>& document);
    // Writes at the stream's position; the stream must seek (the lengths are patched in).
    static void Dump(const Ref<BsonObject>& document, const Ref<System::IO::Stream>& stream);

    Ref<BsonObject> ReadDocument(int32_t depth, int64_t limit);
    // Reads the tag, the name (into `name`) and the value; an unknown tag raises System.Exception.
    Ref<BsonValue> ReadElement(int32_t depth, int64_t terminator, Ref<System::String>& name);
    Ref<BsonValue> ReadArray(int32_t depth, int64_t limit);
    Ref<System::String> ReadCString(int64_t limit);
    Ref<System::String> ReadString(int64_t limit);

    static void EncodeDocument(const Ref<System::IO::BinaryWriter>& writer, const Ref<BsonObject>& document);
    static void EncodeElement(const Ref<System::IO::BinaryWriter>& writer, const Ref<System::String>& name, const Ref<BsonValue>& value);
    static void EncodeCString(const Ref<System::IO::BinaryWriter>& writer, const Ref<System::String>& text);
    static void EncodeString(const Ref<System::IO::BinaryWriter>& writer, const Ref<System::String>& text);
    static void EncodeArray(const Ref<System::IO::BinaryWriter>& writer, const Ref<BsonArray>& array);
    static void EncodeUTCDateTime(const Ref<System::IO::BinaryWriter>& writer, System::DateTime value);

    Ref<System::IO::Stream> stream;
    Ref<System::IO::BinaryReader> reader;
    int32_t position;

private:
    // Counts `size` bytes about to be read, refusing a value that runs past `limit` (the end of
    // its document) or past what a seekable input still holds.
    void Take(int64_t size, int64_t limit);
    Ref<System::Array<uint8_t>> ReadBytes(int32_t count, int64_t limit);
};
