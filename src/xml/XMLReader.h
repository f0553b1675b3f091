// The binding reader: walk to a list element with a path, name the element to repeat, bind
// attribute names to typed variables, then call Next once per element to fill them.
#pragma once

#include "xml/XMLDocument.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarn
{

// How a bound attribute's text is converted into its variable.
enum BindType : int
{
    BIND_NONE = 0,
    BIND_CHAR = 1,
    BIND_SIGNED_CHAR = 2,
    BIND_UNSIGNED_CHAR = 3,
    BIND_SHORT = 4,
    BIND_UNSIGNED_SHORT = 5,
    BIND_INT = 6,
    BIND_UNSIGNED_INT = 7,
    BIND_INT64 = 8,
    BIND_UNSIGNED_INT64 = 9,
    BIND_FLOAT = 10,
    BIND_DOUBLE = 11,
    BIND_STRING = 12,
    BIND_CHAR_ARRAY = 13,
};

class XMLReader
{
public:
    static constexpr unsigned MAX_DEPTH = 255;

    XMLReader() = default;

    bool Open(const std::string& path);
    bool OpenText(const std::string& text);
    bool Execute(const std::string& path);

    // Both need a level (depth 1 or more): at depth 0 they fail and change nothing.
    bool BindElem(const std::string& name);
    bool BindAttrib(const std::string& name, BindType type, void* variable, size_t size);

    bool BindAttrib(const std::string& name, char& v) { return BindAttrib(name, BIND_CHAR, &v, sizeof v); }
    bool BindAttrib(const std::string& name, signed char& v)
    {
        return BindAttrib(name, BIND_SIGNED_CHAR, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, unsigned char& v)
    {
        return BindAttrib(name, BIND_UNSIGNED_CHAR, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, short& v) { return BindAttrib(name, BIND_SHORT, &v, sizeof v); }
    bool BindAttrib(const std::string& name, unsigned short& v)
    {
        return BindAttrib(name, BIND_UNSIGNED_SHORT, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, int& v) { return BindAttrib(name, BIND_INT, &v, sizeof v); }
    bool BindAttrib(const std::string& name, unsigned& v)
    {
        return BindAttrib(name, BIND_UNSIGNED_INT, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, long& v) { return BindAttrib(name, BIND_INT64, &v, sizeof v); }
    bool BindAttrib(const std::string& name, long long& v)
    {
        return BindAttrib(name, BIND_INT64, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, unsigned long& v)
    {
        return BindAttrib(name, BIND_UNSIGNED_INT64, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, unsigned long long& v)
    {
        return BindAttrib(name, BIND_UNSIGNED_INT64, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, float& v) { return BindAttrib(name, BIND_FLOAT, &v, sizeof v); }
    bool BindAttrib(const std::string& name, double& v)
    {
        return BindAttrib(name, BIND_DOUBLE, &v, sizeof v);
    }
    bool BindAttrib(const std::string& name, std::string& v)
    {
        return BindAttrib(name, BIND_STRING, &v, 0); // a string takes any length
    }
    template <size_t N> bool BindAttrib(const std::string& name, char (&v)[N])
    {
        return BindAttrib(name, BIND_CHAR_ARRAY, v, N);
    }

    bool Next();
    std::string GetElem();
    bool Into();
    bool Out();
    std::string GetAttrib(const std::string& name) const;
    // The same without a copy: a view into the document, or into scratch where the value holds a
    // reference; it holds until the document changes or scratch is used again.
    std::string_view GetAttribView(const std::string& name, std::string& scratch) const;

    unsigned GetDepth() const { return depth_; }
    const std::string& GetBoundName() const;
    XMLDocument& GetDocument() { return document_; }

private:
    struct Binding
    {
        BindType type;
        void* variable;
        size_t size;
        size_t comparedLength; // how much of the bound name attribute names are compared with
    };

    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

    // Where each binding of a level found its attribute in the last element read. The rows of a
    // table mostly name the same attributes in the same order, and then the places are taken as
    // they are instead of being searched again.
    struct Layout
    {
        bool valid = false;
        bool ignoreCase = false;
        std::string names;            // the element's attribute names, one after another
        std::vector<size_t> nameEnds; // where each name ends in names
        // The bindings whose attribute the element has, in name order, with its place.
        std::vector<std::pair<Binding, size_t>> found;

        bool Matches(const Attributes& attributes, bool caseIgnored) const;
    };
    struct Level
    {
        std::map<std::string, Binding> bindings;
        Layout layout;
    };

    void ResetLevels();
    void Place(Level& level, bool ignoreCase) const;
    static bool Convert(const Binding& binding, std::string_view text);

    std::vector<std::string> names_;
    std::vector<Level> levels_;
    std::vector<bool> entered_;
    uint8_t depth_ = 0;
    XMLDocument document_;
    // Room reused by every Next: the current tag's attributes and a decoded value.
    Attributes attributes_;
    std::string scratch_;
};

} // namespace Tarn
