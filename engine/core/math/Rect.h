// Axis-aligned rectangles: position of the lower-left corner and size.
#pragma once

template<class T>
struct RectT
{
    T x = T(0);
    T y = T(0);
    T width = T(0);
    T height = T(0);

    RectT() = default;
    RectT(T x_, T y_, T width_, T height_) : x(x_), y(y_), width(width_), height(height_) {}

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }
    bool IsEmpty() const { return width <= T(0) || height <= T(0); }
    // The lower and left edges are inside, the upper and right edges are not.
    bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    friend bool operator==(const RectT& a, const RectT& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
    friend bool operator!=(const RectT& a, const RectT& b) { return !(a == b); }

    static const char* GetTypeString();
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

using Rectf = RectT<float>;

template<>
inline const char* RectT<float>::GetTypeString() { return "Rectf"; }
