// The host's store of user defaults, where the player's preferences live: integer, double and
// text values by key. The host loads it at start and writes it out on every synchronise; the
// engine synchronises at every pause change and at quit.
#pragma once
#include <cstdint>
#include <string>

class UserDefaults
{
public:
    enum Kind
    {
        kNone,
        kInteger,
        kDouble,
        kText,
    };

    virtual ~UserDefaults() = default;
    virtual Kind GetKind(const char* key) const = 0;
    // False, leaving value as it is, unless the key holds a value of that kind.
    virtual bool GetInteger(const char* key, int64_t& value) const = 0;
    virtual bool GetDouble(const char* key, double& value) const = 0;
    virtual bool GetText(const char* key, std::string& value) const = 0;
    virtual void SetInteger(const char* key, int64_t value) = 0;
    virtual void SetDouble(const char* key, double value) = 0;
    virtual void SetText(const char* key, const char* value) = 0;
    virtual void Remove(const char* key) = 0;
    virtual void RemoveAll() = 0;
    // Writes the values out; false when that failed (what was stored before stays whole).
    virtual bool Synchronize() = 0;
    // Why the last synchronise failed.
    virtual std::string GetLastError() const = 0;
};

// The process's store; any thread may use it.
UserDefaults& HostUserDefaults();
