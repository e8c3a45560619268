#include "platform/ios/input/KeyboardToolbarViews.h"
#include <algorithm>
#include <vector>

namespace
{
std::vector<const UIView*> s_ToolbarIgnoredViews;
std::vector<const UIView*> s_ToolbarMainViewViews;
}

void PlayerRegisterKeyboardToolbarItem(const UIView* view, int32_t kind)
{
    auto remove = [view](std::vector<const UIView*>& views) { views.erase(std::remove(views.begin(), views.end(), view), views.end()); };
    remove(s_ToolbarIgnoredViews);
    remove(s_ToolbarMainViewViews);
    if (kind == 0)
        s_ToolbarIgnoredViews.push_back(view);
    else if (kind == 1)
        s_ToolbarMainViewViews.push_back(view);
}

bool IsKeyboardToolbarViewOfKind(const UIView* view, int32_t kind)
{
    const std::vector<const UIView*>& views = kind == 0 ? s_ToolbarIgnoredViews : s_ToolbarMainViewViews;
    return (kind == 0 || kind == 1) && std::find(views.begin(), views.end(), view) != views.end();
}
