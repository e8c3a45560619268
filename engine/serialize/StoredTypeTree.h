// The stored forms of a type tree inside serialized-file metadata: the blob form (format
// versions 10 and 12 and later) and the recursive form (the other versions).
#pragma once
#include <cstdint>

class MetadataReader;
class TypeTree;

// Replaces the tree with the stored one. False when it does not fit the block or is malformed
// (see TypeTree::IsWellFormed); a recursive tree too wide or too deep also logs.
bool ReadTypeTree(TypeTree& tree, MetadataReader& reader, uint32_t version);

// The widest and deepest recursive-form trees accepted.
inline constexpr uint32_t kMaxStoredTypeTreeChildren = 5000;
inline constexpr uint32_t kMaxStoredTypeTreeDepth = 49;
