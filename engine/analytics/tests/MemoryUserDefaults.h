// Player preferences kept in memory for tests.
#pragma once
#include <map>
#include <string>
#include "engine/core/system/HostUserDefaults.h"

class MemoryUserDefaults final : public UserDefaults
{
public:
    Kind GetKind(const char* key) const override { return m_Texts.count(key) ? kText : kNone; }
    bool GetInteger(const char*, int64_t&) const override { return false; }
    bool GetDouble(const char*, double&) const override { return false; }
    bool GetText(const char* key, std::string& value) const override
    {
        auto found = m_Texts.find(key);
        if (found == m_Texts.end())
            return false;
        value = found->second;
        return true;
    }
    void SetInteger(const char* key, int64_t value) override { m_Texts[key] = std::to_string(value); }
    void SetDouble(const char* key, double value) override { m_Texts[key] = std::to_string(value); }
    void SetText(const char* key, const char* value) override { m_Texts[key] = value; }
    void Remove(const char* key) override { m_Texts.erase(key); }
    void RemoveAll() override { m_Texts.clear(); }
    bool Synchronize() override
    {
        ++synchronizations;
        return true;
    }
    std::string GetLastError() const override { return std::string(); }

    int synchronizations = 0;

private:
    std::map<std::string, std::string> m_Texts;
};
