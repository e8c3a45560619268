#pragma once
#include "api/animation/Animation.h"
#include "api/core/MonoBehaviour.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/screens/SpriteSheetRenderer.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "game/presentation/screens/LevelBook.h"

class GameInput;
class LevelAddress;
class LevelBook;
class MenuNavigator;
class TimerService;
class PictureTable;
class WorldResourceSet;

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
