// A developer window, drawn with the immediate-mode GUI, that browses the records of the game's
// network record service: the list of records, the chosen record's entries and details, and a
// playback view of one entry. It shows only when the configuration's developer flag is set, and
// every answer of the service is bounded before it is kept.
#pragma once
#include "api/core/math/Vector2.h"
#include "game/presentation/menus/ScreenBehaviour.h"
#include "game/services/network/RecordSummary.h"
#include "game/services/network/RecordService.h"

struct ScaledGui
{
    // Scales a layout area of the reference width to the screen width; its size.
    static RederEngine::Vector2 Begin(float referenceWidth);
    static void End();
};

class RecordBrowserWindow final : public ScreenBehaviour
{
    REDER_CLASS(RecordBrowserWindow, ScreenBehaviour);
    static constexpr float kReferenceWidth = 1000.0f;
    static constexpr int32_t kMiddleLeft = 3;
    // Bounds on what the service hands in.
    static constexpr int32_t kMaxItems = 1000;
    static constexpr int32_t kMaxText = 200;
    static constexpr int32_t kMaxPayload = 1 << 20;

    void ctor();
    // The screen manager makes the window at start: hidden, closed by its own close button.
    static Ref<RecordBrowserWindow> Create();
    void OnGUI();
    void Draw(float width);
    void SetVisible(bool show);
    void RefreshList();
    void SelectRecord(const Ref<RecordSummary>& record);
    void SelectEntry(int32_t index);
    void SetEntries(const Ref<RecordService::Entries>& list);
    void SetRecords(const Ref<RecordService::Summaries>& list);
    void SetDetails(const Ref<RecordDetails>& answer);
    void OnEntryData(const Ref<RecordEntryData>& data);
    static Ref<System::String> RecordLabel(const Ref<RecordSummary>& record);
    static Ref<System::String> EntryLabel(const Ref<RecordEntry>& entry);

    int32_t visible;
    int32_t mode;
    RederEngine::Vector2 recordScroll;
    RederEngine::Vector2 entryScroll;
    RederEngine::Vector2 detailScroll;
    Ref<RecordService::Summaries> records;
    Ref<RecordService::Entries> entries;
    Ref<EntryPlayer> player;
    Ref<System::Action> onClose;
    int32_t selectedEntry;
    int32_t selectedRecord;
    Ref<RecordDetails> details;
    Ref<System::FuncOf<RecordEntryData, EntryPlayer>> entryPlayerFactory;
    // The director's record service, taken when the window first shows; none without one.
    Ref<RecordService> service;

private:
    void DrawList(float width);
    void DrawPlayback();
};
