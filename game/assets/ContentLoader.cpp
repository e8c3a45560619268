#include "game/assets/ContentLoader.h"

#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/StandInCalls.h"

Ref<ContentLoader> ContentLoader::get_Instance()
{
    Statics& statics = StaticsOf<ContentLoader>();
    if (!statics.instance)
        statics.instance = New<ContentLoader>();
    return statics.instance;
}

Ref<ContentLoader> ContentLoader::SetNoticeHandler(Ref<System::Object> handler)
{
    StandInCalls::Note("ContentLoader.SetNoticeHandler");
    noticeHandler = handler;
    return this;
}

void ContentLoader::NoteLoad(const Ref<System::String>& bundleName, const Ref<System::String>& assetName)
{
    StandInCalls::Note("ContentLoader.LoadAsset " + bundleName->ToUtf8() + " " + assetName->ToUtf8());
}

REDER_CLASS_BEGIN(IContentHandler, "", "IContentHandler")
    REDER_METHOD(HandleRequest);
    REDER_METHOD(AnswerQuery);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ContentLoader, "", "ContentLoader")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(noticeHandler);
    REDER_FIELD(readyBundles);
    REDER_FIELD_ACCESS(pendingLoaded, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingProgress, kFieldPrivate);
    REDER_METHOD(get_Instance);
    REDER_METHOD(SetNoticeHandler);
    REDER_FIELD(currentHandler);
    REDER_METHOD(IsBundleReady);
REDER_CLASS_END()
