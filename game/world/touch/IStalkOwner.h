#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/timing/TargetAction.h"
#include "game/framework/timing/ActionSequence.h"

class IPoseAnimator;
class SpringStalk;
class WaitAction;

// Whoever grows stalks: told when one should finish (0) and when one has withered away (1).
class IStalkOwner
{
    REDER_INTERFACE(IStalkOwner);
    virtual void StalkFinished(Ref<SpringStalk> stalk) = 0;
    virtual void StalkRemoved(Ref<SpringStalk> stalk) = 0;
};

class StalkHandle final : public System::Object
{
    REDER_CLASS(StalkHandle, System::Object);
    Ref<SpringStalk> stalk;
};
