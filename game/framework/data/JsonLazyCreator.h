// The JSON tree's arrays, objects and values, and the lazy node that stands for a missing child.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "game/framework/data/JsonNode.h"

namespace System::IO { class BinaryWriter; }

class JsonArray;
class JsonObject;

class JsonArray final : public JsonNode
{
    REDER_CLASS(JsonArray, JsonNode);
    void ctor();

    void Add(const Ref<System::String>& key, const Ref<JsonNode>& item) override;
    using JsonNode::Add;
    Ref<JsonNode> get_Item(int32_t index) override;
    void set_Item(int32_t index, const Ref<JsonNode>& value) override;
    Ref<JsonNode> get_Item(const Ref<System::String>& key) override;
    void set_Item(const Ref<System::String>& key, const Ref<JsonNode>& value) override;
    int32_t get_Count() override { return list->get_Count(); }
    Ref<JsonNode> Remove(int32_t index) override;
    Ref<JsonNode> Remove(const Ref<JsonNode>& node) override;
    using JsonNode::Remove;
    Ref<System::Collections::Generic::List<JsonNode>> get_Children() override;

    void Serialize(const Ref<System::IO::BinaryWriter>& writer) override;
    void WriteCompact(std::u16string& out, int32_t depth) override;
    void WriteIndented(std::u16string& out, int32_t level, int32_t depth) override;
    void WriteDisplay(std::u16string& out, const std::u16string* prefix, int32_t depth) override;

    Ref<System::Collections::Generic::List<JsonNode>> list;
};

class JsonObject final : public JsonNode
{
    REDER_CLASS(JsonObject, JsonNode);
    using Map = System::Collections::Generic::Dictionary<System::String, JsonNode>;
    void ctor();

    // A null or empty key files the node under a new GUID text; an existing key is replaced.
    void Add(const Ref<System::String>& key, const Ref<JsonNode>& item) override;
    using JsonNode::Add;
    Ref<JsonNode> get_Item(int32_t index) override;
    void set_Item(int32_t index, const Ref<JsonNode>& value) override;
    Ref<JsonNode> get_Item(const Ref<System::String>& key) override;
    void set_Item(const Ref<System::String>& key, const Ref<JsonNode>& value) override;
    int32_t get_Count() override { return dict->get_Count(); }
    Ref<JsonNode> Remove(const Ref<System::String>& key) override;
    Ref<JsonNode> Remove(int32_t index) override;
    Ref<JsonNode> Remove(const Ref<JsonNode>& node) override;
    Ref<System::Collections::Generic::List<JsonNode>> get_Children() override;
    // The key at a position in dictionary order; null outside.
    Ref<System::String> KeyAt(int32_t index);

    void Serialize(const Ref<System::IO::BinaryWriter>& writer) override;
    void WriteCompact(std::u16string& out, int32_t depth) override;
    void WriteIndented(std::u16string& out, int32_t level, int32_t depth) override;
    void WriteDisplay(std::u16string& out, const std::u16string* prefix, int32_t depth) override;

    Ref<Map> dict;
};

class JsonData final : public JsonNode
{
    REDER_CLASS(JsonData, JsonNode);
    void ctor(const Ref<System::String>& value) { set_Value(value); }
    void ctor(float value) { set_AsFloat(value); }
    void ctor(double value) { set_AsDouble(value); }
    void ctor(bool value) { set_AsBool(value); }
    void ctor(int32_t value) { set_AsInt(value); }

    Ref<System::String> get_Value() override { return data; }
    void set_Value(const Ref<System::String>& value) override
    {
        data = value;
        tag = JsonTag::Value;
    }

    void Serialize(const Ref<System::IO::BinaryWriter>& writer) override;
    void WriteCompact(std::u16string& out, int32_t depth) override;
    void WriteIndented(std::u16string& out, int32_t level, int32_t depth) override;
    void WriteDisplay(std::u16string& out, const std::u16string* prefix, int32_t depth) override;

    Ref<System::String> data;
};

// Stands for a child that does not exist; reading a number through it or assigning to it
// attaches a real node to the parent (once: afterwards its parent is gone).
class JsonLazyCreator final : public JsonNode
{
    REDER_CLASS(JsonLazyCreator, JsonNode);
    void ctor(const Ref<JsonNode>& parent) { node = parent; }
    void ctor(const Ref<JsonNode>& parent, const Ref<System::String>& key)
    {
        node = parent;
        this->key = key;
    }

    void Add(const Ref<System::String>& key, const Ref<JsonNode>& item) override;
    void Add(const Ref<JsonNode>& item) override;
    Ref<JsonNode> get_Item(int32_t index) override;
    void set_Item(int32_t index, const Ref<JsonNode>& value) override;
    Ref<JsonNode> get_Item(const Ref<System::String>& key) override;
    void set_Item(const Ref<System::String>& key, const Ref<JsonNode>& value) override;

    int32_t get_AsInt() override;
    void set_AsInt(int32_t value) override;
    float get_AsFloat() override;
    void set_AsFloat(float value) override;
    double get_AsDouble() override;
    void set_AsDouble(double value) override;
    bool get_AsBool() override;
    void set_AsBool(bool value) override;
    Ref<JsonArray> get_AsArray() override;
    Ref<JsonObject> get_AsObject() override;

    void WriteCompact(std::u16string&, int32_t) override {}
    void WriteIndented(std::u16string&, int32_t, int32_t) override {}
    void WriteDisplay(std::u16string&, const std::u16string*, int32_t) override {}
    bool IsPlaceholder() const override { return true; }

    Ref<JsonNode> node;
    Ref<System::String> key;

private:
    void Set(const Ref<JsonNode>& value);
};

