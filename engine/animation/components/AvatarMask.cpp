#include "engine/animation/components/AvatarMask.h"

#include <algorithm>
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/hash/Crc32.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/ClassIDRemapTable.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// Masks were stored under two other class IDs before; files holding those are retyped on open.
const int32_t kFormerMaskClassIDs[] = {2, 1011, 1012};
const TypeAttribute kAvatarMaskAttributes[] = {{GetFormerPersistentTypeIDsAttributeType(), kFormerMaskClassIDs}};
} // namespace

TypeRecord AvatarMask::s_TypeRecord;
void AvatarMask::RegisterClass(const char* module)
{
    RegisterObjectClass<AvatarMask, kTypeConcrete>(module, "AvatarMask", "", 319, &AvatarMask::RegisterRenames, nullptr, nullptr,
                                                   kAvatarMaskAttributes, 1);
}
REDER_IMPLEMENT_TRANSFER(AvatarMask)

namespace
{
struct BitRun
{
    int first, last;
};
// The human pose bits of each body part; at most two runs each.
const BitRun kBodyPartBits[kAvatarMaskBodyPartCount][2] = {
    {{0, 0}, {-1, -2}},   {{1, 9}, {62, 64}},   {{10, 21}, {65, 66}}, {{22, 29}, {67, 70}}, {{30, 37}, {71, 74}},
    {{38, 46}, {75, 78}}, {{47, 55}, {79, 82}}, {{60, 60}, {-1, -2}}, {{61, 61}, {-1, -2}}, {{56, 56}, {-1, -2}},
    {{57, 57}, {-1, -2}}, {{58, 58}, {-1, -2}}, {{59, 59}, {-1, -2}},
};
} // namespace

template<class TransferFunction>
void TransformMaskElement::Transfer(TransferFunction& transfer)
{
    TransferString(transfer, m_Path, "m_Path");
    transfer.Transfer(m_Weight, "m_Weight");
}

AvatarMask::AvatarMask(MemLabelId label) : NamedObject(label)
{
    m_Mask.resize_initialized(kAvatarMaskBodyPartCount, 1u);
}

void AvatarMask::RegisterRenames()
{
    RegisterFieldRename("AvatarMask", "elements", "m_Elements");
    RegisterFieldRename("TransformMaskElement", "path", "m_Path");
    RegisterFieldRename("TransformMaskElement", "weight", "m_Weight");
}

template<class TransferFunction>
void AvatarMask::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    TransferArray(transfer, m_Mask, "m_Mask", 4);
    TransferArray(transfer, m_Elements, "m_Elements", 8);
    if constexpr (TransferFunction::kIsReading)
        // Older data may store fewer switches; the missing body parts are on.
        while (m_Mask.size() < size_t(kAvatarMaskBodyPartCount))
            m_Mask.push_back(1u);
}

void AvatarMask::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyUsers(false);
}

void AvatarMask::CleanupBeforeDestroy()
{
    NotifyUsers(true);
    m_Users.clear();
    Super::CleanupBeforeDestroy();
}

void AvatarMask::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Mask.clear();
    m_Mask.resize_initialized(kAvatarMaskBodyPartCount, 1u);
    m_Elements.clear();
}

HumanPoseMask AvatarMask::GetHumanPoseMask() const
{
    HumanPoseMask mask;
    for (int part = 0; part < kAvatarMaskBodyPartCount; ++part)
    {
        if (!GetBodyPart(part))
            continue;
        for (const BitRun& run : kBodyPartBits[part])
            for (int bit = run.first; bit <= run.last; ++bit)
                mask.words[bit / 32] |= 1u << (bit % 32);
    }
    return mask;
}

ravidez::SkeletonMask* AvatarMask::CreateSkeletonMask(RuntimeBaseAllocator& allocator) const
{
    if (m_Elements.empty())
        return nullptr;
    dynamic_array<ravidez::SkeletonMaskElement> pairs(kMemTempAlloc);
    for (const TransformMaskElement& element : m_Elements)
        pairs.push_back({ComputeCrc32(std::string_view(element.m_Path.c_str(), element.m_Path.size())), element.m_Weight});
    return ravidez::CreateSkeletonMask(int32_t(pairs.size()), pairs.data(), allocator);
}

void AvatarMask::SetBodyPart(int index, bool on)
{
    if (index >= 0 && size_t(index) < m_Mask.size())
        m_Mask[size_t(index)] = on ? 1u : 0u;
}

void AvatarMask::AddUser(void* user, UserCallback callback)
{
    const auto same = [user](const User& entry) { return entry.user == user; };
    if (std::none_of(m_Users.begin(), m_Users.end(), same))
        m_Users.push_back({user, callback});
}

void AvatarMask::RemoveUser(void* user)
{
    auto it = std::find_if(m_Users.begin(), m_Users.end(), [user](const User& entry) { return entry.user == user; });
    if (it != m_Users.end())
        m_Users.erase(it);
}

// Over a copy: a user may leave while it is told.
void AvatarMask::NotifyUsers(bool goingAway)
{
    const dynamic_array<User> users(m_Users);
    for (size_t i = users.size(); i-- > 0;)
        users[i].callback(users[i].user, *this, goingAway);
}
