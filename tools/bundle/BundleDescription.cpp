#include "tools/bundle/BundleDescription.h"
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

bool ParseFloat(const std::string& text, float& value)
{
    errno = 0;
    char* end = nullptr;
    float parsed = std::strtof(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseInt32(const std::string& text, int32_t& value)
{
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = int32_t(parsed);
    return true;
}

// The latest object of that name in the scene, or -1.
int FindObject(const BundleScene& scene, const std::string& name)
{
    for (size_t i = scene.objects.size(); i > 0; --i)
        if (scene.objects[i - 1].name == name)
            return int(i - 1);
    return -1;
}

// "NAME [parent NAME] [at X Y Z]"; the error is empty on success.
std::string ParseObject(const std::vector<std::string>& words, BundleScene& scene)
{
    if (words.size() < 2)
        return "object needs a name";
    BundleObject object;
    object.name = words[1];
    size_t i = 2;
    while (i < words.size())
    {
        if (words[i] == "parent" && i + 1 < words.size())
        {
            const std::string& parentName = words[i + 1];
            object.parent = FindObject(scene, parentName);
            if (object.parent == -1)
                return "parent '" + parentName + "' is not an earlier object of this scene";
            i += 2;
        }
        else if (words[i] == "at" && i + 3 < words.size())
        {
            for (int axis = 0; axis < 3; ++axis)
                if (!ParseFloat(words[i + 1 + size_t(axis)], object.position[axis]))
                    return "'" + words[i + 1 + size_t(axis)] + "' is not a finite number";
            i += 4;
        }
        else
        {
            return "expected 'parent NAME' or 'at X Y Z', got '" + words[i] + "'";
        }
    }
    scene.objects.push_back(object);
    return std::string();
}

// "CLASS on NAME [FIELD=INTEGER ...]"; the error is empty on success.
std::string ParseScript(const std::vector<std::string>& words, BundleScene& scene)
{
    if (words.size() < 4 || words[2] != "on")
        return "script expects 'CLASS on NAME [FIELD=INTEGER ...]'";
    BundleScript script;
    script.className = words[1];
    script.object = FindObject(scene, words[3]);
    if (script.object == -1)
        return "'" + words[3] + "' is not an earlier object of this scene";
    for (size_t i = 4; i < words.size(); ++i)
    {
        const size_t equals = words[i].find('=');
        int32_t value = 0;
        if (equals == 0 || equals == std::string::npos || !ParseInt32(words[i].substr(equals + 1), value))
            return "expected FIELD=INTEGER (a 32-bit integer), got '" + words[i] + "'";
        std::string name = words[i].substr(0, equals);
        for (const auto& field : script.fields)
            if (field.first == name)
                return "field '" + name + "' is given twice";
        script.fields.emplace_back(std::move(name), value);
    }
    scene.scripts.push_back(std::move(script));
    return std::string();
}

// "rigidbody2d on NAME [TYPE]", "box-collider2d on NAME WIDTH HEIGHT", "circle-collider2d on NAME
// RADIUS"; the error is empty on success.
std::string ParsePhysics2D(const std::vector<std::string>& words, BundleScene& scene)
{
    BundlePhysics2D component;
    size_t valueCount = 0;
    if (words[0] == "rigidbody2d")
        component.kind = BundlePhysics2D::kRigidbody;
    else if (words[0] == "box-collider2d")
        component.kind = BundlePhysics2D::kBoxCollider, valueCount = 2;
    else
        component.kind = BundlePhysics2D::kCircleCollider, valueCount = 1;
    const bool body = component.kind == BundlePhysics2D::kRigidbody;
    if (words.size() < 3 || words[1] != "on" || (body ? words.size() > 4 : words.size() != 3 + valueCount))
    {
        const char* expected[] = {"'on NAME [dynamic|kinematic|static]'", "'on NAME WIDTH HEIGHT'", "'on NAME RADIUS'"};
        return words[0] + " expects " + expected[component.kind];
    }
    component.object = FindObject(scene, words[2]);
    if (component.object == -1)
        return "'" + words[2] + "' is not an earlier object of this scene";
    if (body && words.size() == 4)
    {
        const char* types[] = {"dynamic", "kinematic", "static"};
        auto type = std::find(std::begin(types), std::end(types), words[3]);
        if (type == std::end(types))
            return "expected a body type 'dynamic', 'kinematic' or 'static', got '" + words[3] + "'";
        component.bodyType = int32_t(type - std::begin(types));
    }
    for (size_t i = 0; i < valueCount; ++i)
        if (!ParseFloat(words[3 + i], component.size[i]) || !(component.size[i] > 0.0f))
            return "'" + words[3 + i] + "' is not a positive finite number";
    scene.physics2d.push_back(component);
    return std::string();
}

// "camera on NAME [solid R G B A] [orthographic SIZE] [depth DEPTH]"; the error is empty on success.
std::string ParseCamera(const std::vector<std::string>& words, BundleScene& scene)
{
    if (words.size() < 3 || words[1] != "on")
        return "camera expects 'on NAME [solid R G B A] [orthographic SIZE] [depth DEPTH]'";
    BundleCamera camera;
    camera.object = FindObject(scene, words[2]);
    if (camera.object == -1)
        return "'" + words[2] + "' is not an earlier object of this scene";
    for (size_t i = 3; i < words.size();)
    {
        const std::string& option = words[i];
        size_t count = option == "solid" ? 4 : (option == "orthographic" || option == "depth") ? 1 : 0;
        if (count == 0)
            return "expected 'solid R G B A', 'orthographic SIZE' or 'depth DEPTH', got '" + option + "'";
        if (i + count >= words.size())
            return option + " needs " + std::to_string(count) + (count == 1 ? " number" : " numbers");
        float values[4] = {};
        for (size_t k = 0; k < count; ++k)
        {
            const std::string& text = words[i + 1 + k];
            if (!ParseFloat(text, values[k]))
                return "'" + text + "' is not a finite number";
            bool inRange = option == "solid" ? values[k] >= 0.0f && values[k] <= 1.0f : option == "orthographic" ? values[k] > 0.0f : true;
            if (!inRange)
                return "'" + text + "' is out of range for " + option;
        }
        if (option == "solid")
        {
            camera.solid = true;
            std::copy(values, values + 4, camera.color);
        }
        else if (option == "orthographic")
            camera.orthographic = true, camera.orthographicSize = values[0];
        else
            camera.depth = values[0];
        i += 1 + count;
    }
    scene.cameras.push_back(camera);
    return std::string();
}

// "mesh-filter on NAME quad WIDTH HEIGHT"; the error is empty on success.
std::string ParseQuadMesh(const std::vector<std::string>& words, BundleScene& scene)
{
    if (words.size() != 6 || words[1] != "on" || words[3] != "quad")
        return "mesh-filter expects 'on NAME quad WIDTH HEIGHT'";
    BundleQuadMesh mesh;
    mesh.object = FindObject(scene, words[2]);
    if (mesh.object == -1)
        return "'" + words[2] + "' is not an earlier object of this scene";
    for (size_t i = 0; i < 2; ++i)
        if (!ParseFloat(words[4 + i], mesh.size[i]) || !(mesh.size[i] > 0.0f))
            return "'" + words[4 + i] + "' is not a positive finite number";
    scene.meshes.push_back(mesh);
    return std::string();
}

// "mesh-renderer on NAME shader SHADER"; the error is empty on success.
std::string ParseMeshRenderer(const std::vector<std::string>& words, BundleScene& scene)
{
    if (words.size() != 5 || words[1] != "on" || words[3] != "shader")
        return "mesh-renderer expects 'on NAME shader SHADER'";
    BundleMeshRenderer renderer;
    renderer.object = FindObject(scene, words[2]);
    if (renderer.object == -1)
        return "'" + words[2] + "' is not an earlier object of this scene";
    renderer.shader = words[4];
    scene.meshRenderers.push_back(renderer);
    return std::string();
}

// "ambient flat R G B A"; the error is empty on success.
std::string ParseAmbient(const std::vector<std::string>& words, BundleScene& scene)
{
    if (words.size() != 6 || words[1] != "flat")
        return "ambient expects 'flat R G B A'";
    for (size_t i = 0; i < 4; ++i)
        if (!ParseFloat(words[2 + i], scene.ambientColor[i]) || scene.ambientColor[i] < 0.0f || scene.ambientColor[i] > 1.0f)
            return "'" + words[2 + i] + "' is not a number from 0 to 1";
    scene.flatAmbient = true;
    return std::string();
}

std::string ParseStatement(std::string_view line, BundleDescription& description)
{
    std::vector<std::string> words = SplitWords(line);
    const std::string& keyword = words[0];
    std::string_view rest = Trim(line.substr(keyword.size()));
    if (keyword == "company" || keyword == "product")
    {
        if (rest.empty())
            return keyword + " needs a name";
        (keyword == "company" ? description.companyName : description.productName) = std::string(rest);
        return std::string();
    }
    if (keyword == "boot")
    {
        if (words.size() < 2 || words[1].find('=') != std::string::npos)
            return "boot needs a KEY without '=' and an optional VALUE";
        description.bootOptions.emplace_back(words[1], std::string(Trim(rest.substr(words[1].size()))));
        return std::string();
    }
    if (keyword == "pack")
    {
        if (words.size() != 2 || (words[1] != "archive" && words[1] != "loose"))
            return "pack expects 'archive' or 'loose'";
        description.packArchive = words[1] == "archive";
        return std::string();
    }
    if (keyword == "default-resources")
    {
        if (words.size() != 2)
            return "default-resources expects one file";
        description.defaultResources = words[1];
        return std::string();
    }
    if (keyword == "leave-out")
    {
        if (words.size() != 2)
            return "leave-out expects one class name or 'globalgamemanagers'";
        if (words[1] == "globalgamemanagers")
            description.writeGlobalGameManagers = false;
        else
            description.leftOutManagers.push_back(words[1]);
        return std::string();
    }
    if (keyword == "build-version")
    {
        if (words.size() != 2)
            return "build-version expects one version";
        description.buildVersion = words[1];
        return std::string();
    }
    if (keyword == "scene")
    {
        if (words.size() != 2)
            return "scene expects one path";
        description.scenes.emplace_back();
        description.scenes.back().path = words[1];
        return std::string();
    }
    if (keyword == "object")
    {
        if (description.scenes.empty())
            return "object before the first scene";
        return ParseObject(words, description.scenes.back());
    }
    if (keyword == "script")
    {
        if (description.scenes.empty())
            return "script before the first scene";
        return ParseScript(words, description.scenes.back());
    }
    if (keyword == "rigidbody2d" || keyword == "box-collider2d" || keyword == "circle-collider2d")
    {
        if (description.scenes.empty())
            return keyword + " before the first scene";
        return ParsePhysics2D(words, description.scenes.back());
    }
    if (keyword == "camera")
    {
        if (description.scenes.empty())
            return "camera before the first scene";
        return ParseCamera(words, description.scenes.back());
    }
    if (keyword == "mesh-filter")
    {
        if (description.scenes.empty())
            return "mesh-filter before the first scene";
        return ParseQuadMesh(words, description.scenes.back());
    }
    if (keyword == "mesh-renderer" || keyword == "ambient")
    {
        if (description.scenes.empty())
            return keyword + " before the first scene";
        return keyword == "ambient" ? ParseAmbient(words, description.scenes.back()) : ParseMeshRenderer(words, description.scenes.back());
    }
    return "unknown statement '" + keyword + "'";
}
} // namespace

bool ParseBundleDescription(std::string_view text, BundleDescription& description, std::vector<std::string>& errors)
{
    bool good = true;
    int lineNumber = 0;
    while (!text.empty())
    {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        std::string error = ParseStatement(line, description);
        if (!error.empty())
        {
            errors.push_back("line " + std::to_string(lineNumber) + ": " + error);
            good = false;
        }
    }
    return good;
}
