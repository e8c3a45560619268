#include "platform/ios/display/DisplayRecords.h"

namespace
{
DisplayRecord s_Records[kMaxDisplays];
int32_t s_Count = 0;
DisplayRenderingResolutionQuery s_Query = nullptr;
} // namespace

void SetDisplayRenderingResolutionQuery(DisplayRenderingResolutionQuery query)
{
    s_Query = query;
}

void UpdateDisplayList(void* const* handles, int32_t count)
{
    s_Count = count < 0 ? 0 : count > kMaxDisplays ? kMaxDisplays : count;
    for (int32_t i = 0; i < kMaxDisplays; ++i)
        s_Records[i] = DisplayRecord{i < s_Count ? handles[i] : nullptr};
}

DisplayRecord* GetDisplayRecord(int32_t index)
{
    if (index < 0 || index >= s_Count || s_Records[index].handle == nullptr)
        return nullptr;
    DisplayRecord& record = s_Records[index];
    if (!record.fetched)
    {
        if (s_Query != nullptr)
            s_Query(record.handle, &record.renderingWidth, &record.renderingHeight);
        record.fetched = true;
    }
    return &record;
}

bool IsMainDisplay(int32_t index)
{
    return index == 0;
}

bool HostDisplayRenderingSize(int32_t index, int32_t* width, int32_t* height)
{
    const DisplayRecord* record = GetDisplayRecord(index);
    if (record == nullptr)
        return false;
    *width = record->renderingWidth;
    *height = record->renderingHeight;
    return true;
}

int RederDisplayManager_RelativeMouseAt(float, float, float* relativeX, float* relativeY)
{
    *relativeX = 0;
    *relativeY = 0;
    return 0;
}
