#include "game/session/interfaces/MessageDialog.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/localisation/Localisation.h"

namespace
{
MessageDialogDisplay& Display()
{
    static MessageDialogDisplay display;
    return display;
}
} // namespace

Ref<MessageDialogRequest> MessageDialog::Show(Ref<System::String> text, Ref<System::Array<System::String>> buttons, Ref<System::ActionOf<int32_t>> pressed,
                                              int32_t kind)
{
    Statics& statics = StaticsOf<MessageDialog>();
    if (!statics.queue)
        statics.queue = New<System::Collections::Generic::List<MessageDialogRequest>>();
    Ref<MessageDialogRequest> request = New<MessageDialogRequest>();
    request->text = text;
    request->buttons = buttons;
    request->pressed = pressed;
    request->kind = kind;
    statics.queue->Add(request);
    // The choice dialog keeps its own order, the same as the queue's.
    if (Display().show)
        Display().show(request);
    return request;
}

Ref<System::String> MessageDialog::Localised(const char* key)
{
    Ref<Localisation> texts = Localisation::get_Instance();
    return RederEngine::Object::OperatorBool(texts) ? texts->LookupOr(Str(key), Str(key)) : Str(key);
}

Ref<MessageDialogRequest> MessageDialog::Current()
{
    Statics& statics = StaticsOf<MessageDialog>();
    return statics.queue && statics.queue->get_Count() > 0 ? (*statics.queue)[0] : nullptr;
}

void MessageDialog::Press(int32_t button)
{
    Answer(Current(), button);
}

void MessageDialog::Answer(const Ref<MessageDialogRequest>& request, int32_t button)
{
    Ref<System::Collections::Generic::List<MessageDialogRequest>> queue = StaticsOf<MessageDialog>().queue;
    if (!request || !queue || !queue->Remove(request))
        return;
    if (request->pressed)
        request->pressed->Invoke(button);
}

void MessageDialog::SetDisplay(const MessageDialogDisplay& display)
{
    Display() = display;
}

bool MessageDialog::IsDialogOpen()
{
    return Display().isOpen && Display().isOpen();
}

REDER_CLASS_BEGIN(MessageDialogRequest, "", "MessageDialogRequest")
    REDER_FIELD(text);
    REDER_FIELD(buttons);
    REDER_FIELD(pressed);
    REDER_FIELD(kind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MessageDialog, "", "MessageDialog")
    REDER_STATICS();
    REDER_STATIC_FIELD(queue);
    REDER_METHOD(Show);
    REDER_METHOD(Answer);
    REDER_METHOD(Current);
    REDER_METHOD(Press);
REDER_CLASS_END()
