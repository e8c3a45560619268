#include "engine/physics2d/ColliderTilingExtension.h"
#include <cmath>

bool TilingPropertiesEqual(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
{
    return a.border.x == b.border.x && a.border.y == b.border.y && a.border.z == b.border.z && a.border.w == b.border.w &&
           a.pivot == b.pivot && a.oldSize == b.oldSize && a.newSize == b.newSize && a.drawMode == b.drawMode &&
           a.adaptiveTiling == b.adaptiveTiling && std::fabs(a.adaptiveTilingThreshold - b.adaptiveTilingThreshold) <= 1e-6f;
}

void GenerateTiledColliderBox(const SpriteTilingProperty& property, const Vector2f& min, const Vector2f& max,
                              dynamic_array<dynamic_array<Vector2f>>& paths)
{
    // At most 64 tiles a side and 1024 in all keep a tiny sprite over a large box affordable: with
    // a large edge radius every tile's box overlaps every other's, and the broad phase pairs them all.
    constexpr int32_t kMaxTilesPerSide = 64;
    constexpr int32_t kMaxTiles = 1024;
    paths.clear();
    float width = max.x - min.x;
    float height = max.y - min.y;
    auto tilesAlong = [](float extent, float tile) {
        if (!(tile > 0.0f) || !(extent > 0.0f))
            return 1;
        float count = std::ceil(extent / tile - 1e-4f);
        return count < 1.0f ? 1 : (count > float(kMaxTilesPerSide) ? kMaxTilesPerSide : int32_t(count));
    };
    int32_t columns = tilesAlong(width, property.oldSize.x);
    int32_t rows = tilesAlong(height, property.oldSize.y);
    if (columns * rows > kMaxTiles)
    {
        if (columns >= rows)
            columns = kMaxTiles / rows;
        else
            rows = kMaxTiles / columns;
    }
    for (int32_t row = 0; row < rows; ++row)
    {
        for (int32_t column = 0; column < columns; ++column)
        {
            float x0 = min.x + width * float(column) / float(columns);
            float x1 = min.x + width * float(column + 1) / float(columns);
            float y0 = min.y + height * float(row) / float(rows);
            float y1 = min.y + height * float(row + 1) / float(rows);
            dynamic_array<Vector2f> path(paths.get_memory_label());
            path.push_back(Vector2f(x0, y0));
            path.push_back(Vector2f(x1, y0));
            path.push_back(Vector2f(x1, y1));
            path.push_back(Vector2f(x0, y1));
            paths.push_back(std::move(path));
        }
    }
}

void GenerateTiledColliderPaths(const SpriteTilingProperty& property, int32_t, const dynamic_array<dynamic_array<Vector2f>>& paths, float,
                                dynamic_array<dynamic_array<Vector2f>>& outPaths)
{
    auto factor = [](float oldSize, float newSize) { return oldSize > 0.0f && std::isfinite(newSize) ? newSize / oldSize : 1.0f; };
    Vector2f scale(factor(property.oldSize.x, property.newSize.x), factor(property.oldSize.y, property.newSize.y));
    outPaths.clear();
    for (const dynamic_array<Vector2f>& path : paths)
    {
        dynamic_array<Vector2f> scaled(outPaths.get_memory_label());
        scaled.reserve(path.size());
        for (const Vector2f& point : path)
            scaled.push_back(Vector2f(point.x * scale.x, point.y * scale.y));
        outPaths.push_back(std::move(scaled));
    }
}

void ColliderTilingExtension::OnTilingPropertyChange(const SpriteTilingProperty* property)
{
    if (property != nullptr && TilingPropertiesEqual(*property, m_SpriteTilingProperty))
        return;
    if (property != nullptr)
        m_SpriteTilingProperty = *property;
    else if (m_SpriteTilingProperty.drawMode == 0)
        return;
    else
        m_SpriteTilingProperty.drawMode = 0;
    if (m_AutoTiling)
        RecreateForTiling();
}
