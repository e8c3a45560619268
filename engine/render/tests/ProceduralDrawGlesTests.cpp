// Procedural draws on the OpenGL ES back end count once, in their entry points.
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/render/loops/ProceduralDraws.h"

namespace
{
class ProceduralDrawOnMesa : public DeviceOnMesa
{
};

TEST_F(ProceduralDrawOnMesa, EachDrawCountsOnce)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    GetGraphicsCaps().hasNativeQuads = false;
    for (int topology : {kProceduralTriangles, kProceduralQuads})
    {
        SCOPED_TRACE(topology);
        device->GetFrameStats() = DeviceFrameStats::Make();
        DrawProcedural(*device, topology, 12, 2);
        EXPECT_EQ(1, device->GetFrameStats().drawCalls);
        EXPECT_EQ(24u, device->GetFrameStats().drawnVertices);
    }
    GetGraphicsCaps().hasNativeQuads = nativeQuads;
}

}  // namespace
