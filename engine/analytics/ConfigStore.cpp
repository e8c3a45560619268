#include "engine/analytics/ConfigStore.h"
#include "engine/analytics/ConfigDocument.h"
#include "engine/core/hash/SpookyHash.h"

namespace
{
constexpr unsigned kConfigParseFlags = rapidjson::kParseIterativeFlag;

void ToConfigItem(const rapidjson::Value& value, ConfigItem& item, int depth)
{
    item = ConfigItem();
    if (depth > ConfigStore::kMaximumDepth)
        return;
    if (value.IsInt())
    {
        item.kind = ConfigItem::kInt32;
        item.number = value.GetInt();
    }
    else if (value.IsUint() || value.IsInt64())
    {
        item.kind = ConfigItem::kInt64;
        item.number = value.IsInt64() ? value.GetInt64() : int64_t(value.GetUint());
    }
    else if (value.IsUint64())
    {
        item.kind = ConfigItem::kUInt64;
        item.number = int64_t(value.GetUint64());
    }
    else if (value.IsNumber())
    {
        item.kind = ConfigItem::kDouble;
        item.real = value.GetDouble();
    }
    else if (value.IsBool())
    {
        item.kind = ConfigItem::kBool;
        item.number = value.GetBool() ? 1 : 0;
    }
    else if (value.IsString())
    {
        item.kind = ConfigItem::kText;
        item.text = value.GetString();   // up to the first zero character
    }
    else if (value.IsObject())
    {
        item.kind = ConfigItem::kObject;
        for (const auto& member : value.GetObject())
            ToConfigItem(member.value, item.members[member.name.GetString()], depth + 1);
    }
    else if (value.IsArray())
    {
        item.kind = ConfigItem::kArray;
        item.items.resize(value.Size());
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            ToConfigItem(value[i], item.items[i], depth + 1);
    }
}

ConfigMembers MembersOf(const rapidjson::Document& document)
{
    ConfigMembers members;
    if (!document.HasParseError() && document.IsObject())
    {
        for (const auto& member : document.GetObject())
            ToConfigItem(member.value, members[member.name.GetString()], 1);
    }
    return members;
}
} // namespace

void ConfigStore::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

ConfigStore::SectionCallbacks& ConfigStore::SectionListeners(const std::string& key)
{
    std::unique_ptr<SectionCallbacks>& list = sectionListeners[key];
    if (list == nullptr)
        list = std::make_unique<SectionCallbacks>();
    return *list;
}

void ConfigStore::ClearHash()
{
    documentHash[0] = 0;
    documentHash[1] = 0;
}

bool ConfigStore::Update(const std::string& text, bool fromServer, bool readOk, int64_t responseCode)
{
    bool changed = false;
    if (readOk)
    {
        uint64_t hash[2] = {0, 0};
        SpookyHash::Hash128(text.data(), text.size(), &hash[0], &hash[1]);
        if (hash[0] != documentHash[0] || hash[1] != documentHash[1])
        {
            documentHash[0] = hash[0];
            documentHash[1] = hash[1];
            Apply(text, fromServer);
            changed = true;
        }
    }
    updateListeners.InvokeCallbacks(fromServer, changed, responseCode);
    return changed;
}

void ConfigStore::Apply(const std::string& text, bool fromServer)
{
    m_LastFromServer = fromServer;
    ConfigDocument document;
    document.json.Parse<kConfigParseFlags>(text.c_str(), text.size());
    ConfigMembers members = MembersOf(document.json);
    {
        std::lock_guard<std::mutex> lock(valuesMutex);
        m_Values.swap(members);
    }
    for (auto& [key, listeners] : sectionListeners)
    {
        bool present;
        {
            std::lock_guard<std::mutex> lock(valuesMutex);
            present = m_Values.count(key) != 0;
        }
        listeners->InvokeCallbacks(key.c_str(), document, fromServer, present);
    }
}

ConfigMembers ConfigStore::ParseMembers(const std::string& text)
{
    rapidjson::Document document;
    document.Parse<kConfigParseFlags>(text.c_str(), text.size());
    return MembersOf(document);
}

int64_t ConfigStore::GetNumber(const ConfigMembers& members, const std::string& key, int64_t defaultValue)
{
    auto found = members.find(key);
    if (found == members.end())
        return defaultValue;
    const ConfigItem& item = found->second;
    switch (item.kind)
    {
    case ConfigItem::kInt32:
    case ConfigItem::kInt64:
    case ConfigItem::kUInt64:
    case ConfigItem::kBool:
        return item.number;
    case ConfigItem::kDouble:
        // Truncated as unsigned: a negative number (and NaN) gives 0, a huge one saturates.
        if (!(item.real > 0.0))
            return 0;
        return item.real >= 18446744073709551616.0 ? int64_t(~uint64_t(0)) : int64_t(uint64_t(item.real));
    default:
        return defaultValue;
    }
}

const ConfigMembers* ConfigStore::GetSection(const ConfigMembers& members, const std::string& key)
{
    auto found = members.find(key);
    if (found == members.end() || found->second.kind != ConfigItem::kObject)
        return nullptr;
    return &found->second.members;
}
