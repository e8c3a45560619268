// AudioClipTable: the game's sound clips for script-driven audio sources, addressed by index. A
// slot names its clip, its folder (an index into the folders) and how it plays; the clip loader
// fills a slot's loaded clip, which then replaces the assigned one.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/framework/containers/SlotList.h"

class AudioClipTableContents;

namespace RederEngine
{
class AudioClip;
class AudioSource;
} // namespace RederEngine

class ClipSlot final : public System::Object
{
    REDER_CLASS(ClipSlot, System::Object);
    static constexpr const char* kDefaultName = "clip";
    void ctor()
    {
        name = Str(kDefaultName);
        volume = 1.0f;
    }
    Ref<System::String> name;
    Ref<RederEngine::AudioClip> clip;
    float volume;
    int32_t folder;
    bool loop;
    Ref<RederEngine::AudioClip> loadedClip;
};

class ClipFolder final : public System::Object
{
    REDER_CLASS(ClipFolder, System::Object);
    static constexpr const char* kDefaultName = "Sounds";
    void ctor() { name = Str(kDefaultName); }
    Ref<System::String> name;
};

class AudioClipTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(AudioClipTable, RederEngine::ScriptableObject);
    using ClipSlotList = SlotList<ClipSlot>;
    using ClipFolderList = SlotList<ClipFolder>;

    // Sets up the source with the slot's clip, volume and loop flag, without starting it; false
    // (nothing changed) when the source already plays that clip.
    bool ApplyClip(const Ref<RederEngine::AudioSource>& source, int32_t index);
    // A record over the table's own two lists, not copies.
    Ref<AudioClipTableContents> ExportContents();
    void ImportContents(const Ref<AudioClipTableContents>& contents);

    Ref<ClipSlotList> clips;
    Ref<ClipFolderList> folders;
};
