// The values that a bundle description gives to fields: numbers, booleans, strings in quotes,
// tuples "(x, y, z)" for vectors and colours, arrays "[a, b, c]", object references "@Object",
// "@Object/Class", "@asset:NAME", "@template:NAME", and "null".
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct FieldValue
{
    enum Kind
    {
        kNumber,
        kBool,
        kString,
        kTuple,
        kArray,
        kReference,
        kNull,
    };
    enum ReferenceKind
    {
        kObjectReference,   // an object of the same scene or template, or a component on it
        kAssetReference,    // a named asset of the bundle
        kTemplateReference, // a template's prefab
        kBuiltinReference,  // a default resource by the name the engine looks it up by
        kScriptReference,   // the script asset of a script class, by its name
    };

    Kind kind = kNull;
    std::string text;               // a number as written; a string's contents; a reference's name
    bool boolean = false;
    std::vector<FieldValue> items;  // a tuple's or an array's
    ReferenceKind reference = kObjectReference;
    std::string referenceClass;     // "@Object/Class": the component's class

    static FieldValue Number(double value);
    static FieldValue String(std::string value);
    static FieldValue Reference(ReferenceKind kind, std::string name, std::string className = std::string());
    static FieldValue Tuple(std::vector<double> values);
    static FieldValue Array(std::vector<FieldValue> items);

    // How the value reads in a message: "a number", "a string", ...
    const char* KindName() const;
};

// The whole text is one value; false with a message when it is not.
bool ParseFieldValue(std::string_view text, FieldValue& value, std::string& error);

// A description line's words: blanks separate them except inside quotes, parentheses and
// brackets, so "(1, 0, 0, 1)" and "name=\"two words\"" are one word each. False when a quote or
// bracket is left open.
bool SplitDescriptionWords(std::string_view line, std::vector<std::string>& words, std::string& error);
// The word without its surrounding quotes, if it has them.
std::string Unquote(const std::string& word);
