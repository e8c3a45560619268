// Traces the alpha channel of a sprite's pixels into outer outlines and holes: threshold, grow
// by the extrude distance, mark pixel corners, trace each contour of corners, then build and
// simplify a path for each kept contour and round it to whole pixels.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/outline/BitGrid.h"
#include "engine/core/outline/OutlinePath.h"

class OutlineGenerator
{
public:
    explicit OutlineGenerator(MemLabelId label = kMemSprites);

    // RGBA pixels, 4 bytes each with alpha last, rows of width pixels. A pixel is opaque when its
    // alpha is above the threshold. Mode 1 is the removing simplification; a negative detail
    // factor chooses it from the outlines' sizes. False, with an error and no paths, for an image
    // size the corner grid cannot hold.
    bool Generate(const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold, bool keepHoles, int32_t extrude, int32_t mode,
                  float detailFactor, float normalOffset);

    // The tracing steps of Generate: PrepareGrids, then TraceNextContour until it returns false.
    bool PrepareGrids(const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold, int32_t extrude);
    // The next contour of corners, its sign (kOutlineOuter or kOutlineHole) and its absolute area;
    // outer contours run counter-clockwise (y up), holes clockwise. Contours smaller than 4 are skipped.
    bool TraceNextContour(dynamic_array<OutlineCorner>& points, char& sign, float& area);

    const dynamic_array<OutlinePath>& GetPaths() const { return m_Paths; }
    dynamic_array<OutlinePath>& GetPaths() { return m_Paths; }

private:
    bool TraceOneContour(dynamic_array<OutlineCorner>& points, char& sign, int64_t& doubleArea);
    void RemoveContour(const dynamic_array<OutlineCorner>& points);

    MemLabelId m_Label;
    BitGrid m_Reference;
    BitGrid m_Working;
    int32_t m_SearchFrom = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    dynamic_array<OutlinePath> m_Paths;
};
