// What the engine asks of the platform's services beyond the machine's facts (HostFacts.h):
// internet reachability and the clipboard. The host (platform/) defines these.
#pragma once
#include <cstdint>
#include <string>

// Asked anew at every call: 0 not reachable, 1 through the carrier's data network, 2 through a
// local-area network.
int32_t GetInternetReachability();
// The clipboard's text (UTF-8); empty when it holds none. Main thread.
std::string GetClipboardText();
void SetClipboardText(const std::string& text);
