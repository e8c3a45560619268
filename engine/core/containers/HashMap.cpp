#include "engine/core/containers/HashMap.h"

// The common instances, compiled once here.
namespace core
{
template class hash_detail::Table<int32_t, std::pair<int32_t, void*>, std::pair<const int32_t, void*>, hash_detail::KeyOfPair, hash<int32_t>, equal_to, DefaultHashGrowth>;
template class hash_map<int32_t, void*>;
template class hash_detail::Table<const void*, const void*, const void* const, hash_detail::KeyOfSelf, hash<const void*>, equal_to, DefaultHashGrowth>;
template class hash_set<const void*>;
template class hash_detail::Table<const void*, const void*, const void* const, hash_detail::KeyOfSelf, PointerHash, equal_to, DefaultHashGrowth>;
template class hash_set<const void*, PointerHash>;
} // namespace core
