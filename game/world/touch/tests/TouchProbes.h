// A gesture listener that notes every call ("begin 3 x,y", "swipe 3 s2 x,y", ...) and answers
// as the test sets; and the walk requests the control sent, answered with a set code.
#pragma once
#include <string>
#include <vector>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "game/world/touch/GestureListener.h"
#include "game/world/touch/IStalkOwner.h"
#include "game/world/touch/SpringStalk.h"

namespace CharacterTests
{
class ListenerProbe final : public RederEngine::MonoBehaviour, public GestureListener
{
    REDER_CLASS(ListenerProbe, RederEngine::MonoBehaviour);
    void ctor();
    bool AllowWalk(WalkArgs request) override;
    bool ConfirmGrow(RederEngine::Vector2 point, RederEngine::Vector2 direction) override;
    bool PreviewGrow(RederEngine::Vector2 point, RederEngine::Vector2 direction) override;
    bool BeginTouch(int32_t fingerId, RederEngine::Vector3 worldPoint) override;
    void EndTouch(int32_t fingerId) override;
    void UpdateSwipe(int32_t fingerId, Ref<FingerState> finger, RederEngine::Vector3 growPoint, RederEngine::Vector3 aim) override;
    static std::vector<std::string> TakeCalls();

    bool allowWalk;
    bool confirmGrow;
    bool beginTouch;
};

// A stalk owner that counts what its stalks told it.
class StalkOwnerProbe final : public System::Object, public IStalkOwner
{
    REDER_CLASS(StalkOwnerProbe, System::Object);
    void StalkFinished(Ref<SpringStalk>) override { ++finished; }
    void StalkRemoved(Ref<SpringStalk>) override { ++removed; }

    int32_t finished;
    int32_t removed;
};

// A walk request kept by the test handler (its references rooted).
struct RecordedWalk
{
    int32_t kind;
    bool flag;
    int32_t value;
    RederEngine::Vector2 point;
    Rooted<RederEngine::Rigidbody2D> body;
    Rooted<RederEngine::Transform> transform;
    Rooted<System::Object> data;

    WalkArgs Args() const;
};

// The walk request handler's log: every request, and the code it answers.
std::vector<RecordedWalk>& WalkRequests();
int32_t& WalkAnswer();
int32_t RecordWalk(WalkArgs request);
} // namespace CharacterTests
