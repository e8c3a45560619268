#include "game/world/touch/tests/TouchProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include <cstdio>
#include "game/world/touch/HeroTouchControl.h"

namespace CharacterTests
{
namespace
{
std::vector<std::string>& ListenerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Two decimals, with no sign on a rounded zero.
std::string Point(float x, float y)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f,%.2f", std::round(x * 100.0) / 100.0 + 0.0, std::round(y * 100.0) / 100.0 + 0.0);
    return text;
}
} // namespace

void ListenerProbe::ctor()
{
    allowWalk = true;
    confirmGrow = true;
    beginTouch = true;
}

bool ListenerProbe::AllowWalk(WalkArgs request)
{
    ListenerCalls().push_back("walk " + std::to_string(request.kind));
    return allowWalk;
}

bool ListenerProbe::ConfirmGrow(RederEngine::Vector2 point, RederEngine::Vector2)
{
    ListenerCalls().push_back("confirm " + Point(point.x, point.y));
    return confirmGrow;
}

bool ListenerProbe::PreviewGrow(RederEngine::Vector2 point, RederEngine::Vector2)
{
    ListenerCalls().push_back("preview " + Point(point.x, point.y));
    return true;
}

bool ListenerProbe::BeginTouch(int32_t fingerId, RederEngine::Vector3 worldPoint)
{
    ListenerCalls().push_back("begin " + std::to_string(fingerId) + " " + Point(worldPoint.x, worldPoint.y));
    return beginTouch;
}

void ListenerProbe::EndTouch(int32_t fingerId)
{
    ListenerCalls().push_back("end " + std::to_string(fingerId));
}

void ListenerProbe::UpdateSwipe(int32_t fingerId, Ref<FingerState> finger, RederEngine::Vector3 growPoint, RederEngine::Vector3 aim)
{
    ListenerCalls().push_back("swipe " + std::to_string(fingerId) + " s" + std::to_string(finger->state) + " " + Point(growPoint.x, growPoint.y) + " " +
                      Point(aim.x, aim.y));
}

std::vector<std::string> ListenerProbe::TakeCalls()
{
    std::vector<std::string> taken;
    taken.swap(ListenerCalls());
    return taken;
}

WalkArgs RecordedWalk::Args() const
{
    WalkArgs args{};
    args.kind = kind;
    args.flag = flag;
    args.linkIndex = value;
    args.point = point;
    args.target = body.Get();
    args._tr = transform.Get();
    args.owner = data.Get();
    return args;
}

std::vector<RecordedWalk>& WalkRequests()
{
    static std::vector<RecordedWalk> requests;
    return requests;
}

int32_t& WalkAnswer()
{
    static int32_t answer = 2;
    return answer;
}

int32_t RecordWalk(WalkArgs request)
{
    WalkRequests().push_back({request.kind, request.flag, request.linkIndex, request.point, Rooted<RederEngine::Rigidbody2D>(request.get_TargetBody()),
                              Rooted<RederEngine::Transform>(request._tr), Rooted<System::Object>(request.owner)});
    return WalkAnswer();
}
} // namespace CharacterTests

REDER_CLASS_BEGIN(CharacterTests::ListenerProbe, "CharacterTests", "ListenerProbe")
    REDER_IMPLEMENTS(GestureListener);
    REDER_FIELD(allowWalk);
    REDER_FIELD(confirmGrow);
    REDER_FIELD(beginTouch);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AllowWalk);
    REDER_METHOD(ConfirmGrow);
    REDER_METHOD(PreviewGrow);
    REDER_METHOD(BeginTouch);
    REDER_METHOD(EndTouch);
    REDER_METHOD(UpdateSwipe);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::StalkOwnerProbe, "CharacterTests", "StalkOwnerProbe")
    REDER_FIELD(finished);
    REDER_FIELD(removed);
    REDER_METHOD(StalkFinished);
    REDER_METHOD(StalkRemoved);
    REDER_IMPLEMENTS(IStalkOwner);
REDER_CLASS_END()
