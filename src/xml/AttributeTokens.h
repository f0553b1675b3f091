// The tokens of a start tag or processing instruction after its name: whitespace separates them,
// a token that begins with a quote runs to the matching quote, and an attribute is a name, "="
// and a value token (quoted or unquoted).
#pragma once

#include "xml/LeadBytes.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarn
{

// Where one attribute lies in a tag: the value token with its quotes, and the value inside them.
struct AttributeSpan
{
    bool found = false;
    size_t tokenBegin = 0;
    size_t tokenEnd = 0;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
    size_t lastTokenEnd = 0; // end of the last token before a closing "/" or "?"
};

class AttributeTokens
{
public:
    // tag: from "<" (or "<?") through ">"; nameStart: where the tag name begins.
    AttributeTokens(std::string_view tag, const LeadBytes& lead, size_t nameStart = 1);

    AttributeSpan Find(std::string_view name, bool ignoreCase) const;
    // The raw value (entities not decoded) of the named attribute; empty when absent.
    std::string_view Value(std::string_view name, bool ignoreCase) const;
    // Calls visit(name, raw value) for each attribute in the order written, without collecting them.
    template <typename Visit> void ForEach(Visit visit) const
    {
        Walk(
            [&](std::string_view name, const AttributeSpan& span)
            {
                visit(name, tag_.substr(span.valueBegin, span.valueEnd - span.valueBegin));
                return false;
            });
    }

private:
    // Calls visit(name, span) for each attribute in order until it returns true.
    template <typename Visit> AttributeSpan Walk(Visit visit) const
    {
        AttributeSpan span;
        std::string_view name;
        for (size_t i = FirstTokenAfterName(span); NextAttribute(i, span, name);)
        {
            if (visit(name, span))
            {
                span.found = true;
                return span;
            }
            i = span.lastTokenEnd = span.tokenEnd;
        }
        return span;
    }
    size_t FirstTokenAfterName(AttributeSpan& span) const;
    // Moves i to the next name "=" value, filling span and name; false at the end of the tag.
    bool NextAttribute(size_t& i, AttributeSpan& span, std::string_view& name) const;
    size_t SkipWhitespace(size_t i) const;
    size_t QuotedEnd(size_t open) const;
    size_t UnquotedEnd(size_t i) const;
    size_t NameTokenEnd(size_t i) const;

    std::string_view tag_;
    size_t end_;
    size_t nameStart_;
    const LeadBytes& lead_;
};

} // namespace Tarn
