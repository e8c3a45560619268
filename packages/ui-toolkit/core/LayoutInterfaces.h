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

// Sets rect transforms during layout: the horizontal step, then the vertical one.
class ILayoutDriver
{
    REDER_INTERFACE(ILayoutDriver);
    virtual void DriveHorizontal() = 0;
    virtual void DriveVertical() = 0;
};

// A driver that places its children (layout groups).
class ILayoutContainer : public ILayoutDriver
{
    REDER_INTERFACE(ILayoutContainer);
};

// A driver that sizes its own rect transform (fitters); driven before the containers.
class ILayoutSelfDriver : public ILayoutDriver
{
    REDER_INTERFACE(ILayoutSelfDriver);
};

// A child with an ignorable component whose flag is set, and none whose flag is clear, is left out
// of its parent's layout.
class ILayoutIgnorable
{
    REDER_INTERFACE(ILayoutIgnorable);
    virtual bool IgnoreLayout() = 0;
};
} // namespace RederEngine::UI
