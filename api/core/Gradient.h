// RederEngine.Gradient and RederEngine.RectOffset: wrappers of one native instance each, whose
// address is their first field, owned from the constructor to the finaliser (a rect offset that
// views a GUI style's record owns nothing). Their other methods come with the rest of the API.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Gradient final : public System::Object
{
    REDER_CLASS(Gradient, System::Object);

    void ctor();
    void Finalize() override;

    void* m_Ptr;
};

class RectOffset final : public System::Object
{
    REDER_CLASS(RectOffset, System::Object);

    void ctor();
    void Finalize() override;

    void* m_Ptr;
    // The GUI style that owns the native offsets, kept alive with them; null when this owns them.
    Ref<System::Object> m_SourceStyle;
};
} // namespace RederEngine
