#include "engine/scripting/runtime/ManagedXml.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace System::Xml
{
namespace
{
constexpr int32_t kMaxXmlDepth = 256;

bool IsXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsXmlNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0x80;
}

bool IsXmlNameChar(char16_t c)
{
    return IsXmlNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// One pass over the text with a stack of open elements.
class XmlTextParser
{
public:
    XmlTextParser(std::u16string_view text, const Ref<XmlDocument>& document) : m_Text(text), m_Document(document) {}

    void Parse()
    {
        Ref<Collections::Generic::List<XmlNode>> open = New<Collections::Generic::List<XmlNode>>();
        open->Add(m_Document);
        if (!m_Text.empty() && m_Text[0] == 0xFEFF)
            m_At = 1;
        bool sawRoot = false;
        while (m_At < m_Text.size())
        {
            Ref<XmlNode> parent = (*open)[open->get_Count() - 1];
            const bool atTop = open->get_Count() == 1;
            if (m_Text[m_At] != u'<')
            {
                const std::u16string text = ReadText();
                if (IsAllSpace(text))
                    continue;
                if (atTop)
                    Fail("Data at the root level is invalid.");
                Append(parent, MakeCharacterData(XmlNodeType::Text, nullptr, text));
                continue;
            }
            if (StartsWith(u"<?"))
            {
                ReadProcessingInstruction(parent);
                continue;
            }
            if (StartsWith(u"<!--"))
            {
                const size_t end = Find(u"-->", m_At + 4, "Unexpected end of file while parsing Comment has occurred.");
                Append(parent, MakeCharacterData(XmlNodeType::Comment, Str("#comment"), std::u16string(m_Text.substr(m_At + 4, end - m_At - 4))));
                Advance(end + 3);
                continue;
            }
            if (StartsWith(u"<![CDATA["))
            {
                if (atTop)
                    Fail("Data at the root level is invalid.");
                const size_t end = Find(u"]]>", m_At + 9, "Unexpected end of file while parsing CDATA has occurred.");
                Append(parent, MakeCharacterData(XmlNodeType::CDATA, Str("#cdata-section"), std::u16string(m_Text.substr(m_At + 9, end - m_At - 9))));
                Advance(end + 3);
                continue;
            }
            if (StartsWith(u"<!"))
                Fail("DTD is prohibited in this XML document.");
            if (StartsWith(u"</"))
            {
                Advance(m_At + 2);
                const std::u16string name = ReadName();
                SkipSpace();
                Expect(u'>');
                if (atTop || TextOf(parent->name) != name)
                    Fail("The end tag does not match the start tag.");
                open->RemoveAt(open->get_Count() - 1);
                continue;
            }
            Advance(m_At + 1);
            if (atTop && sawRoot)
                Fail("There are multiple root elements.");
            if (open->get_Count() > kMaxXmlDepth)
                Fail("Elements are nested deeper than 256 levels.");
            Ref<XmlElement> element = New<XmlElement>();
            element->name = NewString(ReadName());
            element->childNodes = New<Collections::Generic::List<XmlNode>>();
            Append(parent, element);
            sawRoot = sawRoot || atTop;
            if (!ReadAttributesAndClose())
                open->Add(element);
        }
        if (open->get_Count() > 1)
            Fail("Unexpected end of file has occurred. Elements are not closed.");
        if (!sawRoot)
            Fail("Root element is missing.");
    }

private:
    [[noreturn]] void Fail(const char* message)
    {
        int32_t line = 1, position = 1;
        for (size_t i = 0; i < m_At && i < m_Text.size(); ++i)
        {
            if (m_Text[i] == u'\n')
            {
                line++;
                position = 1;
            }
            else
                position++;
        }
        const std::string text = std::string(message) + " Line " + std::to_string(line) + ", position " + std::to_string(position) + ".";
        ThrowNew<XmlException>(Str(text.c_str()));
    }

    bool StartsWith(std::u16string_view prefix) const { return m_Text.substr(m_At, prefix.size()) == prefix; }

    size_t Find(std::u16string_view what, size_t from, const char* unterminated)
    {
        const size_t found = m_Text.find(what, from);
        if (found == std::u16string_view::npos)
            Fail(unterminated);
        return found;
    }

    void Advance(size_t to) { m_At = to; }

    void SkipSpace()
    {
        while (m_At < m_Text.size() && IsXmlSpace(m_Text[m_At]))
            ++m_At;
    }

    void Expect(char16_t c)
    {
        if (m_At >= m_Text.size() || m_Text[m_At] != c)
            Fail(m_At >= m_Text.size() ? "Unexpected end of file has occurred." : "An unexpected character was found.");
        ++m_At;
    }

    static bool IsAllSpace(const std::u16string& text)
    {
        for (char16_t c : text)
            if (!IsXmlSpace(c))
                return false;
        return true;
    }

    std::u16string ReadName()
    {
        if (m_At >= m_Text.size() || !IsXmlNameStart(m_Text[m_At]))
            Fail("Name cannot begin with this character.");
        const size_t start = m_At;
        while (m_At < m_Text.size() && IsXmlNameChar(m_Text[m_At]))
            ++m_At;
        return std::u16string(m_Text.substr(start, m_At - start));
    }

    // Text up to the next '<' with its references expanded.
    std::u16string ReadText()
    {
        std::u16string text;
        while (m_At < m_Text.size() && m_Text[m_At] != u'<')
        {
            if (m_Text[m_At] == u'&')
                ReadReference(text);
            else
                text += m_Text[m_At++];
        }
        return text;
    }

    void ReadReference(std::u16string& out)
    {
        const size_t end = m_Text.find(u';', m_At);
        if (end == std::u16string_view::npos || end - m_At > 12)
            Fail("An error occurred while parsing EntityName.");
        const std::u16string_view name = m_Text.substr(m_At + 1, end - m_At - 1);
        if (name == u"lt")
            out += u'<';
        else if (name == u"gt")
            out += u'>';
        else if (name == u"amp")
            out += u'&';
        else if (name == u"quot")
            out += u'"';
        else if (name == u"apos")
            out += u'\'';
        else if (!name.empty() && name[0] == u'#')
            AppendCharacterReference(out, name.substr(1));
        else
            Fail("Reference to undeclared entity.");
        m_At = end + 1;
    }

    void AppendCharacterReference(std::u16string& out, std::u16string_view digits)
    {
        const bool hex = !digits.empty() && digits[0] == u'x';
        if (hex)
            digits.remove_prefix(1);
        if (digits.empty())
            Fail("Invalid syntax for a character reference.");
        uint32_t code = 0;
        for (char16_t c : digits)
        {
            uint32_t digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                Fail("Invalid syntax for a character reference.");
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF)
                Fail("Invalid character reference.");
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
            Fail("Invalid character reference.");
        if (code > 0xFFFF)
        {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        else
            out += static_cast<char16_t>(code);
    }

    // Attributes are checked and set aside (nothing reads them); true for an empty element.
    bool ReadAttributesAndClose()
    {
        for (;;)
        {
            const size_t before = m_At;
            SkipSpace();
            if (StartsWith(u"/>"))
            {
                m_At += 2;
                return true;
            }
            if (StartsWith(u">"))
            {
                m_At += 1;
                return false;
            }
            if (m_At == before)
                Fail("An unexpected character was found.");
            ReadName();
            SkipSpace();
            Expect(u'=');
            SkipSpace();
            if (m_At >= m_Text.size() || (m_Text[m_At] != u'"' && m_Text[m_At] != u'\''))
                Fail("An attribute value must be quoted.");
            const char16_t quote = m_Text[m_At++];
            std::u16string ignored;
            while (m_At < m_Text.size() && m_Text[m_At] != quote)
            {
                if (m_Text[m_At] == u'<')
                    Fail("'<' cannot be used in an attribute value.");
                if (m_Text[m_At] == u'&')
                    ReadReference(ignored);
                else
                    ++m_At;
            }
            Expect(quote);
        }
    }

    void ReadProcessingInstruction(const Ref<XmlNode>& parent)
    {
        m_At += 2;
        const std::u16string target = ReadName();
        const size_t end = Find(u"?>", m_At, "Unexpected end of file while parsing PI has occurred.");
        std::u16string_view body = m_Text.substr(m_At, end - m_At);
        while (!body.empty() && IsXmlSpace(body.front()))
            body.remove_prefix(1);
        m_At = end + 2;
        if (target.size() == 3 && (target[0] | 0x20) == u'x' && (target[1] | 0x20) == u'm' && (target[2] | 0x20) == u'l')
            return; // the declaration
        Append(parent, MakeCharacterData(XmlNodeType::ProcessingInstruction, NewString(target), std::u16string(body)));
    }

    static Ref<XmlCharacterData> MakeCharacterData(XmlNodeType kind, const Ref<String>& name, const std::u16string& value)
    {
        Ref<XmlCharacterData> node = New<XmlCharacterData>();
        node->kind = static_cast<int32_t>(kind);
        node->name = name.Get() ? name : Str("#text");
        node->value = NewString(value);
        return node;
    }

    static void Append(const Ref<XmlNode>& parent, const Ref<XmlNode>& child)
    {
        child->parentNode = parent;
        parent->childNodes->Add(child);
    }

    std::u16string_view m_Text;
    Ref<XmlDocument> m_Document;
    size_t m_At = 0;
};

void AppendInnerText(const Ref<XmlNode>& node, std::u16string& out)
{
    for (const Ref<XmlNode>& child : *node->childNodes)
    {
        const XmlNodeType type = child->get_NodeType();
        if (type == XmlNodeType::Text || type == XmlNodeType::CDATA)
            out += TextOf(child->value);
        else if (type == XmlNodeType::Element)
            AppendInnerText(child, out);
    }
}
} // namespace

Ref<String> XmlNode::get_InnerText()
{
    std::u16string text;
    AppendInnerText(this, text);
    return NewString(text);
}

Ref<String> XmlCharacterData::get_InnerText()
{
    return value;
}

Ref<Collections::Generic::List<XmlNode>> XmlNode::get_ChildNodes()
{
    // Character data has no children; its list is made only when asked for.
    if (childNodes.Get() == nullptr)
        childNodes = New<Collections::Generic::List<XmlNode>>();
    return childNodes;
}

Ref<XmlNode> XmlNode::SelectSingleNode(const Ref<String>& path)
{
    std::u16string_view rest = TextOf(path);
    Ref<XmlNode> node = this;
    if (!rest.empty() && rest.front() == u'/')
    {
        while (node->parentNode.Get())
            node = node->parentNode;
        rest.remove_prefix(1);
    }
    while (!rest.empty())
    {
        const size_t slash = rest.find(u'/');
        const std::u16string_view step = rest.substr(0, slash);
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        Ref<XmlNode> found;
        for (const Ref<XmlNode>& child : *node->get_ChildNodes())
        {
            if (child->get_NodeType() == XmlNodeType::Element && TextOf(child->name) == step)
            {
                found = child;
                break;
            }
        }
        if (found.Get() == nullptr)
            return nullptr;
        node = found;
    }
    return node;
}

void XmlDocument::ctor()
{
    name = Str("#document");
    childNodes = New<Collections::Generic::List<XmlNode>>();
}

void XmlDocument::LoadXml(const Ref<String>& xml)
{
    if (xml.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("xml"));
    Ref<XmlDocument> parsed = New<XmlDocument>();
    XmlTextParser(TextOf(xml), parsed).Parse();
    childNodes = parsed->childNodes;
    for (const Ref<XmlNode>& child : *childNodes)
        child->parentNode = this;
}

Ref<XmlElement> XmlDocument::get_DocumentElement()
{
    for (const Ref<XmlNode>& child : *childNodes)
        if (child->get_NodeType() == XmlNodeType::Element)
            return As<XmlElement>(child);
    return nullptr;
}

void XmlException::ctor()
{
    _message = Str("An XML error has occurred.");
}
} // namespace System::Xml

REDER_CLASS_BEGIN(System::Xml::XmlException, "System.Xml", "XmlException")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(System::Xml::XmlNodeType, "System.Xml", "XmlNodeType")
    REDER_ENUM_VALUE(Element);
    REDER_ENUM_VALUE(Text);
    REDER_ENUM_VALUE(CDATA);
    REDER_ENUM_VALUE(ProcessingInstruction);
    REDER_ENUM_VALUE(Comment);
    REDER_ENUM_VALUE(Document);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(System::Xml::XmlNode, "System.Xml", "XmlNode")
    REDER_FIELD_ACCESS(name, kFieldPrivate);
    REDER_FIELD_ACCESS(value, kFieldPrivate);
    REDER_FIELD_ACCESS(childNodes, kFieldPrivate);
    REDER_FIELD_ACCESS(parentNode, kFieldPrivate);
    REDER_METHOD(get_NodeType);
    REDER_METHOD(get_Name);
    REDER_METHOD(get_InnerText);
    REDER_METHOD(get_ChildNodes);
    REDER_METHOD(get_FirstChild);
    REDER_METHOD(SelectSingleNode);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::Xml::XmlElement, "System.Xml", "XmlElement")
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::Xml::XmlCharacterData, "System.Xml", "XmlCharacterData")
    REDER_FIELD_ACCESS(kind, kFieldPrivate);
    REDER_METHOD(get_Value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::Xml::XmlDocument, "System.Xml", "XmlDocument")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(LoadXml);
    REDER_METHOD(get_DocumentElement);
REDER_CLASS_END()
