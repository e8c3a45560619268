// Typed boot options: a key of the boot options store with a default of the option's type.
// Units declare them as static objects and read them when they start.
#pragma once
#include <cstdint>
#include "engine/core/bootconfig/BootConfigData.h"

template<class T>
class BootConfigParameter
{
public:
    BootConfigParameter(const char* key, T defaultValue) : BootConfigParameter(GetBootConfigData(), key, defaultValue) {}
    BootConfigParameter(const ::BootConfigData& store, const char* key, T defaultValue)
        : m_Store(store), m_Key(key), m_Default(defaultValue) {}

    // The index-th value of the key read as T:
    // - bool: no key gives the default; a key without value, an empty value, "true", "yes",
    //   "1" and "on" give true; "false", "no", "0" and "off" give false (ASCII case ignored);
    //   any other text gives the default.
    // - int32_t / uint32_t: one decimal number ("%d" / "%u" rules), else the default; a value
    //   out of the type's range, or negative for uint32_t, gives the default.
    // - const char*: no key gives the default; a key without value gives null.
    T Read(int32_t index = 0) const;
    const char* GetKey() const { return m_Key; }

private:
    const ::BootConfigData& m_Store;
    const char* m_Key;
    T m_Default;
};

template<> bool BootConfigParameter<bool>::Read(int32_t index) const;
template<> int32_t BootConfigParameter<int32_t>::Read(int32_t index) const;
template<> uint32_t BootConfigParameter<uint32_t>::Read(int32_t index) const;
template<> const char* BootConfigParameter<const char*>::Read(int32_t index) const;
