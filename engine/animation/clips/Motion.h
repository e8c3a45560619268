// The base of animation clips: the two ways a clip tells its users that it changed or is going
// away. Objects linked into the user list get the engine messages "OnDidModifyMotion" and
// "OnDidDeleteMotion"; subscriptions (held by their subscribers) get a callback with 0 (changed)
// or 1 (being destroyed).
#pragma once
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/NamedObject.h"

extern MessageId kDidModifyMotion;
extern MessageId kDidDeleteMotion;

class MotionSubscription;
struct MessageData;

// Sends the message to every live object of the list, the last first; a receiver may shrink it.
void SendToLinkedUsers(const dynamic_array<InstanceID>& users, const MessageId& message);
void SendToLinkedUsers(const dynamic_array<InstanceID>& users, const MessageId& message, const MessageData& data);

// The subscriptions entered with one motion (or controller), in subscription order.
class MotionSubscriberRegistry
{
public:
    MotionSubscriberRegistry() = default;
    ~MotionSubscriberRegistry() { TearDown(); }
    MotionSubscriberRegistry(const MotionSubscriberRegistry&) = delete;
    MotionSubscriberRegistry& operator=(const MotionSubscriberRegistry&) = delete;

    // Over a copy of the list, so a subscriber may leave while being called.
    void NotifyAll(int32_t code);
    // Every subscription hears 1 and is left empty; the registry ends empty.
    void TearDown();
    size_t size() const { return m_Entries.size(); }

private:
    friend class MotionSubscription;
    dynamic_array<MotionSubscription*> m_Entries{kMemAnimation};
};

class MotionSubscription
{
public:
    typedef void (*Callback)(void* userData, int32_t code);

    MotionSubscription() = default;
    MotionSubscription(const MotionSubscription& other) { *this = other; }
    MotionSubscription& operator=(const MotionSubscription& other);
    ~MotionSubscription() { Leave(); }

    void Subscribe(MotionSubscriberRegistry& registry, void* userData, Callback callback);
    void Fire(int32_t code) const
    {
        if (m_Callback != nullptr)
            m_Callback(m_UserData, code);
    }
    // Back to empty, out of its registry.
    void Reset();
    MotionSubscriberRegistry* GetRegistry() const { return m_Registry; }

private:
    friend class MotionSubscriberRegistry;
    void Leave();

    MotionSubscriberRegistry* m_Registry = nullptr;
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
    void AddUser(Object& user);
    void RemoveUser(Object& user);
    size_t GetUserCount() const { return m_Users.size(); }
    MotionSubscriberRegistry& GetSubscribers() { return m_Subscribers; }

    virtual float GetAverageDuration() const { return 0.0f; }
    virtual float GetAverageAngularSpeed() const { return 0.0f; }
    virtual math::float4 GetAverageSpeed() const { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // length of the average speed × (w² + 1) with w half the angular speed.
    float GetApparentSpeed() const;
    virtual bool IsHumanMotion() const { return false; }
    virtual bool IsLooping() const { return false; }
    virtual bool IsLegacy() const { return false; }

protected:
    // Unlinks every user, then tears down the subscriber registry (subscribers hear 1).
    void CleanupMotion();

private:
    dynamic_array<InstanceID> m_Users{kMemAnimation};
    MotionSubscriberRegistry m_Subscribers;
};
