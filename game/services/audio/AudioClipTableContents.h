// AudioClipTableContents: an audio clip table's two lists carried out of one table and into
// another; tables that share a record share the same list objects.
#pragma once
#include "game/services/audio/AudioClipTable.h"

class AudioClipTableContents final : public System::Object
{
    REDER_CLASS(AudioClipTableContents, System::Object);
    void ctor(const Ref<AudioClipTable::ClipSlotList>& clipList, const Ref<AudioClipTable::ClipFolderList>& folderList)
    {
        clips = clipList;
        folders = folderList;
    }
    Ref<AudioClipTable::ClipSlotList> clips;
    Ref<AudioClipTable::ClipFolderList> folders;
};
