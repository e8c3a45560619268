// Screen-space GUI elements and their registry. An element asks to be added while enabled and
// removed when disabled or destroyed; the changes are applied in call order at the next GUI-layer
// render, so the set only changes between frames.
#pragma once
#include <set>
#include <vector>
#include "engine/core/math/Rect.h"
#include "engine/objects/Behaviour.h"

struct ShaderPassContext;

class GUIElement : public Behaviour
{
    REDER_DECLARE_CLASS(GUIElement, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit GUIElement(MemLabelId label) : Behaviour(label) {}

    void AddToManager() override;
    void RemoveFromManager() override;

    // Supplied by the element kinds; the rectangle is the camera's pixel rectangle.
    virtual void RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
};

class GUIElementManager
{
public:
    void Add(InstanceID id) { m_Pending.push_back({true, id}); }
    void Remove(InstanceID id) { m_Pending.push_back({false, id}); }
    void ApplyPendingChanges();
    // The registered elements as of the last applied changes, by instance ID.
    const std::set<InstanceID>& GetElements() const { return m_Elements; }

private:
    struct Change
    {
        bool add;
        InstanceID id;
    };
    std::set<InstanceID> m_Elements;
    std::vector<Change> m_Pending;
};

// Lives while the GUILayer class is registered; null otherwise.
GUIElementManager* GetGUIElementManager();
void CreateGUIElementManager();
void DestroyGUIElementManager();
