#include "tools/art/InterfacePictures.h"

#include <cmath>
#include <vector>

namespace art
{
namespace
{
const Colour kPanel = Hex(0xF3E9D2), kButton = Hex(0x3D8BF2);

// A parchment panel: a thick frame and a lighter inside, corners rounded so it reads as a panel
// and never as a button.
Canvas Panel()
{
    Canvas c(96, 96);
    c.Draw(RoundBox(1, 1, 95, 95, 16), Flat(Hex(0x8A5A34)), kInk, 2.5f);
    c.Draw(RoundBox(8, 8, 88, 88, 10), VerticalGradient(8, Shade(kPanel, 1.05f), 88, Shade(kPanel, 0.9f)), Hex(0x5C3C22), 1.5f);
    return c;
}

// A raised pill with a lip under it; pressed sinks the face onto the lip, disabled is grey.
Canvas Button(int state)
{
    Canvas c(160, 60);
    const Colour face = state == 2 ? Hex(0xA0A4AB) : state == 1 ? Shade(kButton, 0.85f) : kButton;
    const float top = state == 1 ? 8 : 2;
    c.Draw(RoundBox(2, 10, 158, 58, 20), Flat(Shade(face, 0.6f)), kInk, 2.5f);
    c.Draw(RoundBox(2, top, 158, top + 42, 20), VerticalGradient(top, Shade(face, 1.25f), top + 42, face), kInk, 2.5f);
    if (state != 2)
        c.Fill(RoundBox(18, top + 6, 142, top + 14, 4), Colour{1, 1, 1, 0.35f});
    return c;
}

Canvas Toggle(bool on)
{
    Canvas c(72, 40);
    c.Draw(RoundBox(2, 4, 70, 36, 16), Flat(on ? Hex(0x49C25A) : Hex(0x8C9099)), kInk, 2.5f);
    c.Draw(Circle(on ? 52 : 20, 20, 13), VerticalGradient(7, Hex(0xFFFFFF), 33, Hex(0xD9DDE3)), kInk, 2.0f);
    return c;
}

Canvas SliderTrack()
{
    Canvas c(160, 20);
    c.Draw(RoundBox(2, 4, 158, 16, 6), Flat(Hex(0x5B5F6A)), kInk, 2.0f);
    c.Fill(RoundBox(6, 7, 90, 13, 3), Hex(0x49C25A));
    return c;
}

Canvas SliderKnob()
{
    Canvas c(32, 32);
    c.Draw(Circle(16, 16, 14), VerticalGradient(2, Hex(0xFFFFFF), 30, Hex(0xC5CBD3)), kInk, 2.5f);
    c.Fill(Circle(16, 16, 4), kButton);
    return c;
}

// Icons: a symbol (white, or the colour of what it counts) with a dark outline on a round badge of
// its own colour.
Canvas Icon(const Distance& symbol, Colour badge, Colour face = Hex(0xFFFFFF))
{
    Canvas c(48, 48);
    c.Draw(Circle(24, 24, 22), VerticalGradient(2, Shade(badge, 1.25f), 46, Shade(badge, 0.8f)), kInk, 2.5f);
    c.Draw(symbol, Flat(face), kInk, 1.5f);
    return c;
}

Distance RetryArrow()
{
    const Distance ring = Subtract(Subtract(Circle(24, 25, 12), Circle(24, 25, 7)), Polygon({24, 25, 40, 8, 40, 25}));
    return Union(ring, Polygon({30, 8, 40, 17, 28, 21}));
}

Canvas PathDot()
{
    Canvas c(16, 16);
    c.Draw(Circle(8, 8, 6), Flat(Hex(0xF3E9D2)), Hex(0x5C3C22), 2.0f);
    return c;
}

// The hero as a map token: the head on a small base, the tunic's blue and the scarf's red.
Canvas MapWalker()
{
    Canvas c(40, 52);
    c.Draw(Ellipse(20, 46, 16, 5), Flat(Colour{0, 0, 0, 0.35f}), Colour{0, 0, 0, 0.35f}, 0);
    c.Draw(RoundBox(8, 24, 32, 46, 8), Flat(Hex(0x2F7DE1)), kInk, 2.5f);
    c.Draw(RoundBox(8, 22, 32, 29, 3), Flat(Hex(0xE23C3C)), kInk, 2.0f);
    c.Draw(Circle(20, 14, 12), Flat(Hex(0xF2C29B)), kInk, 2.5f);
    c.Draw(Intersect(Circle(20, 14, 12), Ellipse(18, 4, 13, 7)), Flat(Hex(0x6B3A1E)), kInk, 1.5f);
    c.Fill(Circle(25, 15, 2), kInk);
    return c;
}

// The title's emblem: a sun behind hills under a ribbon, with a star; the name itself is text
// drawn with the UI font over the ribbon.
Canvas Logo()
{
    Canvas c(320, 160);
    c.Draw(Circle(160, 70, 62), VerticalGradient(8, Hex(0xFFE27A), 132, Hex(0xF59A23)), Hex(0x8A4A05), 3.0f);
    c.Draw(Intersect(Circle(160, 70, 62), [](float x, float y) { return 100 - 14 * std::sin(x / 18) - y; }), Flat(Hex(0x4FAE3A)), Hex(0x1F4F15), 3.0f);
    c.Draw(Polygon({4, 92, 40, 84, 28, 110, 40, 136, 4, 128, 16, 110}), Flat(Hex(0xB0202A)), kInk, 2.5f);
    c.Draw(Polygon({316, 92, 280, 84, 292, 110, 280, 136, 316, 128, 304, 110}), Flat(Hex(0xB0202A)), kInk, 2.5f);
    c.Draw(RoundBox(30, 80, 290, 140, 8), VerticalGradient(80, Hex(0xF0484F), 140, Hex(0xC4162A)), kInk, 3.0f);
    c.Fill(RoundBox(44, 86, 276, 92, 3), Colour{1, 1, 1, 0.3f});
    c.Draw(Star(160, 22, 20, 9), Flat(Hex(0xFFFFFF)), kInk, 2.5f);
    return c;
}
} // namespace

Canvas MapNode(int state)
{
    Canvas c(48, 48);
    const Colour face = state == 1 ? Hex(0x8C9099) : state == 2 ? kGold : Hex(0xE0453A);
    c.Draw(Ellipse(24, 30, 22, 15), Flat(Shade(face, 0.55f)), kInk, 2.5f);
    c.Draw(Ellipse(24, 24, 22, 15), VerticalGradient(9, Shade(face, 1.25f), 39, face), kInk, 2.5f);
    if (state == 2)
        c.Draw(Star(24, 23, 9, 4), Flat(Hex(0xFFFFFF)), kInk, 1.5f);
    if (state == 1)
        c.Draw(RoundBox(18, 20, 30, 30, 2), Flat(Hex(0x4A4E57)), kInk, 1.5f);
    return c;
}

bool WriteInterface(ArtFolder& f)
{
    const Colour blue = Hex(0x3D8BF2), green = Hex(0x49C25A), orange = Hex(0xF0923A), red = Hex(0xE0453A), grey = Hex(0x7D8590);
    const struct
    {
        const char* name;
        const char* file;
        Canvas picture;
        int border = 0;
    } pictures[] = {
        {"UiPanel", "ui/panel.png", Panel(), 24},
        {"UiButton", "ui/button-normal.png", Button(0), 24},
        {"UiButtonPressed", "ui/button-pressed.png", Button(1), 24},
        {"UiButtonDisabled", "ui/button-disabled.png", Button(2), 24},
        {"UiToggleOff", "ui/toggle-off.png", Toggle(false)},
        {"UiToggleOn", "ui/toggle-on.png", Toggle(true)},
        {"UiSliderTrack", "ui/slider-track.png", SliderTrack()},
        {"UiSliderKnob", "ui/slider-knob.png", SliderKnob()},
        {"IconPause", "ui/icon-pause.png", Icon(Union(RoundBox(15, 13, 21, 35, 2), RoundBox(27, 13, 33, 35, 2)), blue)},
        {"IconPlay", "ui/icon-play.png", Icon(Polygon({18, 12, 36, 24, 18, 36}), green)},
        {"IconHome", "ui/icon-home.png", Icon(Union(Polygon({10, 24, 24, 11, 38, 24}), RoundBox(15, 23, 33, 36, 1)), orange)},
        {"IconRetry", "ui/icon-retry.png", Icon(RetryArrow(), blue)},
        {"IconStar", "ui/icon-star.png", Icon(Star(24, 25, 14, 6), kGold)},
        {"IconLock", "ui/icon-lock.png", Icon(Union(RoundBox(14, 22, 34, 37, 3), Subtract(Circle(24, 21, 8), Circle(24, 21, 4))), grey)},
        {"IconCollectible", "ui/icon-collectible.png", Icon(Polygon({24, 9, 35, 20, 24, 39, 13, 20}), Hex(0x8A4FC8), kGold)},
        {"IconHealth", "ui/icon-health.png", Icon(Heart(24, 22, 10), red)},
        {"MapNode", "map/node-open.png", MapNode(0)},
        {"MapNodeLocked", "map/node-locked.png", MapNode(1)},
        {"MapNodeDone", "map/node-done.png", MapNode(2)},
        {"MapPath", "map/path-dot.png", PathDot()},
        {"MapWalker", "map/walker.png", MapWalker()},
        {"TitleLogo", "ui/title-logo.png", Logo()},
    };
    for (const auto& p : pictures)
        if (!f.WriteSprite(p.name, p.file, p.picture, {.border = p.border}))
            return false;
    return true;
}
} // namespace art
