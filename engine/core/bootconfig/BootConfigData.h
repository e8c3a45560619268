// The boot options store: keys, each with an ordered list of text values, filled once at
// program start from "boot.config" and the command line, read-only afterwards.
#pragma once
#include <cstdint>

class BootConfigData
{
public:
    BootConfigData() = default;
    ~BootConfigData();
    BootConfigData(const BootConfigData&) = delete;
    BootConfigData& operator=(const BootConfigData&) = delete;

    // Formats the path (printf-style; texts from data go in as "%s"), reads that file, clears
    // the store, parses the file and adds the arguments. False, store untouched, when the file
    // cannot be opened or read.
    bool LoadFile(const char* const* arguments, int32_t argumentCount, const char* pathFormat, ...) __attribute__((format(printf, 4, 5)));
    // Clears the store and adds the arguments only.
    void LoadArguments(const char* const* arguments, int32_t argumentCount);

    bool Contains(const char* key) const;
    // The index-th value of the key (from 0); null when the key or the value is missing.
    const char* ValueAt(const char* key, int32_t index) const;
    // Finds or appends the key, then appends the value; a null value adds only the key.
    void AddValue(const char* key, const char* value);
    // Finds or appends the key, removes all its values, then adds the value if not null.
    void ReplaceValues(const char* key, const char* value);
    void RemoveAll();

private:
    struct ValueNode;
    struct KeyNode;

    KeyNode* FindKey(const char* key, uint64_t keyLength) const;
    KeyNode* FindOrAddKey(const char* key, uint64_t keyLength);
    static void AppendValue(KeyNode* node, const char* value, uint64_t valueLength);
    static void FreeValues(KeyNode* node);
    void ParseText(const char* text);
    void AddArguments(const char* const* arguments, int32_t argumentCount);

    KeyNode* m_FirstKey = nullptr;
};

// Qualified: scripts see a managed class of the same name.
::BootConfigData& GetBootConfigData();

// The program entry's step: fills the global store from "<bundle>/Data/boot.config" and the
// process arguments after the program name; without that file it logs
// "no boot config - using default values" and uses the arguments alone.
void LoadBootConfigAtStartup(const char* bundlePath, int32_t processArgumentCount, const char* const* processArguments);
