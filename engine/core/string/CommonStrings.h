// The constant block of common type and field names ("int", "m_Name", "PPtr<GameObject>" ...)
// and the table that finds a text's copy in it. A text's address inside the block identifies
// it; the serialized-file format stores names as offsets into this block, so its content and
// order are fixed: 107 names from "AABB" at offset 0 to "m_PrefabAsset" at 1138, then the
// empty text at 1152.
#pragma once
#include <cstddef>
#include "engine/core/memory/MemLabel.h"

inline constexpr size_t kCommonStringsBlockSize = 1153;
inline constexpr size_t kCommonStringCount = 108; // the empty text included

const char* GetCommonStringsBlock();
// The block's empty text, its last entry.
const char* GetCommonEmptyString();
// Whether the text lies inside the block (and is therefore constant, never freed).
bool IsCommonString(const char* text);

struct CommonStringTable;

// Builds the table (a run-time initialisation entry at priority -1 does it at start-up);
// a second call keeps the existing table. Clean-up destroys it.
void InitializeCommonStrings(MemLabelId label);
void CleanupCommonStrings();
// Null before initialisation.
const CommonStringTable* GetCommonStringTable();

// The block's copy of the text, or null. A text inside the block is returned unchanged.
const char* FindCommonString(const CommonStringTable* table, const char* text);
// The same for length bytes that need not be zero-terminated.
const char* FindCommonString(const CommonStringTable* table, const char* text, size_t length);
