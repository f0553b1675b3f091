// The binding reader.
#include "xml/XMLReader.h"

#include "core/Log.h"
#include "core/Paths.h"
#include "xml/LeadBytes.h"
#include "xml/XmlNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace Tarn
{

namespace
{

// The C conversions read up to a terminating zero, which a view into the document lacks: short
// values are copied to the stack, longer ones to the heap.
class Terminated
{
public:
    explicit Terminated(std::string_view text)
    {
        if (text.size() < sizeof small_)
        {
            std::memcpy(small_, text.data(), text.size());
            small_[text.size()] = '\0';
            chars_ = small_;
        }
        else
        {
            large_.assign(text);
            chars_ = large_.c_str();
        }
    }
    Terminated(const Terminated&) = delete;
    Terminated& operator=(const Terminated&) = delete;
    const char* c_str() const { return chars_; }

private:
    char small_[64];
    std::string large_;
    const char* chars_;
};

// Space as the C library's number reading skips it.
bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The leading decimal part of the text as a 64-bit value (0 when there is none, saturated).
int64_t LeadingInteger(std::string_view text)
{
    // The common case, no leading space and at most 18 digits, cannot overflow and is read here
    // as the C library reads it; anything else goes to the C library.
    constexpr size_t SAFE_DIGITS = 18;
    if (!text.empty() && IsCSpace(text[0]))
    {
        return std::strtoll(Terminated(text).c_str(), nullptr, 10);
    }
    const size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int64_t value = 0;
    size_t i = first;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < SAFE_DIGITS; ++i)
    {
        value = value * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        return std::strtoll(Terminated(text).c_str(), nullptr, 10);
    }
    return first == 1 && text[0] == '-' ? -value : value;
}

// The leading decimal part as an int, as the runtime's text-to-int does, without overflow.
int32_t LeadingInt(std::string_view text)
{
    return static_cast<int32_t>(std::clamp<int64_t>(LeadingInteger(text), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

template <typename T> void Store(void* variable, T value)
{
    std::memcpy(variable, &value, sizeof value);
}

// Copies the text with a terminating zero, cut at a whole character so that it fits.
void CopyToArray(char* array, size_t size, std::string_view text)
{
    if (size == 0)
    {
        return;
    }
    const LeadBytes& lead = LeadBytes::Ansi();
    size_t length = 0;
    while (length < text.size())
    {
        const size_t step = lead.Step(static_cast<unsigned char>(text[length]));
        if (length + step > size - 1 || length + step > text.size())
        {
            break;
        }
        length += step;
    }
    std::memcpy(array, text.data(), length);
    array[length] = '\0';
}

// The place of the attribute GetAttribute reads for the name: the first of that name.
std::optional<size_t> FirstNamed(const std::vector<std::pair<std::string_view, std::string_view>>& attributes,
                                 std::string_view name, bool ignoreCase)
{
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        const std::string_view attribute = attributes[i].first;
        if (attribute.size() == name.size() && (ignoreCase || name.empty() || attribute[0] == name[0]) &&
            SameName(attribute, name, ignoreCase))
        {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

bool XMLReader::Open(const std::string& path)
{
    if (document_.GetFlags() & DOC_FILE_MODE)
    {
        return false;
    }
    ResetLevels();
    return document_.LoadFile(path) && document_.Parse();
}

bool XMLReader::OpenText(const std::string& text)
{
    if (document_.GetFlags() & DOC_FILE_MODE)
    {
        return false;
    }
    ResetLevels();
    return document_.SetText(std::string_view(text));
}

void XMLReader::ResetLevels()
{
    names_.clear();
    levels_.clear();
    entered_.clear();
    depth_ = 0;
}

bool XMLReader::Execute(const std::string& path)
{
    const std::string rest = path.empty() ? std::string() : path.substr(1);
    bool allFound = true;
    for (const std::string& step : SplitByChar(rest, '/'))
    {
        const bool found = document_.FindElement(step.c_str()) || document_.FindChildElement(step.c_str());
        allFound = allFound && found;
        if (!Into())
        {
            return false;
        }
    }
    return allFound;
}

bool XMLReader::BindElem(const std::string& name)
{
    if (depth_ == 0 || names_[depth_ - 1] == name)
    {
        return false;
    }
    document_.ResetPosition();
    names_[depth_ - 1] = name;
    entered_[depth_ - 1] = false;
    return true;
}

bool XMLReader::BindAttrib(const std::string& name, BindType type, void* variable, size_t size)
{
    if (depth_ == 0)
    {
        return false;
    }
    // As GetAttribute reads a name: up to a zero byte, then as attribute names are cut.
    const size_t compared = AttributeNameToCompare(std::string_view(name.c_str())).size();
    Level& level = levels_[depth_ - 1];
    level.layout.valid = false;
    return level.bindings.emplace(name, Binding{type, variable, size, compared}).second;
}

const std::string& XMLReader::GetBoundName() const
{
    static const std::string none;
    return depth_ == 0 ? none : names_[depth_ - 1];
}

bool XMLReader::Next()
{
    if (depth_ == 0)
    {
        return false;
    }
    if (entered_[depth_ - 1] && !Out())
    {
        return false;
    }
    if (depth_ == 0)
    {
        return false;
    }
    const size_t level = depth_ - 1;
    if (!document_.FindElement(names_[level].c_str()))
    {
        return false;
    }
    entered_[level] = true;
    // One scan of the tag for every binding, rather than one per binding; only bound values
    // are decoded, and only those that hold a reference are copied.
    document_.GetRawAttributes(document_.GetCurrent(), attributes_);
    const bool ignoreCase = (document_.GetFlags() & DOC_IGNORE_CASE) != 0;
    Level& bound = levels_[level];
    if (!bound.layout.Matches(attributes_, ignoreCase))
    {
        Place(bound, ignoreCase);
    }
    for (const auto& [binding, at] : bound.layout.found)
    {
        const std::string_view value = document_.DecodeValue(attributes_[at].second, scratch_);
        if (!value.empty() && !Convert(binding, value))
        {
            return false;
        }
    }
    return Into();
}

// The same names in the same order, compared byte for byte, give the same places.
bool XMLReader::Layout::Matches(const Attributes& attributes, bool caseIgnored) const
{
    if (!valid || caseIgnored != ignoreCase || attributes.size() != nameEnds.size())
    {
        return false;
    }
    size_t begin = 0;
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        const std::string_view name = attributes[i].first;
        if (name.size() != nameEnds[i] - begin || names.compare(begin, name.size(), name) != 0)
        {
            return false;
        }
        begin = nameEnds[i];
    }
    return true;
}

// Searches each binding's attribute in the current element, and keeps the places with the names.
void XMLReader::Place(Level& level, bool ignoreCase) const
{
    Layout& layout = level.layout;
    layout.names.clear();
    layout.nameEnds.clear();
    for (const auto& attribute : attributes_)
    {
        layout.names.append(attribute.first);
        layout.nameEnds.push_back(layout.names.size());
    }
    layout.found.clear();
    for (const auto& [name, binding] : level.bindings)
    {
        const auto place =
            FirstNamed(attributes_, std::string_view(name).substr(0, binding.comparedLength), ignoreCase);
        if (place)
        {
            layout.found.emplace_back(binding, *place);
        }
    }
    layout.ignoreCase = ignoreCase;
    layout.valid = true;
}

std::string XMLReader::GetElem()
{
    if (!Out())
    {
        LogError("%s. Out() Failed.", "Tarn::XMLReader::GetElem");
        return {};
    }
    std::string text = document_.GetElementText(document_.GetCurrent());
    if (!Into())
    {
        LogError("%s. Into() Failed.", "Tarn::XMLReader::GetElem");
        return {};
    }
    return text;
}

bool XMLReader::Into()
{
    if (document_.GetCurrent() == 0 || document_.GetNodeType() != 1 || depth_ >= MAX_DEPTH)
    {
        return false;
    }
    if (!document_.EnterElement())
    {
        return false;
    }
    ++depth_;
    names_.emplace_back();
    levels_.emplace_back();
    entered_.push_back(true);
    return true;
}

bool XMLReader::Out()
{
    if (depth_ == 0 || document_.GetParent() == 0)
    {
        return false;
    }
    document_.LeaveElement();
    entered_[depth_ - 1] = false;
    --depth_;
    names_.pop_back();
    levels_.pop_back();
    entered_.pop_back();
    return true;
}

std::string XMLReader::GetAttrib(const std::string& name) const
{
    return document_.GetAttribute(document_.GetCurrent(), name.c_str());
}

std::string_view XMLReader::GetAttribView(const std::string& name, std::string& scratch) const
{
    return document_.GetAttributeView(document_.GetCurrent(), name.c_str(), scratch);
}

bool XMLReader::Convert(const Binding& binding, std::string_view text)
{
    void* v = binding.variable;
    switch (binding.type)
    {
    case BIND_CHAR:
    case BIND_SIGNED_CHAR:
    case BIND_UNSIGNED_CHAR:
        Store(v, static_cast<uint8_t>(LeadingInt(text)));
        return true;
    case BIND_SHORT:
    case BIND_UNSIGNED_SHORT:
        Store(v, static_cast<uint16_t>(LeadingInt(text)));
        return true;
    case BIND_INT:
        Store(v, LeadingInt(text));
        return true;
    case BIND_UNSIGNED_INT:
        Store(v, static_cast<uint32_t>(LeadingInteger(text)));
        return true;
    case BIND_INT64:
        Store(v, static_cast<int64_t>(LeadingInteger(text)));
        return true;
    case BIND_UNSIGNED_INT64:
        Store(v, static_cast<uint64_t>(std::strtoull(Terminated(text).c_str(), nullptr, 10)));
        return true;
    case BIND_FLOAT:
        Store(v, static_cast<float>(std::strtod(Terminated(text).c_str(), nullptr)));
        return true;
    case BIND_DOUBLE:
        Store(v, std::strtod(Terminated(text).c_str(), nullptr));
        return true;
    case BIND_STRING:
        static_cast<std::string*>(v)->assign(text);
        return true;
    case BIND_CHAR_ARRAY:
        CopyToArray(static_cast<char*>(v), binding.size, text);
        return true;
    default:
        return false;
    }
}

} // namespace Tarn
