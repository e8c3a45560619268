// A page of the level book, its worlds, and how it reads progress and opens levels.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/screens/LevelBookEntry.h"
#include "api/core/Sprite.h"

class LevelAddress;
class WorldResourceSet;

class LevelBookWorld final : public System::Object
{
    REDER_CLASS(LevelBookWorld, System::Object);
    void ctor() { levels = New<System::Collections::Generic::List<LevelBookLevel>>(); }
    int32_t world;
    Ref<System::String> coverName;
    Ref<System::Collections::Generic::List<LevelBookLevel>> levels;
    Ref<WorldResourceSet> resourceSet;
};

// The player's progress as the book needs it: 0 locked, 1 available, 2 completed.
class LevelBookProgress final : public DelegateOf<LevelBookProgress, int32_t(Ref<LevelAddress>)>
{
    REDER_CLASS(LevelBookProgress, System::MulticastDelegate);
};
// Opens an entry's level and answers whether it opened; without one the book asks the level
// database.
class LevelBookOpener final : public DelegateOf<LevelBookOpener, void(Ref<LevelBookEntry>, Ref<System::ActionOf<bool>>)>
{
    REDER_CLASS(LevelBookOpener, System::MulticastDelegate);
};

// What a page of the book shows: a title and a grid of slots, each with a picture and a label.
class LevelBookPageView : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelBookPageView, RederEngine::MonoBehaviour);
    virtual int32_t get_SlotCount() { return 0; }
    virtual void SetSlotVisible(int32_t slot, bool visible) { (void)slot, (void)visible; }
    virtual void SetSlotPicture(int32_t slot, Ref<RederEngine::Sprite> picture) { (void)slot, (void)picture; }
    // A label wider than width (in label units) is scaled down to fit.
    virtual void SetSlotLabel(int32_t slot, Ref<System::String> text, float width) { (void)slot, (void)text, (void)width; }
    // Takes what the view must remember before its first use (label scales, sheet entries).
    virtual void Capture() {}
    void SetTitle(const Ref<System::String>& text);

    Ref<LevelBookPage> page;
    Ref<RederEngine::TextMesh> title;
};
