#include "game/framework/operations/ContentResult.h"

void ThrowContentResultCompletedTwice(System::Object* result)
{
    ThrowNew<System::InvalidOperationException>(
        System::String::Concat(Str("The result "), result->GetType()->ToString(), Str(" was already completed.")));
}
