// Turns the level book's sheet by pointer drags.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "game/presentation/screens/LevelBook.h"

class LevelBook;

// Pointer drags over the book turn its sheet: forward when the drag starts leftwards.
class LevelBookDrag final : public RederEngine::MonoBehaviour,
                            public RederEngine::UI::IBeginDragListener,
                            public RederEngine::UI::IDragListener,
                            public RederEngine::UI::IEndDragListener
{
    REDER_CLASS(LevelBookDrag, RederEngine::MonoBehaviour);
    using PointerEventRecord = RederEngine::UI::PointerEventRecord;
    void HandleBeginDrag(Ref<PointerEventRecord> record) override;
    void HandleDrag(Ref<PointerEventRecord> record) override;
    void HandleEndDrag(Ref<PointerEventRecord> record) override;

    Ref<LevelBook> book;
};
