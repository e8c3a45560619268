// Screen-space GUI elements and their registry. An element asks to be added while enabled and
// removed when disabled or destroyed; the changes are applied in call order at the next GUI-layer
// render, so the set only changes between frames.
#pragma once
#include <cstddef>
#include <new>
#include <set>
#include <vector>
#include "engine/core/math/Rect.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"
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

// The element set's tree nodes come from a pool of fixed-size blocks (32 bytes, or the node's size
// where that is larger), pages of 32 KB aligned to 16, owned by the manager.
template<class T>
struct GUIElementNodeAllocator
{
    typedef T value_type;
    explicit GUIElementNodeAllocator(FixedSizeBlockAllocator* pool) : pool(pool) {}
    template<class U>
    GUIElementNodeAllocator(const GUIElementNodeAllocator<U>& other) : pool(other.pool)
    {
    }
    T* allocate(size_t count)
    {
        if (count != 1)
            return static_cast<T*>(::operator new(count * sizeof(T)));
        if (pool->GetBlockSize() == 0)
            pool->Init(kMemPoolAlloc, int32_t(sizeof(T) > 32 ? sizeof(T) : 32), 0x8000, 16);
        void* block = pool->Allocate(sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* node, size_t count)
    {
        if (count != 1)
            ::operator delete(node);
        else
            pool->Deallocate(node);
    }
    template<class U>
    bool operator==(const GUIElementNodeAllocator<U>& other) const
    {
        return pool == other.pool;
    }

    FixedSizeBlockAllocator* pool;
};
typedef std::set<InstanceID, std::less<InstanceID>, GUIElementNodeAllocator<InstanceID>> GUIElementSet;

class GUIElementManager
{
public:
    GUIElementManager() : m_Elements(std::less<InstanceID>(), GUIElementNodeAllocator<InstanceID>(&m_ElementNodes)) {}
    GUIElementManager(const GUIElementManager&) = delete;
    GUIElementManager& operator=(const GUIElementManager&) = delete;
    void Add(InstanceID id) { m_Pending.push_back({true, id}); }
    void Remove(InstanceID id) { m_Pending.push_back({false, id}); }
    void ApplyPendingChanges();
    // The registered elements as of the last applied changes, by instance ID.
    const GUIElementSet& GetElements() const { return m_Elements; }

private:
    struct Change
    {
        bool add;
        InstanceID id;
    };
    // Declared first: the set's nodes go back to it before it goes.
    FixedSizeBlockAllocator m_ElementNodes;
    GUIElementSet m_Elements;
    std::vector<Change> m_Pending;
};

// Lives while the GUILayer class is registered; null otherwise.
GUIElementManager* GetGUIElementManager();
void CreateGUIElementManager();
void DestroyGUIElementManager();
