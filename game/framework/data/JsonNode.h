// The game's own light JSON tree, apart from the engine's JSON serializer: arrays, objects
// (insertion-ordered dictionaries with ordinal keys), leaves that hold every value as text with a
// tag saying which setter made it, and placeholders that let code read or assign through a path
// that does not exist yet:
//
//   Ref<JsonNode> root = JsonNode::Parse(text);
//   root->get_Item(Str("stats"))->get_Item(Str("coins"))->set_AsInt(3);  // builds "stats" on the way
//
// A placeholder reads as null (Ref's truth test and == nullptr) while its members still work.
// Nesting deeper than kMaxJsonDepth is refused by the parser, the writers and the binary reader.
#pragma once
#include <string>
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace System::Text { class StringBuilder; }
namespace System::IO { class BinaryReader; class BinaryWriter; class Stream; }

class JsonArray;
class JsonObject;

inline constexpr int32_t kMaxJsonDepth = 512;

enum class JsonTag : int32_t
{
    None = 0,
    Array = 1,
    Object = 2,
    Value = 3,
    IntValue = 4,
    DoubleValue = 5,
    BoolValue = 6,
    FloatValue = 7,
};
REDER_ENUM(JsonTag);

class JsonNode : public System::Object
{
    REDER_CLASS(JsonNode, System::Object);
    static bool ReadsAsNull(const JsonNode* node) { return node->IsPlaceholder(); }

    // The base does nothing, answers null, "" or 0; the kinds override what they hold.
    virtual void Add(const Ref<System::String>& /*key*/, const Ref<JsonNode>& /*item*/) {}
    virtual void Add(const Ref<JsonNode>& item) { Add(System::String::get_Empty(), item); }
    virtual Ref<JsonNode> get_Item(int32_t /*index*/) { return nullptr; }
    virtual void set_Item(int32_t /*index*/, const Ref<JsonNode>& /*value*/) {}
    virtual Ref<JsonNode> get_Item(const Ref<System::String>& /*key*/) { return nullptr; }
    virtual void set_Item(const Ref<System::String>& /*key*/, const Ref<JsonNode>& /*value*/) {}
    virtual Ref<System::String> get_Value() { return System::String::get_Empty(); }
    virtual void set_Value(const Ref<System::String>& /*value*/) {}
    virtual int32_t get_Count() { return 0; }
    virtual Ref<JsonNode> Remove(const Ref<System::String>& /*key*/) { return nullptr; }
    virtual Ref<JsonNode> Remove(int32_t /*index*/) { return nullptr; }
    virtual Ref<JsonNode> Remove(const Ref<JsonNode>& node) { return node; }
    // The children in order (a new list).
    virtual Ref<System::Collections::Generic::List<JsonNode>> get_Children();

    JsonTag get_Tag() const { return tag; }
    void set_Tag(JsonTag value) { tag = value; }

    // Text accessors through Value: they act on leaves and are inert on containers. A value that
    // does not parse reads as 0 (AsBool: true for any non-empty text).
    virtual int32_t get_AsInt();
    virtual void set_AsInt(int32_t value);
    virtual float get_AsFloat();
    virtual void set_AsFloat(float value);
    virtual double get_AsDouble();
    virtual void set_AsDouble(double value);
    virtual bool get_AsBool();
    virtual void set_AsBool(bool value);
    virtual Ref<JsonArray> get_AsArray();
    virtual Ref<JsonObject> get_AsObject();
    // The words true and false in any letter case, white space around ignored.
    static bool TryParseBool(const Ref<System::String>& text, bool& value);

    // The three text forms: compact (what the game writes), indented, and display. Leaves are
    // written unquoted when set as numbers or bools, quoted when set as text; a leaf whose tag was
    // never set cannot be written in the compact and indented forms (NotSupportedException).
    void WriteToStringBuilder(const Ref<System::Text::StringBuilder>& builder);
    Ref<System::String> ToJson(int32_t level);
    Ref<System::String> ToString() override;
    Ref<System::String> ToString(const Ref<System::String>& prefix);
    // JSON escapes for backspace, tab, line feed, form feed, carriage return, quote and backslash.
    static Ref<System::String> Escape(const Ref<System::String>& text);

    // Parses the game's tolerant JSON text; null when the text opens no container.
    static Ref<JsonNode> Parse(const Ref<System::String>& text);
    // An unquoted token as an integer, a double or a bool leaf; anything else raises
    // System.NotImplementedException carrying the token.
    static Ref<JsonNode> ParseValue(const Ref<System::String>& token);
    // Adds a parsed token to the container: quoted as text, an unquoted null dropped.
    static void AddElement(const Ref<JsonNode>& container, const std::u16string& token, const Ref<System::String>& key, bool quoted);
    // Identity, except that a placeholder (a read that found nothing) is the same as null.
    static bool SameAs(const Ref<JsonNode>& node, const Ref<System::Object>& other);

    // The binary node stream (one tag byte, then the payload, little-endian).
    virtual void Serialize(const Ref<System::IO::BinaryWriter>& /*writer*/) {}
    static Ref<JsonNode> Deserialize(const Ref<System::IO::BinaryReader>& reader);
    void SaveToStream(const Ref<System::IO::Stream>& stream);
    void SaveToFile(const Ref<System::String>& path);
    Ref<System::String> SaveToBase64();
    static Ref<JsonNode> LoadFromStream(const Ref<System::IO::Stream>& stream);
    static Ref<JsonNode> LoadFromFile(const Ref<System::String>& path);
    static Ref<JsonNode> LoadFromBase64(const Ref<System::String>& text);
    // The compressed forms are not available: each throws.
    void SaveToCompressedStream(const Ref<System::IO::Stream>& stream);
    void SaveToCompressedFile(const Ref<System::String>& path);
    Ref<System::String> SaveToCompressedBase64();
    static Ref<JsonNode> LoadFromCompressedStream(const Ref<System::IO::Stream>& stream);
    static Ref<JsonNode> LoadFromCompressedFile(const Ref<System::String>& path);
    static Ref<JsonNode> LoadFromCompressedBase64(const Ref<System::String>& text);

    // Native writers behind the text forms; depth counts the containers above.
    virtual void WriteCompact(std::u16string& out, int32_t depth);
    virtual void WriteIndented(std::u16string& out, int32_t level, int32_t depth);
    virtual void WriteDisplay(std::u16string& out, const std::u16string* prefix, int32_t depth);
    virtual bool IsPlaceholder() const { return false; }

    JsonTag tag;

protected:
    static Ref<JsonNode> DeserializeAt(const Ref<System::IO::BinaryReader>& reader, int32_t depth);
};
