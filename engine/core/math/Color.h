// Colours: four floats, stored under the type name "ColorRGBA".
#pragma once

struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBAf() = default;
    ColorRGBAf(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    friend bool operator==(const ColorRGBAf& x, const ColorRGBAf& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};
