// The component that makes a GameObject with a RectTransform a surface canvas renderers draw on.
// A root canvas chooses render mode, camera, scale factor, reference pixels per unit and target
// display; a nested one may sort and snap on its own. The canvas owns its render list (the input
// of batching) and its batch output, drives its RectTransform from the screen or camera, and keeps
// itself listed with the canvas manager.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/PPtr.h"
#include "engine/ui/CanvasRenderData.h"

class Camera;
class Material;
class Transform;
class CanvasBatchIntermediateRenderer;

namespace UI
{
class RectTransform;

enum CanvasRenderMode : int32_t
{
    kRenderModeOverlay = 0,
    kRenderModeCamera = 1,
    kRenderModeWorld = 2,
};

// The awake mode bit under which a canvas compares its values with the ones it last saw.
inline constexpr int32_t kCanvasAwakeDetectChanges = 16;

struct BatchParameters
{
    bool notWorldSpace = true;
    float bucketSize = 0.1f;
    int32_t minCellSize = 1;
    uint32_t channelFlags = 0;
};

class Canvas : public Behaviour
{
    REDER_DECLARE_CLASS(Canvas, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit Canvas(MemLabelId label);
    ~Canvas() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    // The GameObject (or the canvas) is about to be destroyed: it stops being anyone's parent.
    void WillDestroyComponent() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void ReleaseBatchOutput();

    // Effective values.
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    Canvas& GetSortingRoot();
    const Canvas& GetSortingRoot() const;
    int32_t GetRenderMode() const;
    int32_t GetStoredRenderMode() const { return m_RenderMode; }
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
    float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
    bool GetPixelPerfect() const;
    bool GetOverrideSorting() const { return m_OverrideSorting != 0; }
    int16_t GetSortingOrder() const { return GetSortingRoot().m_SortingOrder; }
    int32_t GetSortingLayerID() const { return GetSortingRoot().m_SortingLayerID; }
    int16_t GetSortingLayerValue() const { return GetSortingRoot().m_SortingLayerValue; }
    int32_t GetTargetDisplay() const { return GetRootCanvas().m_TargetDisplay; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    int32_t GetCameraID() const { return GetRootCanvas().m_Camera.GetInstanceID(); }
    // The root's camera when it is loaded and live (no loading).
    Camera* GetCamera() const;
    bool GetReceivesEvents() const { return m_ReceivesEvents != 0; }
    uint32_t GetAdditionalShaderChannels() const { return uint32_t(m_AdditionalShaderChannelsFlag); }
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }

    // Setters the scripts reach.
    void SetRenderMode(int32_t mode);
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    void SetOverrideSorting(bool value);
    void SetSortingOrder(int16_t order);
    void SetSortingLayerID(int32_t id);
    void SetWorldCamera(int32_t cameraID);
    void SetPlaneDistance(float distance);
    void SetPixelPerfect(bool value) { m_PixelPerfect = value ? 1 : 0; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value ? 1 : 0; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = int8_t(display); }
    void SetAdditionalShaderChannels(uint32_t flags);
    // Stores the value as data would; the next change detection clamps and applies it.
    void SetSortingBucketNormalizedSizeRaw(float value) { m_SortingBucketNormalizedSize = value; }

    // Engine-facing.
    static void UpdateCanvasRectTransform(Canvas& canvas, bool force);
    void PlaceInFrontOfCamera();
    void UpdateParentCanvas();
    Matrix4x4f GetRootWorldToLocal();
    MinMaxBox GetBounds();
    float GetInheritedAlpha();
    void OnCanvasHierarchyChanged(const MessageData& data);
    void OnPlaneDistanceChanged();
    void OnOverrideSortingChanged();
    void RunChangeDetection();

    // Batching (CanvasBatching.cpp).
    static void UpdateBatches(Canvas& canvas, bool updateRects);
    void RecollectRenderData();
    void CollectRenderData(Transform& transform, int& counter);
    static bool CompareNestedCanvases(Canvas* a, Canvas* b);
    void AssignAbsoluteDepths();
    int32_t GetMinSortingCellSize();
    void UpdateMovedNestedCanvases();
    void ScheduleBatchJobs(uint32_t recordCount, uint32_t vertexCount, uint32_t indexCount, const BatchParameters& parameters, float alpha);

    // Drawing (CanvasDrawing.cpp).
    void WaitForBatches();
    void EmitBatches(Camera* camera, uint16_t& counter, bool force);
    void EmitBatch(const CanvasBatch& batch, const Matrix4x4f& matrix, int layer, Camera* camera, uint16_t emissionIndex);
    void DrawOverlay();
    void DrawOverlayBatch(const CanvasBatch& batch);
    bool BatchUsesClipRect(const CanvasBatch& batch) const;
    Matrix4x4f GetOverlayMatrix();
    void SetOverlayMatrices();

    CanvasRenderList& GetRenderList() { return m_RenderList; }
    CanvasBatchOutput& GetBatchOutput() { return m_BatchOutput; }
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    float GetHierarchyOrder() const { return m_HierarchyOrder; }
    RectTransform* GetRectTransform() const;
    Transform* GetTransformPtr() const;
    bool IsBeingDestroyed() const { return m_BeingDestroyed != 0; }
    void MarkDirty(uint16_t flags) { m_RenderList.m_DirtyFlags |= flags; }
    // m_BoundsDirty on this canvas and every canvas above it.
    void MarkBoundsDirtyUp();
    std::vector<CanvasBatchIntermediateRenderer*>& GetBatchRenderers() { return m_BatchRenderers; }

    static void InitializeClass();
    static void CleanupClass();
    static int32_t GetTRSSystem();
    static int32_t GetSiblingSystem();

private:
    void LeavePlace();
    void EnterPlace();
    void RefreshRootMatrix();

    int32_t m_RenderMode = kRenderModeWorld;
    PPtr<Camera> m_Camera;
    Matrix4x4f m_OverlayMatrix = Matrix4x4f::identity;
    CanvasRenderList m_RenderList;
    CanvasBatchOutput m_BatchOutput;
    Canvas* m_ParentCanvas = nullptr;
    float m_HierarchyOrder = 0.0f;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    uint8_t m_PixelPerfect = 0;
    uint8_t m_OverridePixelPerfect = 0;
    uint8_t m_ReceivesEvents = 1;
    float m_PlaneDistance = 100.0f;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;
    uint8_t m_OverrideSorting = 0;
    MinMaxBox m_CachedBounds;
    uint8_t m_BoundsDirty = 1;
    float m_SortingBucketNormalizedSize = 0.0f;
    uint8_t m_BeingDestroyed = 0;
    int32_t m_AdditionalShaderChannelsFlag = 0;
    float m_PreviousPlaneDistance = 100.0f;
    uint8_t m_PreviousPixelPerfect = 0;
    uint8_t m_PreviousOverrideSorting = 0;
    float m_PreviousSortingBucketNormalizedSize = 0.0f;
    int16_t m_SortingLayerValue = 0;
    std::vector<Canvas*> m_NestedCanvases;
    std::vector<CanvasBatchIntermediateRenderer*> m_BatchRenderers;
};

extern MessageId kOnCanvasHierarchyChanged;

// The first Canvas on the transform or above it; null when none.
Canvas* FindCanvasInParents(Transform* transform);

// The default UI materials, made on first use from "UI/Default" and "UI/DefaultETC1" (the error
// shader when missing); released at clean-up.
Material* GetDefaultUIMaterial();
Material* GetETC1SupportedUIMaterial();
void ReleaseDefaultUIMaterials();
} // namespace UI
