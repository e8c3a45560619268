// MessageDialog: queued message dialogs. A request shows its text and buttons on the game's
// choice dialog once the director has made it; pressing a button closes it and hands the button's
// index to its callback, once. Every area may queue a message; the game's assembly installs the
// choice dialog (game/presentation/menus/ChoiceDialog.cpp) as the display below.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"

class MessageDialogRequest final : public System::Object
{
    REDER_CLASS(MessageDialogRequest, System::Object);
    Ref<System::String> text;
    Ref<System::Array<System::String>> buttons;
    Ref<System::ActionOf<int32_t>> pressed;
    // Non-zero: the dialog closes when a button is pressed; 0: it stays until the answer is handled.
    int32_t kind;
};

// What shows the queued messages: the game's choice dialog.
struct MessageDialogDisplay
{
    // Shows the request's text and buttons when the dialog is there; its answer goes to Answer.
    void (*show)(const Ref<MessageDialogRequest>& request) = nullptr;
    // A choice of its own is open on the dialog.
    bool (*isOpen)() = nullptr;
};

class MessageDialog final : public System::Object
{
    REDER_CLASS(MessageDialog, System::Object);
    struct Statics
    {
        Ref<System::Collections::Generic::List<MessageDialogRequest>> queue;
    };
    static constexpr int32_t kCloseOnPress = 1;
    static Ref<MessageDialogRequest> Show(Ref<System::String> text, Ref<System::Array<System::String>> buttons, Ref<System::ActionOf<int32_t>> pressed,
                                          int32_t kind = kCloseOnPress);
    // The localised text of a fixed key: the key itself without a localisation or a text for it.
    static Ref<System::String> Localised(const char* key);
    // The dialog showing now; null when none.
    static Ref<MessageDialogRequest> Current();
    // Presses a button of the showing dialog: it closes, then its callback runs.
    static void Press(int32_t button);
    // The request's answer: it leaves the queue and its callback runs; nothing when it has left.
    static void Answer(const Ref<MessageDialogRequest>& request, int32_t button);
    static void SetDisplay(const MessageDialogDisplay& display);
    // The display has a choice of its own open; false without a display.
    static bool IsDialogOpen();
};
