// Whoever grows stalks, and a handle to one stalk.
#pragma once
#include "api/core/MonoBehaviour.h"

class SpringStalk;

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
