// System.Xml, the small part the game reads with: XmlDocument.LoadXml, child element selection by
// name, child node lists, element names and inner text. Our own reader, and a strict one: no
// document type declarations or entity declarations (they are refused), only the five predefined
// entities and character references, at most 256 nested elements. White space between elements is
// not kept; comments, processing instructions and other text are.
#pragma once
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace System::Xml
{
REDER_EXCEPTION_CLASS(XmlException, SystemException);

enum class XmlNodeType : int32_t
{
    Element = 1,
    Text = 3,
    CDATA = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
};

class XmlNode : public Object
{
    REDER_CLASS(XmlNode, Object);

    virtual XmlNodeType get_NodeType() = 0;
    Ref<String> get_Name() { return name; }
    // The text of the node and of every node below it, in document order (comments excluded).
    virtual Ref<String> get_InnerText();
    Ref<Collections::Generic::List<XmlNode>> get_ChildNodes();
    Ref<XmlNode> get_FirstChild() { return get_ChildNodes()->get_Count() > 0 ? (*childNodes)[0] : nullptr; }
    // The first child element with the given name; a path of names separated by "/" walks down.
    // A leading "/" starts from the document. Null when there is none.
    Ref<XmlNode> SelectSingleNode(const Ref<String>& path);

    Ref<String> name;
    Ref<String> value;
    Ref<Collections::Generic::List<XmlNode>> childNodes;
    Ref<XmlNode> parentNode;
};

class XmlElement final : public XmlNode
{
    REDER_CLASS(XmlElement, XmlNode);
    XmlNodeType get_NodeType() override { return XmlNodeType::Element; }
};

// Text, CDATA sections, comments and processing instructions: a value and no children.
class XmlCharacterData final : public XmlNode
{
    REDER_CLASS(XmlCharacterData, XmlNode);
    XmlNodeType get_NodeType() override { return static_cast<XmlNodeType>(kind); }
    Ref<String> get_InnerText() override;
    Ref<String> get_Value() { return value; }

    int32_t kind;
};

class XmlDocument final : public XmlNode
{
    REDER_CLASS(XmlDocument, XmlNode);
    void ctor();
    XmlNodeType get_NodeType() override { return XmlNodeType::Document; }
    // Replaces the document's content. System.Xml.XmlException with the line and position of the
    // first fault.
    void LoadXml(const Ref<String>& xml);
    Ref<XmlElement> get_DocumentElement();
};
} // namespace System::Xml

REDER_ENUM(System::Xml::XmlNodeType);
