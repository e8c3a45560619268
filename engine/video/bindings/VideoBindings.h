// The video module's internal calls and the delivery of player events to the managed callbacks
// of RederEngine.Video.VideoPlayer.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;
class VideoPlayer;
struct VideoPlayerEvent;

// Registers the sixteen player calls and routes delivered player events to scripts.
void RegisterVideoPlayerInternalCalls();

// Calls the managed callback of the event on the player's managed object; nothing when no script
// has seen the player. A handler's exception is logged and delivery goes on.
void DeliverVideoPlayerEventToScripts(VideoPlayer& player, const VideoPlayerEvent& event);

// Every class above, by full managed name, in registration order.
extern const InternalCallClassEntry kVideoBindingClasses[];
extern const size_t kVideoBindingClassCount;
