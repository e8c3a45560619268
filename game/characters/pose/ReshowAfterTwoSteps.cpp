#include "game/characters/pose/ReshowAfterTwoSteps.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/YieldInstructions.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

bool ReshowAfterTwoSteps::MoveNext()
{
    const int32_t step = state;
    state = -1;
    switch (step)
    {
        case 0:
        case 1:
            current = New<RederEngine::WaitForFixedUpdate>();
            state = step + 1;
            return true;
        case 2:
            if (RederEngine::Object::OperatorBool(renderer)) // destroyed meanwhile: left alone
                renderer->set_enabled(true);
            return false;
        default: return false;
    }
}

void ReshowAfterTwoSteps::Reset()
{
    ThrowNew<System::NotSupportedException>();
}

REDER_CLASS_BEGIN(ReshowAfterTwoSteps, "", "ReshowAfterTwoSteps")
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(renderer, kFieldPrivate);
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Renderer>));
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(Reset);
    REDER_METHOD(Dispose);
REDER_CLASS_END()
