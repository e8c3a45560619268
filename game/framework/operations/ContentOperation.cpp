#include "game/framework/operations/ContentOperation.h"

void ContentOperation::Finish()
{
    if (Ref<System::Action> completed = Completed; completed.Get() != nullptr)
        completed->Invoke();
}

REDER_CLASS_BEGIN(ContentOperation, "", "ContentOperation")
    REDER_FIELD(Completed);
    REDER_FIELD_ACCESS(operation, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_Progress);
    REDER_METHOD(get_Weight);
    REDER_METHOD(SetPriority);
    REDER_METHOD(Finish);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BundleSource, "", "BundleSource")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
