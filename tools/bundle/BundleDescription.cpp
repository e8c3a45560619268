#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/ControllerLines.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include "platform/linux/host/InputFile.h"

namespace fs = std::filesystem;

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

bool ParseInt(const std::string& text, int& value)
{
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = int(parsed);
    return true;
}

std::string Quoted(const std::string& word)
{
    return "'" + word + "'";
}

// Layers every build has.
const char* const kBuiltinLayers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};

class DescriptionParser
{
public:
    DescriptionParser(BundleDescription& description, const DescriptionFileReader& reader) : m_Description(description), m_Reader(reader) {}

    bool ParseText(std::string_view text, const std::string& fileName, const std::string& folder, std::string& error)
    {
        int lineNumber = 0;
        while (!text.empty())
        {
            size_t end = text.find('\n');
            std::string_view line = Trim(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            ++lineNumber;
            if (line.empty() || line.front() == '#')
                continue;
            m_Where = SourceLine{fileName, lineNumber};
            std::string message;
            if (!ParseStatement(line, folder, message))
            {
                // An included file's message already says where.
                error = m_Located ? message : m_Where.Where() + ": " + message;
                m_Located = true;
                return false;
            }
        }
        return true;
    }

    bool Finish(std::string& error)
    {
        if (m_Template >= 0)
        {
            error = m_Description.templates[size_t(m_Template)].where.Where() + ": template " + m_Description.templates[size_t(m_Template)].name +
                    " has no 'end'";
            return false;
        }
        return true;
    }

private:
    BundleObjectTree* Tree()
    {
        if (m_Template >= 0)
            return &m_Description.templates[size_t(m_Template)].tree;
        return m_Description.scenes.empty() ? nullptr : &m_Description.scenes.back().tree;
    }

    static int FindObject(const BundleObjectTree& tree, const std::string& name) { return tree.Find(name); }

    std::string NoObject(const std::string& name) const
    {
        return Quoted(name) + " is not an earlier object of this " + (m_Template >= 0 ? "template" : "scene");
    }

    bool AddObject(BundleObjectTree& tree, BundleObject object, std::string& error)
    {
        object.path = object.parent >= 0 ? tree.objects[size_t(object.parent)].path + "/" + object.name : object.name;
        auto other = tree.byPath.find(object.path);
        if (other != tree.byPath.end())
        {
            error = "duplicate object path " + Quoted(object.path) + " (first at " + tree.objects[size_t(other->second)].where.Where() + ")";
            return false;
        }
        const int index = int(tree.objects.size());
        tree.byPath[object.path] = index;
        tree.byName[object.name] = index;
        tree.objects.push_back(std::move(object));
        return true;
    }

    bool ParseAssignment(const std::string& word, FieldAssignment& assignment, std::string& error)
    {
        const size_t equals = word.front() == '"' ? word.find('"', 1) + 1 : word.find('=');
        if (equals == 0 || equals >= word.size() || word[equals] != '=')
        {
            error = "expected FIELD=VALUE, got " + Quoted(word);
            return false;
        }
        assignment.path = Unquote(word.substr(0, equals));
        assignment.where = m_Where;
        return ParseFieldValue(std::string_view(word).substr(equals + 1), assignment.value, error);
    }

    // "object NAME [parent P] [at X Y Z] [layer=L] [tag=T] [active=0|1]"
    bool ParseObject(const std::vector<std::string>& words, std::string& error)
    {
        BundleObjectTree* tree = Tree();
        if (tree == nullptr)
            return error = "object before the first scene or template", false;
        if (words.size() < 2)
            return error = "object needs a name", false;
        BundleObject object;
        object.where = m_Where;
        object.name = Unquote(words[1]);
        if (object.name.empty() || object.name.find('/') != std::string::npos)
            return error = "an object name may not be empty or hold '/': " + Quoted(words[1]), false;
        size_t i = 2;
        while (i < words.size())
        {
            if (words[i] == "parent" && i + 1 < words.size())
            {
                object.parent = FindObject(*tree, Unquote(words[i + 1]));
                if (object.parent == -1)
                    return error = "parent " + NoObject(words[i + 1]), false;
                i += 2;
            }
            else if (words[i] == "at" && i + 3 < words.size())
            {
                for (int axis = 0; axis < 3; ++axis)
                    if (!ParseFloat(words[i + 1 + size_t(axis)], object.position[axis]))
                        return error = Quoted(words[i + 1 + size_t(axis)]) + " is not a finite number", false;
                i += 4;
            }
            else if (words[i].rfind("layer=", 0) == 0 || words[i].rfind("tag=", 0) == 0)
            {
                FieldAssignment assignment;
                assignment.where = m_Where;
                const bool layer = words[i][0] == 'l';
                if (layer && !ResolveLayer(words[i].substr(6), assignment.value, error))
                    return false;
                if (!layer)
                    assignment.value = FieldValue::String(Unquote(words[i].substr(4)));
                assignment.path = layer ? "m_Layer" : "m_Tag";
                object.fields.push_back(std::move(assignment));
                ++i;
            }
            else if (words[i] == "active=0" || words[i] == "active=1")
            {
                // An object that starts inactive, for the flow of the scene to switch on.
                object.fields.push_back(FieldAssignment{"m_IsActive", FieldValue::Number(words[i].back() == '1' ? 1 : 0), m_Where});
                ++i;
            }
            else
                return error = "expected 'parent NAME', 'at X Y Z', 'layer=L', 'tag=T' or 'active=0|1', got " + Quoted(words[i]), false;
        }
        return AddObject(*tree, std::move(object), error);
    }

    bool ResolveLayer(const std::string& word, FieldValue& value, std::string& error)
    {
        const std::string name = Unquote(word);
        int number = 0;
        if (ParseInt(name, number))
        {
            if (number < 0 || number > 31)
                return error = "layer " + name + " is not from 0 to 31", false;
            value = FieldValue::Number(number);
            return true;
        }
        for (int i = 0; i < 8; ++i)
            if (name == kBuiltinLayers[i] && !name.empty())
                return value = FieldValue::Number(i), true;
        for (const auto& [index, layer] : m_Description.layers)
            if (layer == name)
                return value = FieldValue::Number(index), true;
        return error = "no layer " + Quoted(name) + " (declare it with 'layer N NAME')", false;
    }

    // "component CLASS on OBJECT ..." or "script CLASS on OBJECT [assembly NAME] ..."
    bool ParseComponent(const std::vector<std::string>& words, std::string& error)
    {
        const bool script = words[0] == "script";
        BundleObjectTree* tree = Tree();
        if (tree == nullptr)
            return error = words[0] + " before the first scene or template", false;
        if (words.size() < 4 || words[2] != "on")
            return error = words[0] + " expects 'CLASS on OBJECT [FIELD=VALUE ...]'", false;
        BundleComponent component;
        component.where = m_Where;
        component.script = script;
        component.className = words[1];
        component.object = FindObject(*tree, Unquote(words[3]));
        if (component.object == -1)
            return error = NoObject(words[3]), false;
        size_t i = 4;
        if (script && i + 1 < words.size() && words[i] == "assembly")
        {
            component.assembly = words[i + 1];
            i += 2;
        }
        if (script && i + 1 == words.size() && words[i] == "missing")
        {
            component.missing = true;
            ++i;
        }
        for (; i < words.size(); ++i)
        {
            FieldAssignment assignment;
            if (!ParseAssignment(words[i], assignment, error))
                return false;
            for (const FieldAssignment& other : component.fields)
                if (other.path == assignment.path)
                    return error = "field " + Quoted(assignment.path) + " is given twice", false;
            component.fields.push_back(std::move(assignment));
        }
        tree->components.push_back(std::move(component));
        return true;
    }

    // "wire FROM POSITION -> TO INPUT": FROM and TO are OBJECT/CLASS, with or without '@'. The
    // wire joins the sender's connection list when the sender already has one (a
    // "connections..." field), else its output table at POSITION.
    bool ParseWire(const std::vector<std::string>& words, std::string& error)
    {
        BundleObjectTree* tree = Tree();
        if (tree == nullptr)
            return error = "wire before the first scene or template", false;
        int position = 0;
        int input = 0;
        if (words.size() != 6 || words[3] != "->")
            return error = "wire expects 'FROM POSITION -> TO INPUT'", false;
        if (!ParseInt(words[2], position) || position < 0 || !ParseInt(words[5], input) || input < 0)
            return error = "wire needs a position and an input of 0 or more, got " + Quoted(words[2]) + " and " + Quoted(words[5]), false;
        std::string senderObject, senderClass, targetObject, targetClass;
        if (!SplitWireEnd(words[1], senderObject, senderClass, error) || !SplitWireEnd(words[4], targetObject, targetClass, error))
            return false;
        BundleComponent* sender = FindComponent(*tree, senderObject, senderClass);
        if (sender == nullptr)
            return error = "wire: no earlier " + senderClass + " on " + Quoted(senderObject), false;
        FieldValue wire = FieldValue::Array({FieldValue::Reference(FieldValue::kObjectReference, targetObject, targetClass), FieldValue::Number(input),
                                             FieldValue::Number(position)});
        bool flat = false;
        for (const FieldAssignment& field : sender->fields)
            flat = flat || field.path.rfind("connections", 0) == 0;
        if (flat)
        {
            FieldAssignment& list = SenderField(*sender, "connections.connections");
            if (list.value.kind != FieldValue::kArray)
                return error = "wire: the sender's connections.connections is not an array", false;
            list.value.items.push_back(std::move(wire));
            return true;
        }
        FieldAssignment& table = SenderField(*sender, "outputs.outputs");
        if (table.value.kind != FieldValue::kArray)
            return error = "wire: the sender's outputs.outputs is not an array", false;
        // An output is a connection list: its one field, the connections.
        while (table.value.items.size() <= size_t(position))
            table.value.items.push_back(FieldValue::Array({FieldValue::Array({})}));
        FieldValue& output = table.value.items[size_t(position)];
        if (output.kind != FieldValue::kArray || output.items.size() != 1 || output.items[0].kind != FieldValue::kArray)
            return error = "wire: output " + std::to_string(position) + " of the sender is not a connection list", false;
        output.items[0].items.push_back(std::move(wire));
        return true;
    }

    static bool SplitWireEnd(const std::string& word, std::string& object, std::string& className, std::string& error)
    {
        const std::string text = word.rfind('@', 0) == 0 ? word.substr(1) : word;
        const size_t slash = text.rfind('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
            return error = "a wire end is OBJECT/CLASS, got " + Quoted(word), false;
        object = Unquote(text.substr(0, slash));
        className = text.substr(slash + 1);
        return true;
    }

    static BundleComponent* FindComponent(BundleObjectTree& tree, const std::string& objectName, const std::string& className)
    {
        const int object = tree.Find(objectName);
        for (BundleComponent& component : tree.components)
            if (component.object == object && component.className == className && object != -1)
                return &component;
        return nullptr;
    }

    // The sender's field of that path, made an empty array when the sender has none; it says
    // the wire line where it was made.
    FieldAssignment& SenderField(BundleComponent& sender, const std::string& path)
    {
        for (FieldAssignment& field : sender.fields)
            if (field.path == path)
                return field;
        FieldAssignment field;
        field.path = path;
        field.value = FieldValue::Array({});
        field.where = m_Where;
        sender.fields.push_back(std::move(field));
        return sender.fields.back();
    }

    // Short forms: the component line they stand for.
    bool AddShortForm(const std::string& className, const std::string& objectName, std::vector<FieldAssignment> fields, std::string& error)
    {
        BundleObjectTree* tree = Tree();
        if (tree == nullptr)
            return error = "a component before the first scene or template", false;
        BundleComponent component;
        component.where = m_Where;
        component.className = className;
        component.object = FindObject(*tree, objectName);
        if (component.object == -1)
            return error = NoObject(objectName), false;
        for (FieldAssignment& field : fields)
            field.where = m_Where;
        component.fields = std::move(fields);
        tree->components.push_back(std::move(component));
        return true;
    }

    bool ParsePositiveNumbers(const std::vector<std::string>& words, size_t first, size_t count, std::vector<double>& values, std::string& error)
    {
        for (size_t i = first; i < first + count; ++i)
        {
            float value = 0;
            if (!ParseFloat(words[i], value) || !(value > 0.0f))
                return error = Quoted(words[i]) + " is not a positive finite number", false;
            values.push_back(value);
        }
        return true;
    }

    bool ParsePhysics2D(const std::vector<std::string>& words, std::string& error)
    {
        const std::string& keyword = words[0];
        if (keyword == "rigidbody2d")
        {
            if (words.size() < 3 || words.size() > 4 || words[1] != "on")
                return error = "rigidbody2d expects 'on NAME [dynamic|kinematic|static]'", false;
            std::vector<FieldAssignment> fields;
            if (words.size() == 4)
            {
                const char* types[] = {"dynamic", "kinematic", "static"};
                auto type = std::find(std::begin(types), std::end(types), words[3]);
                if (type == std::end(types))
                    return error = "expected a body type 'dynamic', 'kinematic' or 'static', got " + Quoted(words[3]), false;
                fields.push_back(FieldAssignment{"m_BodyType", FieldValue::Number(double(type - std::begin(types))), m_Where});
            }
            return AddShortForm("Rigidbody2D", words[2], std::move(fields), error);
        }
        const bool box = keyword == "box-collider2d";
        if (words.size() != (box ? 5u : 4u) || words[1] != "on")
            return error = keyword + (box ? " expects 'on NAME WIDTH HEIGHT'" : " expects 'on NAME RADIUS'"), false;
        std::vector<double> values;
        if (!ParsePositiveNumbers(words, 3, box ? 2 : 1, values, error))
            return false;
        if (box)
            return AddShortForm("BoxCollider2D", words[2], {FieldAssignment{"m_Size", FieldValue::Tuple(values), m_Where}}, error);
        return AddShortForm("CircleCollider2D", words[2], {FieldAssignment{"m_Radius", FieldValue::Number(values[0]), m_Where}}, error);
    }

    // "camera on NAME [solid R G B A] [orthographic SIZE] [depth DEPTH]"
    bool ParseCamera(const std::vector<std::string>& words, std::string& error)
    {
        if (words.size() < 3 || words[1] != "on")
            return error = "camera expects 'on NAME [solid R G B A] [orthographic SIZE] [depth DEPTH]'", false;
        std::vector<FieldAssignment> fields;
        for (size_t i = 3; i < words.size();)
        {
            const std::string& option = words[i];
            size_t count = option == "solid" ? 4 : (option == "orthographic" || option == "depth") ? 1 : 0;
            if (count == 0)
                return error = "expected 'solid R G B A', 'orthographic SIZE' or 'depth DEPTH', got " + Quoted(option), false;
            if (i + count >= words.size())
                return error = option + " needs " + std::to_string(count) + (count == 1 ? " number" : " numbers"), false;
            std::vector<double> values;
            for (size_t k = 0; k < count; ++k)
            {
                const std::string& text = words[i + 1 + k];
                float value = 0;
                if (!ParseFloat(text, value))
                    return error = Quoted(text) + " is not a finite number", false;
                bool inRange = option == "solid" ? value >= 0.0f && value <= 1.0f : option == "orthographic" ? value > 0.0f : true;
                if (!inRange)
                    return error = Quoted(text) + " is out of range for " + option, false;
                values.push_back(value);
            }
            if (option == "solid")
            {
                fields.push_back(FieldAssignment{"m_ClearFlags", FieldValue::Number(2), m_Where});
                fields.push_back(FieldAssignment{"m_BackGroundColor", FieldValue::Tuple(values), m_Where});
            }
            else if (option == "orthographic")
            {
                FieldValue on;
                on.kind = FieldValue::kBool;
                on.boolean = true;
                fields.push_back(FieldAssignment{"orthographic", on, m_Where});
                fields.push_back(FieldAssignment{"orthographic size", FieldValue::Number(values[0]), m_Where});
            }
            else
                fields.push_back(FieldAssignment{"m_Depth", FieldValue::Number(values[0]), m_Where});
            i += 1 + count;
        }
        return AddShortForm("Camera", words[2], std::move(fields), error);
    }

    bool AddAsset(BundleAsset asset, std::string& error)
    {
        for (const BundleAsset& other : m_Description.assets)
            if (other.name == asset.name)
                return error = "duplicate asset name " + Quoted(asset.name) + " (first at " + other.where.Where() + ")", false;
        m_Description.assets.push_back(std::move(asset));
        return true;
    }

    // "mesh-filter on NAME quad WIDTH HEIGHT", "mesh-renderer on NAME shader SHADER"
    bool ParseMeshShortForm(const std::vector<std::string>& words, std::string& error)
    {
        BundleAsset asset;
        asset.where = m_Where;
        if (words[0] == "mesh-filter")
        {
            if (words.size() != 6 || words[1] != "on" || words[3] != "quad")
                return error = "mesh-filter expects 'on NAME quad WIDTH HEIGHT'", false;
            std::vector<double> size;
            if (!ParsePositiveNumbers(words, 4, 2, size, error))
                return false;
            asset.kind = BundleAsset::kMesh;
            asset.name = words[2] + "Quad";
            asset.size[0] = float(size[0]);
            asset.size[1] = float(size[1]);
            if (!AddShortForm("MeshFilter", words[2], {FieldAssignment{"m_Mesh", FieldValue::Reference(FieldValue::kAssetReference, asset.name), m_Where}},
                              error))
                return false;
        }
        else
        {
            if (words.size() != 5 || words[1] != "on" || words[3] != "shader")
                return error = "mesh-renderer expects 'on NAME shader SHADER'", false;
            asset.kind = BundleAsset::kMaterial;
            asset.name = words[2] + "Material";
            asset.source = words[4];
            asset.fields.push_back(FieldAssignment{"_Color", FieldValue::Tuple({1, 1, 1, 1}), m_Where});
            FieldValue materials = FieldValue::Array({FieldValue::Reference(FieldValue::kAssetReference, asset.name)});
            if (!AddShortForm("MeshRenderer", words[2], {FieldAssignment{"m_Materials", materials, m_Where}}, error))
                return false;
        }
        return AddAsset(std::move(asset), error);
    }

    // "audio-source on OBJECT clip NAME [loop] [play-on-awake] [spatial BLEND]", "audio-listener on OBJECT"
    bool ParseAudioShortForm(const std::vector<std::string>& words, std::string& error)
    {
        if (words[0] == "audio-listener")
        {
            if (words.size() != 3 || words[1] != "on")
                return error = "audio-listener expects 'on OBJECT'", false;
            return AddShortForm("AudioListener", words[2], {}, error);
        }
        const char* usage = "audio-source expects 'on OBJECT clip NAME [loop] [play-on-awake] [spatial BLEND]'";
        if (words.size() < 5 || words[1] != "on" || words[3] != "clip")
            return error = usage, false;
        bool loop = false, playOnAwake = false;
        float blend = 0.0f;
        for (size_t i = 5; i < words.size(); ++i)
        {
            if (words[i] == "loop")
                loop = true;
            else if (words[i] == "play-on-awake")
                playOnAwake = true;
            else if (words[i] == "spatial" && i + 1 < words.size() && ParseFloat(words[i + 1], blend) && blend >= 0.0f && blend <= 1.0f)
                ++i;
            else
                return error = usage, false;
        }
        // The spatial blend is the one key of the pan-level curve: time, value, slopes, weights.
        FieldValue key = FieldValue::Tuple({0, blend, 0, 0, 0, 1.0 / 3.0, 1.0 / 3.0});
        return AddShortForm("AudioSource", words[2],
                            {FieldAssignment{"m_audioClip", FieldValue::Reference(FieldValue::kAssetReference, Unquote(words[4])), m_Where},
                             FieldAssignment{"Loop", FieldValue::Number(loop ? 1 : 0), m_Where},
                             FieldAssignment{"m_PlayOnAwake", FieldValue::Number(playOnAwake ? 1 : 0), m_Where},
                             FieldAssignment{"panLevelCustomCurve.m_Curve", FieldValue::Array({key}), m_Where}},
                            error);
    }

    // "video NAME generate W H FPS COLOUR:FRAMES ... [tone:HZ]"
    bool ParseGeneratedVideo(const std::vector<std::string>& words, std::string& error)
    {
        const char* usage = "video expects 'NAME generate WIDTH HEIGHT FPS COLOUR:FRAMES ...'";
        if (words.size() < 7)
            return error = usage, false;
        BundleAsset asset;
        asset.where = m_Where;
        asset.kind = BundleAsset::kVideo;
        asset.name = Unquote(words[1]);
        if (!ParseInt(words[3], asset.videoSize[0]) || !ParseInt(words[4], asset.videoSize[1]) || !ParseInt(words[5], asset.videoFps))
            return error = usage, false;
        // Even sizes: the chroma planes are half the picture.
        if (asset.videoSize[0] < 2 || asset.videoSize[0] > 4096 || asset.videoSize[1] < 2 || asset.videoSize[1] > 4096 || asset.videoSize[0] % 2 != 0 ||
            asset.videoSize[1] % 2 != 0 || asset.videoFps < 1 || asset.videoFps > 120)
            return error = "video: the size must be even, 2 to 4096, and FPS 1 to 120", false;
        const std::pair<const char*, uint32_t> named[] = {{"red", 0xFF0000}, {"green", 0x00FF00}, {"blue", 0x0000FF},
                                                          {"white", 0xFFFFFF}, {"black", 0x000000}, {"yellow", 0xFFFF00}};
        int total = 0;
        for (size_t i = 6; i < words.size(); ++i)
        {
            if (words[i].rfind("tone:", 0) == 0)
            {
                if (!ParseFloat(words[i].substr(5), asset.videoToneHz) || !(asset.videoToneHz >= 20.0f && asset.videoToneHz <= 20000.0f))
                    return error = Quoted(words[i]) + " is not tone:HZ with 20 to 20000 Hz", false;
                continue;
            }
            const size_t colon = words[i].find(':');
            int frames = 0;
            if (colon == std::string::npos || !ParseInt(words[i].substr(colon + 1), frames) || frames < 1 || frames > 100000 - total)
                return error = Quoted(words[i]) + " is not COLOUR:FRAMES with 1 to 100000 frames in all", false;
            const std::string name = words[i].substr(0, colon);
            bool found = false;
            uint32_t colour = 0;
            for (const auto& [known, value] : named)
                if (name == known)
                    colour = value, found = true;
            if (!found && name.size() == 6 && name.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                colour = uint32_t(std::stoul(name, nullptr, 16)), found = true;
            if (!found)
                return error = Quoted(name) + " is not a colour name or RRGGBB", false;
            asset.videoRuns.emplace_back(colour, frames);
            total += frames;
        }
        return AddAsset(std::move(asset), error);
    }

    // "raw-video NAME.webm generate W H FPS COLOUR:FRAMES ...": the same clip as a loose file in
    // the streaming assets, where the full-screen video plug-in finds it by name; "raw-video
    // NAME.webm from FILE" puts a clip file of the description's folder there as it is, and
    // "raw-video NAME.srt|NAME.png from FILE" a clip's subtitles or its skip button's picture,
    // which the plug-in reads beside it.
    bool ParseRawVideo(const std::vector<std::string>& words, const std::string& folder, std::string& error)
    {
        const std::string name = words.size() > 1 ? Unquote(words[1]) : std::string();
        const auto endsWith = [&name](const char* extension) {
            const size_t size = std::strlen(extension);
            return name.size() > size && name.compare(name.size() - size, size, extension) == 0;
        };
        const bool copied = words.size() == 4 && words[2] == "from";
        const bool plain = name.find_first_of("/\\") == std::string::npos && name != ".." && (endsWith(".webm") || (copied && (endsWith(".srt") || endsWith(".png"))));
        if (!plain || (!copied && (words.size() < 3 || words[2] != "generate")))
            return error = "raw-video expects 'NAME.webm generate WIDTH HEIGHT FPS COLOUR:FRAMES ...' or 'NAME.webm|NAME.srt|NAME.png from FILE' with a plain file name", false;
        for (const BundleAsset& other : m_Description.rawVideos)
            if (other.name == name)
                return error = "duplicate raw video " + Quoted(name), false;
        if (copied)
        {
            BundleAsset asset;
            asset.where = m_Where;
            asset.kind = BundleAsset::kVideo;
            asset.name = name;
            if (!ResolveDescriptionPath(folder, Unquote(words[3]), asset.file, error))
                return false;
            m_Description.rawVideos.push_back(std::move(asset));
            return true;
        }
        const size_t before = m_Description.assets.size();
        if (!ParseGeneratedVideo(words, error))
            return false;
        m_Description.rawVideos.push_back(std::move(m_Description.assets.back()));
        m_Description.assets.resize(before);
        return true;
    }

    // "audio-clip NAME tone HZ AMPLITUDE SECONDS RATE CHANNELS pcm16|adpcm|vorbis"
    bool ParseAudioClip(const std::vector<std::string>& words, std::string& error)
    {
        const char* usage = "audio-clip expects 'NAME tone HZ AMPLITUDE SECONDS RATE CHANNELS pcm16|adpcm|vorbis'";
        if (words.size() != 9 || words[2] != "tone")
            return error = usage, false;
        BundleAsset asset;
        asset.where = m_Where;
        asset.kind = BundleAsset::kAudioTone;
        asset.name = Unquote(words[1]);
        float hz = 0, amplitude = 0, seconds = 0, rate = 0, channels = 0;
        if (!ParseFloat(words[3], hz) || !ParseFloat(words[4], amplitude) || !ParseFloat(words[5], seconds) || !ParseFloat(words[6], rate) ||
            !ParseFloat(words[7], channels))
            return error = usage, false;
        if (!(hz > 0) || !(amplitude >= 0 && amplitude <= 1) || !(seconds > 0 && seconds <= 600) || !(rate >= 1000 && rate <= 192000) ||
            !(channels >= 1 && channels <= 8) || rate != std::floor(rate) || channels != std::floor(channels))
            return error = "audio-clip: the tone needs HZ > 0, AMPLITUDE 0..1, SECONDS up to 600, a whole RATE of 1000..192000 and 1 to 8 CHANNELS", false;
        if (words[8] != "pcm16" && words[8] != "adpcm" && words[8] != "vorbis")
            return error = usage, false;
        asset.toneHz = hz;
        asset.toneAmplitude = amplitude;
        asset.toneSeconds = seconds;
        asset.toneRate = int(rate);
        asset.toneChannels = int(channels);
        asset.toneCodec = words[8];
        return AddAsset(std::move(asset), error);
    }

    bool ParseAmbient(const std::vector<std::string>& words, std::string& error)
    {
        if (m_Description.scenes.empty() || m_Template >= 0)
            return error = "ambient belongs to a scene", false;
        BundleScene& scene = m_Description.scenes.back();
        if (words.size() != 6 || words[1] != "flat")
            return error = "ambient expects 'flat R G B A'", false;
        for (size_t i = 0; i < 4; ++i)
            if (!ParseFloat(words[2 + i], scene.ambientColor[i]) || scene.ambientColor[i] < 0.0f || scene.ambientColor[i] > 1.0f)
                return error = Quoted(words[2 + i]) + " is not a number from 0 to 1", false;
        scene.flatAmbient = true;
        return true;
    }

    bool ParseLightProbes(const std::vector<std::string>& words, std::string& error)
    {
        if (m_Description.scenes.empty() || m_Template >= 0)
            return error = "light-probes belongs to a scene", false;
        BundleScene& scene = m_Description.scenes.back();
        if (words.size() != 12 || words[1] != "box" || words[8] != "ambient")
            return error = "light-probes expects 'box X0 Y0 Z0 X1 Y1 Z1 ambient R G B'", false;
        for (size_t i = 0; i < 3; ++i)
        {
            if (!ParseFloat(words[2 + i], scene.probeBoxMin[i]) || !ParseFloat(words[5 + i], scene.probeBoxMax[i]))
                return error = "light-probes: the box corners must be numbers", false;
            if (!(scene.probeBoxMin[i] < scene.probeBoxMax[i]))
                return error = "light-probes: the box must have X0 < X1, Y0 < Y1 and Z0 < Z1", false;
            if (!ParseFloat(words[9 + i], scene.probeAmbient[i]) || !(scene.probeAmbient[i] >= 0.0f))
                return error = Quoted(words[9 + i]) + " is not a number of 0 or more", false;
        }
        scene.lightProbes = true;
        return true;
    }

    // "texture NAME from FILE ...", "sprite NAME from TEXTURE ...", "material NAME shader S ...",
    // "text|font|audio|video NAME from FILE", "mesh NAME quad W H"
    bool ParseAsset(const std::vector<std::string>& words, const std::string& folder, std::string& error)
    {
        const std::string& keyword = words[0];
        BundleAsset asset;
        asset.where = m_Where;
        if (words.size() < 2)
            return error = keyword + " needs a name", false;
        asset.name = Unquote(words[1]);
        const std::pair<const char*, BundleAsset::Kind> kinds[] = {{"texture", BundleAsset::kTexture}, {"sprite", BundleAsset::kSprite},
                                                                  {"material", BundleAsset::kMaterial}, {"text", BundleAsset::kText},
                                                                  {"mesh", BundleAsset::kMesh},       {"font", BundleAsset::kFont},
                                                                  {"audio", BundleAsset::kAudio},     {"video", BundleAsset::kVideo}};
        for (const auto& [name, kind] : kinds)
            if (keyword == name)
                asset.kind = kind;
        size_t i = 2;
        if (asset.kind == BundleAsset::kMaterial)
        {
            if (words.size() < 4 || words[2] != "shader")
                return error = "material expects 'NAME shader SHADER [_Prop=VALUE ...]'", false;
            asset.source = Unquote(words[3]);
            for (i = 4; i < words.size(); ++i)
            {
                FieldAssignment property;
                if (!ParseAssignment(words[i], property, error))
                    return false;
                asset.fields.push_back(std::move(property));
            }
            return AddAsset(std::move(asset), error);
        }
        if (asset.kind == BundleAsset::kMesh)
        {
            std::vector<double> size;
            if (words.size() != 5 || words[2] != "quad")
                return error = "mesh expects 'NAME quad WIDTH HEIGHT'", false;
            if (!ParsePositiveNumbers(words, 3, 2, size, error))
                return false;
            asset.size[0] = float(size[0]);
            asset.size[1] = float(size[1]);
            return AddAsset(std::move(asset), error);
        }
        if (words.size() < 4 || words[2] != "from")
            return error = keyword + " expects 'NAME from " + (asset.kind == BundleAsset::kSprite ? "TEXTURE" : "FILE") + " ...'", false;
        if (asset.kind == BundleAsset::kSprite)
            asset.source = Unquote(words[3]);
        else if (!ResolveDescriptionPath(folder, Unquote(words[3]), asset.file, error))
            return false;
        auto numbers = [&](size_t count, float* out) {
            if (i + count >= words.size())
                return error = words[i] + " needs " + std::to_string(count) + " numbers", false;
            for (size_t k = 0; k < count; ++k)
                if (!ParseFloat(words[i + 1 + k], out[k]))
                    return error = Quoted(words[i + 1 + k]) + " is not a finite number", false;
            i += count + 1;
            return true;
        };
        for (i = 4; i < words.size();)
        {
            const std::string& option = words[i];
            const std::string next = i + 1 < words.size() ? words[i + 1] : std::string();
            if (asset.kind == BundleAsset::kTexture && option == "filter" && (next == "point" || next == "bilinear" || next == "trilinear"))
                asset.filter = next == "point" ? 0 : next == "bilinear" ? 1 : 2, i += 2;
            else if (asset.kind == BundleAsset::kTexture && option == "wrap" && (next == "repeat" || next == "clamp"))
                asset.wrap = next == "repeat" ? 0 : 1, i += 2;
            else if (asset.kind == BundleAsset::kTexture && option == "mips" && (next == "on" || next == "off"))
                asset.mips = next == "on", i += 2;
            else if (asset.kind == BundleAsset::kTexture && option == "streaming" && (next == "on" || next == "off"))
                asset.streaming = next == "on", i += 2;
            else if (asset.kind == BundleAsset::kTexture && option == "format" && ParseInt(next, asset.format))
                i += 2;
            else if (asset.kind == BundleAsset::kSprite && option == "rect")
            {
                if (!numbers(4, asset.rect))
                    return false;
            }
            else if (asset.kind == BundleAsset::kSprite && option == "pivot")
            {
                if (!numbers(2, asset.pivot))
                    return false;
            }
            else if (asset.kind == BundleAsset::kSprite && option == "ppu")
            {
                if (!numbers(1, &asset.pixelsPerUnit))
                    return false;
                if (!(asset.pixelsPerUnit > 0))
                    return error = "ppu must be positive", false;
            }
            else if (asset.kind == BundleAsset::kSprite && option == "border")
            {
                if (!numbers(4, asset.border))
                    return false;
            }
            else
                return error = "unexpected " + Quoted(option) + (next.empty() ? "" : " " + Quoted(next)) + " for " + keyword, false;
        }
        if (asset.kind == BundleAsset::kSprite && (asset.rect[2] <= 0 || asset.rect[3] <= 0))
            return error = "sprite needs 'rect X Y W H' with a positive size", false;
        return AddAsset(std::move(asset), error);
    }

    // "asset CLASS NAME [FIELD=VALUE ...]"
    bool ParseGenericAsset(const std::vector<std::string>& words, std::string& error)
    {
        if (words.size() < 3)
            return error = "asset expects 'CLASS NAME [FIELD=VALUE ...]'", false;
        BundleAsset asset;
        asset.where = m_Where;
        asset.kind = BundleAsset::kGeneric;
        asset.source = words[1];
        asset.name = Unquote(words[2]);
        for (size_t i = 3; i < words.size(); ++i)
        {
            FieldAssignment field;
            if (!ParseAssignment(words[i], field, error))
                return false;
            asset.fields.push_back(std::move(field));
        }
        return AddAsset(std::move(asset), error);
    }

    // "scriptable CLASS NAME [assembly A] [FIELD=VALUE ...]"
    bool ParseScriptableAsset(const std::vector<std::string>& words, std::string& error)
    {
        if (words.size() < 3)
            return error = "scriptable expects 'CLASS NAME [assembly A] [FIELD=VALUE ...]'", false;
        BundleAsset asset;
        asset.where = m_Where;
        asset.kind = BundleAsset::kScriptable;
        asset.source = words[1];
        asset.name = Unquote(words[2]);
        size_t i = 3;
        if (i + 1 < words.size() && words[i] == "assembly")
            asset.assembly = Unquote(words[i + 1]), i += 2;
        for (; i < words.size(); ++i)
        {
            FieldAssignment field;
            if (!ParseAssignment(words[i], field, error))
                return false;
            asset.fields.push_back(std::move(field));
        }
        return AddAsset(std::move(asset), error);
    }

    // "shape-style NAME from STYLE.xml atlas TEXTURE frames FRAMES.txt [fill TEXTURE] [shader S] [fill-shader S]"
    bool ParseShapeStyle(const std::vector<std::string>& words, const std::string& folder, std::string& error)
    {
        const char* usage = "shape-style expects 'NAME from STYLE.xml atlas TEXTURE frames FRAMES.txt [fill TEXTURE] [shader S] [fill-shader S]'";
        if (words.size() < 4 || words[2] != "from" || words.size() % 2 != 0)
            return error = usage, false;
        BundleAsset asset;
        asset.where = m_Where;
        asset.kind = BundleAsset::kShapeStyle;
        asset.name = Unquote(words[1]);
        asset.source = "Reder/Particle";
        if (!ResolveDescriptionPath(folder, Unquote(words[3]), asset.file, error))
            return false;
        for (size_t i = 4; i + 1 < words.size(); i += 2)
        {
            const std::string value = Unquote(words[i + 1]);
            if (words[i] == "atlas")
                asset.styleAtlas = value;
            else if (words[i] == "frames")
            {
                if (!ResolveDescriptionPath(folder, value, asset.styleFrames, error))
                    return false;
            }
            else if (words[i] == "fill")
                asset.styleFill = value;
            else if (words[i] == "shader")
                asset.source = value;
            else if (words[i] == "fill-shader")
                asset.styleFillShader = value;
            else
                return error = "unexpected " + Quoted(words[i]) + " for shape-style (expected atlas, frames, fill, shader or fill-shader)", false;
        }
        if (asset.styleAtlas.empty() || asset.styleFrames.empty())
            return error = usage, false;
        return AddAsset(std::move(asset), error);
    }

    // "pose NAME from FILE.xml [shader S] [range NAME FIRST LAST SPEED MODE ...]"
    bool ParsePose(const std::vector<std::string>& words, const std::string& folder, std::string& error)
    {
        static const char* const kModes[] = {"once", "loop", "pingpongonce", "reverseonce", "pingpong", "oncestepped", "loopstepped", "reverseloop"};
        if (words.size() < 4 || words[2] != "from")
            return error = "pose expects 'NAME from FILE.xml [shader S] [range NAME FIRST LAST SPEED MODE ...]'", false;
        BundleAsset asset;
        asset.where = m_Where;
        asset.kind = BundleAsset::kPose;
        asset.name = Unquote(words[1]);
        asset.source = "Reder/Particle";
        if (!ResolveDescriptionPath(folder, Unquote(words[3]), asset.file, error))
            return false;
        for (size_t i = 4; i < words.size();)
        {
            if (words[i] == "shader" && i + 1 < words.size())
            {
                asset.source = Unquote(words[i + 1]);
                i += 2;
                continue;
            }
            if (words[i] != "range" || i + 5 >= words.size())
                return error = "unexpected " + Quoted(words[i]) + " for pose (expected 'shader S' or 'range NAME FIRST LAST SPEED MODE')", false;
            BundleAsset::PoseRange range;
            range.name = Unquote(words[i + 1]);
            if (!ParseInt(words[i + 2], range.first) || !ParseInt(words[i + 3], range.last) || range.last < range.first)
                return error = "range " + range.name + " needs whole frames FIRST <= LAST", false;
            if (!ParseFloat(words[i + 4], range.speed) || !(range.speed > 0))
                return error = "range " + range.name + " needs a positive speed", false;
            const std::string& mode = words[i + 5];
            const auto named = std::find(std::begin(kModes), std::end(kModes), mode);
            if (named != std::end(kModes))
                range.mode = int(named - std::begin(kModes));
            else if (!ParseInt(mode, range.mode) || range.mode < 0 || range.mode > 7)
                return error = "range " + range.name + ": " + Quoted(mode) + " is not a play mode (0-7 or once, loop, ...)", false;
            asset.poseRanges.push_back(std::move(range));
            i += 6;
        }
        return AddAsset(std::move(asset), error);
    }

    // "soundbank NAME.bnk generate [init] [sounds N]", or "soundbank NAME.bnk from FILE": a bank
    // file of the description's folder as it is.
    bool ParseSoundBank(const std::vector<std::string>& words, const std::string& folder, std::string& error)
    {
        const char* usage = "soundbank expects 'NAME.bnk generate [init] [sounds N]' or 'NAME.bnk from FILE'";
        const bool copied = words.size() == 4 && words[2] == "from";
        if (words.size() < 3 || (words[2] != "generate" && !copied))
            return error = usage, false;
        BundleSoundBank bank;
        bank.where = m_Where;
        bank.name = Unquote(words[1]);
        const bool plain = bank.name.find_first_of("/\\") == std::string::npos && bank.name != ".." && bank.name.size() > 4 &&
                           bank.name.compare(bank.name.size() - 4, 4, ".bnk") == 0;
        if (!plain)
            return error = "soundbank " + Quoted(bank.name) + ": the name is one plain file name ending in .bnk", false;
        if (copied && !ResolveDescriptionPath(folder, Unquote(words[3]), bank.file, error))
            return false;
        for (size_t i = copied ? words.size() : 3; i < words.size(); ++i)
        {
            if (words[i] == "init")
                bank.init = true;
            else if (words[i] == "sounds" && i + 1 < words.size() && ParseInt(words[i + 1], bank.sounds) && bank.sounds >= 1 && bank.sounds <= 1000)
                ++i;
            else
                return error = std::string(usage) + " (sounds 1 to 1000)", false;
        }
        for (const BundleSoundBank& other : m_Description.soundBanks)
            if (other.name == bank.name)
                return error = "duplicate sound bank " + Quoted(bank.name) + " (first at " + other.where.Where() + ")", false;
        m_Description.soundBanks.push_back(std::move(bank));
        return true;
    }

    // "template NAME" opens a tree; "end" closes it.
    bool ParseTemplate(const std::vector<std::string>& words, std::string& error)
    {
        if (words[0] == "end")
        {
            if (m_Template < 0 || words.size() != 1)
                return error = "end without a template", false;
            if (m_Description.templates[size_t(m_Template)].tree.objects.empty())
                return error = "template " + m_Description.templates[size_t(m_Template)].name + " has no object", false;
            m_Template = -1;
            return true;
        }
        if (m_Template >= 0)
            return error = "a template inside template " + m_Description.templates[size_t(m_Template)].name, false;
        if (words.size() != 2)
            return error = "template expects one name", false;
        for (const BundleTemplate& other : m_Description.templates)
            if (other.name == words[1])
                return error = "duplicate template " + Quoted(words[1]) + " (first at " + other.where.Where() + ")", false;
        m_Description.templates.push_back(BundleTemplate{m_Where, words[1], {}});
        m_Template = int(m_Description.templates.size()) - 1;
        return true;
    }

    static void RenameReferences(FieldValue& value, const std::map<std::string, std::string>& renamed)
    {
        if (value.kind == FieldValue::kReference && value.reference == FieldValue::kObjectReference)
        {
            auto found = renamed.find(value.text);
            if (found != renamed.end())
                value.text = found->second;
        }
        for (FieldValue& item : value.items)
            RenameReferences(item, renamed);
    }

    // "instance NAME as OBJECT at X Y Z [parent P] [PATH/CLASS.FIELD=VALUE ...]": the template's
    // tree copied into the scene or the template being written, object references inside it
    // following the copy.
    bool ParseInstance(const std::vector<std::string>& words, std::string& error)
    {
        if (Tree() == nullptr)
            return error = "instance before the first scene or template", false;
        if (words.size() < 8 || words[2] != "as" || words[4] != "at")
            return error = "instance expects 'TEMPLATE as OBJECT at X Y Z [parent P] [PATH/CLASS.FIELD=VALUE ...]'", false;
        auto found = std::find_if(m_Description.templates.begin(), m_Description.templates.end(),
                                  [&](const BundleTemplate& t) { return t.name == words[1]; });
        if (found == m_Description.templates.end())
            return error = "no template " + Quoted(words[1]) + " before this line", false;
        const BundleTemplate& source = *found;
        if (m_Template >= 0 && &source == &m_Description.templates[size_t(m_Template)])
            return error = "template " + source.name + " holds an instance of itself", false;
        BundleObjectTree& tree = *Tree();
        float position[3];
        for (int axis = 0; axis < 3; ++axis)
            if (!ParseFloat(words[5 + size_t(axis)], position[axis]))
                return error = Quoted(words[5 + size_t(axis)]) + " is not a finite number", false;
        size_t i = 8;
        int parent = -1;
        if (i + 1 < words.size() && words[i] == "parent")
        {
            parent = FindObject(tree, Unquote(words[i + 1]));
            if (parent == -1)
                return error = "parent " + NoObject(words[i + 1]), false;
            i += 2;
        }
        const std::string rootName = Unquote(words[3]);
        const std::string& templateRoot = source.tree.objects[0].path;
        const int first = int(tree.objects.size());
        std::map<std::string, std::string> renamed;
        for (const BundleObject& object : source.tree.objects)
        {
            BundleObject copy = object;
            if (object.parent < 0)
            {
                if (&object != &source.tree.objects[0])
                    return error = "template " + source.name + " has more than one root object", false;
                copy.name = rootName;
                copy.parent = parent;
                std::copy(position, position + 3, copy.position);
            }
            else
                copy.parent = object.parent + first;
            copy.where = m_Where;
            if (!AddObject(tree, std::move(copy), error))
                return false;
            renamed[object.path] = tree.objects.back().path;
            renamed.emplace(object.name, tree.objects.back().path);
        }
        const size_t firstComponent = tree.components.size();
        for (const BundleComponent& component : source.tree.components)
        {
            BundleComponent copy = component;
            copy.object += first;
            for (FieldAssignment& field : copy.fields)
                RenameReferences(field.value, renamed);
            tree.components.push_back(std::move(copy));
        }
        // Overrides: PATH is the object's path in the template (or with the instance's name).
        for (; i < words.size(); ++i)
        {
            FieldAssignment assignment;
            if (!ParseAssignment(words[i], assignment, error))
                return false;
            const size_t slash = assignment.path.rfind('/');
            const size_t dot = slash == std::string::npos ? std::string::npos : assignment.path.find('.', slash);
            if (dot == std::string::npos)
                return error = "an override is 'PATH/CLASS.FIELD=VALUE', got " + Quoted(words[i]), false;
            std::string objectPath = assignment.path.substr(0, slash);
            const std::string className = assignment.path.substr(slash + 1, dot - slash - 1);
            if (objectPath == rootName || objectPath.rfind(rootName + "/", 0) == 0)
                objectPath = templateRoot + objectPath.substr(rootName.size());
            auto target = renamed.find(objectPath);
            if (target == renamed.end())
                return error = "template " + source.name + " has no object " + Quoted(objectPath), false;
            RenameReferences(assignment.value, renamed);
            assignment.path = assignment.path.substr(dot + 1);
            bool placed = false;
            for (size_t c = firstComponent; c < tree.components.size() && !placed; ++c)
            {
                BundleComponent& component = tree.components[c];
                if (tree.objects[size_t(component.object)].path != target->second || component.className != className)
                    continue;
                auto same = std::find_if(component.fields.begin(), component.fields.end(),
                                         [&](const FieldAssignment& f) { return f.path == assignment.path; });
                if (same != component.fields.end())
                    *same = assignment;
                else
                    component.fields.push_back(assignment);
                placed = true;
            }
            if (!placed)
                return error = "template " + source.name + " has no " + className + " on " + Quoted(objectPath), false;
        }
        return true;
    }

    // "include FILE": its statements in place; a file that is being read already is a cycle.
    bool ParseInclude(const std::vector<std::string>& words, const std::string& folder, std::string& error)
    {
        if (words.size() != 2)
            return error = "include expects one file", false;
        std::string path;
        if (!ResolveDescriptionPath(folder, Unquote(words[1]), path, error))
            return false;
        if (std::find(m_Stack.begin(), m_Stack.end(), path) != m_Stack.end())
            return error = "include cycle: " + Quoted(words[1]) + " is already being read", false;
        std::string text;
        if (!m_Reader(path, text))
            return error = "cannot read " + Quoted(words[1]), false;
        const SourceLine where = m_Where;
        // Messages name the included file as the including one names it, from its folder.
        const std::string shown = (fs::path(where.file).parent_path() / Unquote(words[1])).lexically_normal().string();
        m_Stack.push_back(path);
        const bool parsed = ParseText(text, shown, fs::path(path).parent_path().string(), error);
        m_Stack.pop_back();
        m_Where = where;
        return parsed;
    }

    bool ParseStatement(std::string_view line, const std::string& folder, std::string& error)
    {
        std::vector<std::string> words;
        if (!SplitDescriptionWords(line, words, error))
            return false;
        const std::string& keyword = words[0];
        std::string_view rest = Trim(line.substr(keyword.size()));
        if (keyword == "company" || keyword == "product")
        {
            if (rest.empty())
                return error = keyword + " needs a name", false;
            (keyword == "company" ? m_Description.companyName : m_Description.productName) = std::string(rest);
            return true;
        }
        if (keyword == "boot")
        {
            if (words.size() < 2 || words[1].find('=') != std::string::npos)
                return error = "boot needs a KEY without '=' and an optional VALUE", false;
            m_Description.bootOptions.emplace_back(words[1], std::string(Trim(rest.substr(words[1].size()))));
            return true;
        }
        if (keyword == "pack")
        {
            if (words.size() != 2 || (words[1] != "archive" && words[1] != "loose"))
                return error = "pack expects 'archive' or 'loose'", false;
            m_Description.packArchive = words[1] == "archive";
            return true;
        }
        if (keyword == "default-resources")
        {
            if (words.size() != 2)
                return error = "default-resources expects one file", false;
            // The engine's shader packs lie beside the tool's descriptions, so this path may leave
            // the description's folder.
            m_Description.defaultResources = words[1][0] == '/' ? words[1] : (fs::path(folder) / words[1]).lexically_normal().string();
            return true;
        }
        if (keyword == "splash")
        {
            // "splash on [shaders FILE]": the start-up splash, with the engine's logo and the
            // shader pack that draws it among the default resources.
            const bool shaders = words.size() == 4 && words[2] == "shaders";
            if ((words.size() != 2 && !shaders) || (words[1] != "on" && words[1] != "off"))
                return error = "splash expects 'on' or 'off', then optionally 'shaders FILE'", false;
            m_Description.splashScreen = words[1] == "on";
            if (shaders)
                m_Description.splashShaders = words[3][0] == '/' ? words[3] : (fs::path(folder) / words[3]).lexically_normal().string();
            return true;
        }
        if (keyword == "leave-out")
        {
            if (words.size() != 2)
                return error = "leave-out expects one class name or 'globalgamemanagers'", false;
            if (words[1] == "globalgamemanagers")
                m_Description.writeGlobalGameManagers = false;
            else
                m_Description.leftOutManagers.push_back(words[1]);
            return true;
        }
        if (keyword == "manager")
        {
            if (words.size() < 3)
                return error = "manager expects 'CLASS FIELD=VALUE ...'", false;
            std::vector<FieldAssignment>& fields = m_Description.managerFields[words[1]];
            for (size_t i = 2; i < words.size(); ++i)
            {
                FieldAssignment field;
                if (!ParseAssignment(words[i], field, error))
                    return false;
                fields.push_back(std::move(field));
            }
            return true;
        }
        if (keyword == "build-version")
        {
            if (words.size() != 2)
                return error = "build-version expects one version", false;
            m_Description.buildVersion = words[1];
            return true;
        }
        if (keyword == "scene")
        {
            if (m_Template >= 0)
                return error = "scene inside template " + m_Description.templates[size_t(m_Template)].name, false;
            if (words.size() != 2)
                return error = "scene expects one path", false;
            m_Description.scenes.emplace_back();
            m_Description.scenes.back().where = m_Where;
            m_Description.scenes.back().path = words[1];
            return true;
        }
        if (keyword == "layer")
        {
            int index = 0;
            if (words.size() != 3 || !ParseInt(words[1], index) || index < 8 || index > 31)
                return error = "layer expects 'N NAME' with N a user layer from 8 to 31", false;
            m_Description.layers[index] = Unquote(words[2]);
            return true;
        }
        if (keyword == "tag" || keyword == "sorting-layer")
        {
            if (words.size() != 2)
                return error = keyword + " expects one name", false;
            auto& names = keyword == "tag" ? m_Description.tags : m_Description.sortingLayers;
            if (std::find(names.begin(), names.end(), Unquote(words[1])) == names.end())
                names.push_back(Unquote(words[1]));
            return true;
        }
        if (keyword == "include")
            return ParseInclude(words, folder, error);
        if (keyword == "object")
            return ParseObject(words, error);
        if (keyword == "wire")
            return ParseWire(words, error);
        if (keyword == "component" || keyword == "script")
            return ParseComponent(words, error);
        if (keyword == "template" || keyword == "end")
            return ParseTemplate(words, error);
        if (keyword == "instance")
            return ParseInstance(words, error);
        if (keyword == "rigidbody2d" || keyword == "box-collider2d" || keyword == "circle-collider2d")
            return ParsePhysics2D(words, error);
        if (keyword == "camera")
            return ParseCamera(words, error);
        if (keyword == "mesh-filter" || keyword == "mesh-renderer")
            return ParseMeshShortForm(words, error);
        if (keyword == "ambient")
            return ParseAmbient(words, error);
        if (keyword == "light-probes")
            return ParseLightProbes(words, error);
        if (keyword == "asset")
            return ParseGenericAsset(words, error);
        if (keyword == "scriptable")
            return ParseScriptableAsset(words, error);
        if (keyword == "pose")
            return ParsePose(words, folder, error);
        if (keyword == "shape-style")
            return ParseShapeStyle(words, folder, error);
        if (keyword == "soundbank")
            return ParseSoundBank(words, folder, error);
        if (keyword == "audio-clip")
            return ParseAudioClip(words, error);
        if (keyword == "audio-source" || keyword == "audio-listener")
            return ParseAudioShortForm(words, error);
        if (keyword == "raw-video")
            return ParseRawVideo(words, folder, error);
        if (keyword == "video" && words.size() > 2 && words[2] == "generate")
            return ParseGeneratedVideo(words, error);
        if (IsControllerStatement(keyword))
            return ParseControllerStatement(words, m_Where, m_Description, error);
        if (keyword == "texture" || keyword == "sprite" || keyword == "material" || keyword == "text" || keyword == "mesh" ||
            keyword == "font" || keyword == "audio" || keyword == "video")
            return ParseAsset(words, folder, error);
        return error = "unknown statement " + Quoted(keyword), false;
    }

public:
    // The canonical paths of the files being read, the outermost first.
    std::vector<std::string> m_Stack;

private:
    BundleDescription& m_Description;
    DescriptionFileReader m_Reader;
    SourceLine m_Where;
    int m_Template = -1;
    bool m_Located = false;
};

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::string reason;
    return ReadInputFile(path, text, reason);
}
} // namespace

bool ResolveDescriptionPath(const std::string& folder, const std::string& name, std::string& path, std::string& error)
{
    std::error_code code;
    const fs::path root = fs::weakly_canonical(folder.empty() ? fs::path(".") : fs::path(folder), code);
    const fs::path wanted = fs::path(name).is_absolute() ? fs::path(name) : root / name;
    const fs::path resolved = fs::weakly_canonical(wanted, code);
    const std::string rootText = root.string();
    const std::string resolvedText = resolved.string();
    if (code || resolvedText.size() <= rootText.size() || resolvedText.compare(0, rootText.size(), rootText) != 0 ||
        (rootText.back() != '/' && resolvedText[rootText.size()] != '/'))
    {
        error = "'" + name + "' leaves the description's folder";
        return false;
    }
    if (!fs::is_regular_file(resolved, code))
    {
        error = "no file '" + name + "'";
        return false;
    }
    path = resolvedText;
    return true;
}

bool ParseBundleDescription(std::string_view text, const std::string& fileName, const std::string& folder, BundleDescription& description,
                            std::string& error, const DescriptionFileReader& reader)
{
    DescriptionParser parser(description, reader ? reader : DescriptionFileReader(&ReadWholeFile));
    std::error_code code;
    parser.m_Stack.push_back(fs::weakly_canonical(fs::path(folder.empty() ? "." : folder) / fs::path(fileName).filename(), code).string());
    return parser.ParseText(text, fileName, folder.empty() ? std::string(".") : folder, error) && parser.Finish(error);
}

bool ReadBundleDescription(const std::string& path, BundleDescription& description, std::string& error)
{
    std::string text;
    std::string reason;
    if (!ReadInputFile(path, text, reason))
    {
        error = "cannot read " + path + ": " + reason;
        return false;
    }
    const fs::path file(path);
    return ParseBundleDescription(text, file.string(), file.parent_path().string(), description, error);
}
