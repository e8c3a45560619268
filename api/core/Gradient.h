// RederEngine.Gradient and RederEngine.RectOffset: wrappers of one native instance each, whose
// address is their first field, owned from the constructor to the finaliser (a rect offset that
// views a GUI style's record owns nothing).
#pragma once
#include <cstdint>
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Gradient final : public System::Object
{
    REDER_CLASS(Gradient, System::Object);

    void ctor();
    void Finalize() override;
    Color Evaluate(float time);
    // Another reference to this gradient, or one with the same native gradient, is equal without
    // asking the engine.
    bool Equals(System::Object* other) override;
    bool Equals(Ref<Gradient> other);
    int32_t GetHashCode() override;

    void* m_Ptr;
};

class RectOffset final : public System::Object
{
    REDER_CLASS(RectOffset, System::Object);

    void ctor();
    // A view of a GUI style's record: creates nothing and frees nothing.
    void ctor(Ref<System::Object> sourceStyle, void* source);
    void Finalize() override;

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    Rect Add(Rect rect);
    Rect Remove(Rect rect);
    Ref<System::String> ToString() override;

    void* m_Ptr;
    // The GUI style that owns the native offsets, kept alive with them; null when this owns them.
    Ref<System::Object> m_SourceStyle;

private:
    // Frees the record once.
    void Destroy();
};

// RederEngine.LayerMask: bit n set includes layer n.
struct LayerMask
{
    int32_t m_Mask;

    static ManagedClass* ClassOf() { return Boxed<LayerMask>::ClassOf(); }

    static int32_t op_Implicit(LayerMask mask) { return mask.m_Mask; }
    static LayerMask op_Implicit(int32_t value) { return LayerMask{value}; }
    int32_t get_value() const { return m_Mask; }
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::LayerMask);
