// The base of animation clips: the two ways a clip tells its users that it changed or is going
// away. Objects linked into the user list get the engine messages "OnDidModifyMotion" and
// "OnDidDeleteMotion"; change listeners (held by their owners) get a callback with 0 (changed) or
// 1 (being destroyed).
#pragma once
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/ObjectLinks.h"

extern MessageId kDidModifyMotion;
extern MessageId kDidDeleteMotion;

class ChangeListener;
struct MessageData;

// The change listeners entered with one motion (or controller), in the order they were entered.
class ChangeListenerList
{
public:
    ChangeListenerList() = default;
    ~ChangeListenerList() { TearDown(); }
    ChangeListenerList(const ChangeListenerList&) = delete;
    ChangeListenerList& operator=(const ChangeListenerList&) = delete;

    // Over a copy of the list, so a listener may leave while being called.
    void NotifyAll(int32_t code);
    // Every listener hears 1 and is left empty; the list ends empty.
    void TearDown();
    size_t size() const { return m_Entries.size(); }

private:
    friend class ChangeListener;
    dynamic_array<ChangeListener*> m_Entries{kMemAnimation};
};

class ChangeListener
{
public:
    typedef void (*Callback)(void* userData, int32_t code);

    ChangeListener() = default;
    ChangeListener(const ChangeListener& other) { *this = other; }
    ChangeListener& operator=(const ChangeListener& other);
    ~ChangeListener() { Leave(); }

    void Subscribe(ChangeListenerList& registry, void* userData, Callback callback);
    void Fire(int32_t code) const
    {
        if (m_Callback != nullptr)
            m_Callback(m_UserData, code);
    }
    // Back to empty, out of its list.
    void Reset();
    ChangeListenerList* GetRegistry() const { return m_Registry; }

private:
    friend class ChangeListenerList;
    void Leave();

    ChangeListenerList* m_Registry = nullptr;
    void* m_UserData = nullptr;
    Callback m_Callback = nullptr;
};

class Motion : public NamedObject
{
    REDER_DECLARE_CLASS(Motion, NamedObject)
public:
    explicit Motion(MemLabelId label) : NamedObject(label) {}
    ~Motion() override;

    // Sends the message to every linked user, the last link first; a receiver may unlink users.
    void NotifyUsers(const MessageId& message);
    void NotifyUsers(const MessageId& message, const MessageData& data);
    // Links the user's list with the user list both ways (once); the user hears the motion's
    // messages until it clears its list or the motion goes.
    virtual void AddObjectUser(ObjectLinkList& userList);
    size_t GetUserCount() const { return size_t(m_Users.GetCount()); }
    const ObjectLinkList& GetUserList() const { return m_Users; }
    ChangeListenerList& GetChangeListeners() { return m_ChangeListeners; }

    virtual float GetAverageDuration() const { return 0.0f; }
    virtual float GetAverageAngularSpeed() const { return 0.0f; }
    virtual math::float4 GetAverageSpeed() const { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // length of the average speed × (w² + 1) with w half the angular speed.
    float GetApparentSpeed() const;
    virtual bool IsHumanMotion() const { return false; }
    virtual bool IsLooping() const { return false; }
    virtual bool IsLegacy() const { return false; }
    // The instance IDs of the clips the motion plays.
    virtual dynamic_array<InstanceID> GetAnimationClips() const { return dynamic_array<InstanceID>(kMemAnimation); }

protected:
    // Unlinks every user, then tears down the change listeners (they hear 1).
    void CleanupMotion();

private:
    ObjectLinkList m_Users{this};
    ChangeListenerList m_ChangeListeners;
};
