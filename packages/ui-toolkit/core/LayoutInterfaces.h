// The layout interfaces of the toolkit's components.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedClassDeclaration.h"

namespace RederEngine::UI
{
// Layout sizes for its rect transform; a negative value is no answer, the higher priority wins.
class ILayoutSizeProvider
{
    REDER_INTERFACE(ILayoutSizeProvider);
    virtual void CalculateInputHorizontal() = 0;
    virtual void CalculateInputVertical() = 0;
    virtual float MinWidth() = 0;
    virtual float PreferredWidth() = 0;
    virtual float FlexibleWidth() = 0;
    virtual float MinHeight() = 0;
    virtual float PreferredHeight() = 0;
    virtual float FlexibleHeight() = 0;
    virtual int32_t LayoutPriority() = 0;
};
} // namespace RederEngine::UI
