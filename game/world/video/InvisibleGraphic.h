// A UI graphic that draws nothing, so that a button gets a hit area over its whole rectangle.
#pragma once
#include "packages/ui-toolkit/core/Graphic.h"

class InvisibleGraphic final : public RederEngine::UI::Graphic
{
    REDER_CLASS(InvisibleGraphic, RederEngine::UI::Graphic);
    void ctor();
    void MarkAllDirty() override {}
    void MarkGeometryDirty() override {}
    void MarkMaterialDirty() override {}
};
