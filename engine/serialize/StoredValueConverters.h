// Converters for stored fields found under the expected name but with another type: narrower,
// wider or differently signed numbers, and persistent class IDs where the class keeps a class
// record. Registered under (stored type name, expected type name).
#pragma once
#include <cstddef>
#include "engine/serialize/TypeTreeReadTransfer.h"

// A later converter for the same pair replaces the earlier one; a null converter removes the pair.
void RegisterStoredValueConverter(const char* storedType, const char* expectedType, StoredValueConverter converter);
// Null when the pair has no converter.
StoredValueConverter FindStoredValueConverter(const char* storedType, const char* expectedType);
size_t GetStoredValueConverterCount();

// The 71 built-in pairs, entered once (the persistent manager's creation calls it).
void RegisterStoredValueConverters();
// Empties the registry at shutdown and keeps it from being filled again.
void ClearStoredValueConverters();
