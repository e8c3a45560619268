// The capabilities of a Metal device, from its feature sets, sample counts, protocol methods and
// the system version.
#pragma once

struct GraphicsCaps;
class MTLDevice;

void InitMetalGraphicsCaps(GraphicsCaps& caps, MTLDevice& device);
