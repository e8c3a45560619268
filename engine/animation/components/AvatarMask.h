// Which parts of an animated character a layer may drive: thirteen body-part switches for
// humanoid poses and transform paths with weights for generic skeletons. What uses a mask (a layer
// mixer keeps a copy of it) registers as a user and hears when the mask loads again and when it
// goes away.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/HumanPose.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"

struct TransformMaskElement
{
    core::string m_Path;
    float m_Weight = 0.0f;

    static const char* GetTypeString() { return "TransformMaskElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

inline constexpr int kAvatarMaskBodyPartCount = 13;

class AvatarMask : public NamedObject
{
    REDER_DECLARE_CLASS(AvatarMask, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit AvatarMask(MemLabelId label);

    static void RegisterRenames();

    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;
    void ResetToDefaults() override;

    HumanPoseMask GetHumanPoseMask() const;
    // Null when there are no elements.
    ravidez::SkeletonMask* CreateSkeletonMask(RuntimeBaseAllocator& allocator) const;

    bool GetBodyPart(int index) const { return index >= 0 && size_t(index) < m_Mask.size() && m_Mask[size_t(index)] != 0; }
    void SetBodyPart(int index, bool on);
    const dynamic_array<TransformMaskElement>& GetElements() const { return m_Elements; }
    void SetElements(const dynamic_array<TransformMaskElement>& elements) { m_Elements = elements; }

    // goingAway: the mask is being destroyed, else it was loaded again.
    typedef void (*UserCallback)(void* user, const AvatarMask& mask, bool goingAway);
    // One registration per user; users are told the last registered first.
    void AddUser(void* user, UserCallback callback);
    void RemoveUser(void* user);
    size_t GetUserCount() const { return m_Users.size(); }

private:
    struct User
    {
        void* user;
        UserCallback callback;
    };
    void NotifyUsers(bool goingAway);

    dynamic_array<TransformMaskElement> m_Elements{kMemAnimation};
    dynamic_array<uint32_t> m_Mask{kMemAnimation};
    dynamic_array<User> m_Users{kMemAnimation};
};
