// The engine's main view as the plug-ins see it: the host sets it once its view exists; until then
// there is none, and readers answer as for a view without safe-area insets.
#pragma once
#include "platform/linux/view/HostView.h"

inline const HostView*& HostMainViewSlot()
{
    static const HostView* view = nullptr;
    return view;
}
inline void SetHostMainView(const HostView* view) { HostMainViewSlot() = view; }
inline const HostView* HostMainView() { return HostMainViewSlot(); }
