// The GUI's event record (the one the input layer queues) and the event types the GUI tells apart.
#pragma once
#include <cstdint>
#include "engine/objects/GUIEventRecord.h"

using GUIEvent = GUIEventRecord;

inline constexpr int kGUIDisplayCount = 8;
inline constexpr int kGUIDisplayStackDepth = 128;

// Event types beyond those the input layer names.
enum : int64_t
{
    kGUIEventMouseDown = 0,
    kGUIEventMouseUp = 1,
    kGUIEventMouseMove = 2,
    kGUIEventMouseDrag = 3,
    kGUIEventScrollWheel = 6,
    kGUIEventRepaint = 7,
    kGUIEventLayout = 8,
    kGUIEventDragUpdated = 9,
    kGUIEventDragPerform = 10,
    kGUIEventContextClick = 16,
    kGUIEventMouseEnterWindow = 20,
    kGUIEventMouseLeaveWindow = 21,
};

