// The writer: builds a document in memory and writes it, with an "euc-kr" XML declaration, to
// its file when it is closed or destroyed. The file is replaced whole or not at all: the text
// goes to a new file beside it, which is renamed over it once written and flushed.
#pragma once

#include "xml/XMLDocument.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Tarn
{

class XMLWriter
{
public:
    XMLWriter() = default;
    // Closes a writer that is still open; a failure is only logged then.
    ~XMLWriter();
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    // Creates the file that will replace path, adds the root element and enters it.
    bool Open(const std::string& path, const std::string& root);
    // Adds an element after the current one at its level and makes it current.
    bool AddElem(const std::string& name);
    bool Out();
    // Writes the document and puts it in place of the file. False, with the reason logged and the
    // file at path left as it was, when any step fails; false without a line when not open.
    bool Close();

    XMLDocument& GetDocument() { return document_; }

private:
    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool WriteAndReplace();
    bool CloseFailed(const std::string& step, int error);

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string path_;
    std::string tempPath_;
    XMLDocument document_;
};

} // namespace Tarn
