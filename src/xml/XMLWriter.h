// The writer: builds a document in memory and writes it, with an "euc-kr" XML declaration, to
// its file when it is destroyed.
#pragma once

#include "xml/XMLDocument.h"

#include <fstream>
#include <string>

namespace Tarn
{

class XMLWriter
{
public:
    XMLWriter() = default;
    ~XMLWriter();
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    // Opens (creating or truncating) the file, adds the root element and enters it.
    bool Open(const std::string& path, const std::string& root);
    // Adds an element after the current one at its level and makes it current.
    bool AddElem(const std::string& name);
    bool Out();

    XMLDocument& GetDocument() { return document_; }

private:
    std::ofstream stream_;
    XMLDocument document_;
};

} // namespace Tarn
