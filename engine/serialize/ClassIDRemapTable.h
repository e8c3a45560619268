// The process-wide map from a former persistent type ID to the ID of the class that replaced it.
// Serialized files retype objects stored under a former ID when they are opened.
#pragma once
#include <cstdint>

struct ExternalReference;
struct TypeRecord;

// Attribute kinds a class uses to list its former IDs. The list kind's data points at a count
// followed by that many IDs; the single kind's data points at one ID.
const TypeRecord* GetFormerPersistentTypeIDsAttributeType();
const TypeRecord* GetFormerPersistentTypeIDAttributeType();

// Walks every registered class's attributes; run once at engine start, after registration.
void BuildClassIDRemapTable();
// A later entry for the same former ID replaces the earlier one.
void AddClassIDRemap(int32_t formerID, int32_t currentID);
void ClearClassIDRemapTable();
// -1 for a negative ID, else the replacing ID, else the ID itself.
int32_t LookupClassIDRemap(int32_t persistentTypeID);
bool IsRemappedClass(const TypeRecord* type);

// The script class stored in the built-in resources under path ID 12000 is the persistent type
// 218; -1 for any other script reference.
int32_t DefaultResourcesScriptClass(const ExternalReference& reference, int64_t localPathID);
