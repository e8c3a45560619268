// The records a serialized file's metadata is parsed into.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

class TypeTree;
class TypeTreeReadPlan;
struct TypeRecord;

// Format versions this reader accepts.
inline constexpr uint32_t kMinimumSerializedFileVersion = 2;
inline constexpr uint32_t kCurrentSerializedFileVersion = 17;
inline constexpr int32_t kSupportedBuildTarget = 9;
inline constexpr uint32_t kSerializedFileHeaderSize = 20;
// Files without type trees must come from this engine version.
inline constexpr const char* kSerializedFileEngineVersion = "2018.4.36f1";
// Persistent type ID of the script-host class.
inline constexpr int32_t kMonoBehaviourClassID = 114;

// How a stored type's objects are read.
enum StoredTypeReadMode : int32_t
{
    kReadModeUndecided = -1,
    kReadModeBinary = 0,    // the stored tree equals the running class's: the fast binary read
    kReadModeTypeTree = 1,  // through the stored tree, converting
};

struct StoredTypeRecord
{
    const TypeRecord* type = nullptr;  // null for class ID -1
    uint32_t scriptID[4] = {};
    uint32_t oldTypeHash[4] = {};
    uint8_t stripped = 0;
    // 0 when the class came from an object's class ID rather than the record's own: the stored
    // tree is then not compared with the running class's tree.
    uint8_t comparable = 1;
    int16_t scriptTypeIndex = -1;
    TypeTree* typeTree = nullptr;      // owned by the file
    TypeTreeReadPlan* readPlan = nullptr; // owned by the file; made on the first read through the tree
    int32_t readMode = kReadModeUndecided;
};

struct ObjectEntry
{
    int64_t pathID;
    uint32_t byteStart;  // from the file's start, data offset included
    uint32_t byteSize;
    int32_t typeIndex;   // into the stored type records
};

struct ScriptTypeReference
{
    int32_t fileIndex;   // 0: this file; n: external reference n
    int64_t localPathID;
};

struct ExternalReference
{
    core::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {};
};
