// The writer.
#include "xml/XMLWriter.h"

#include "log/Logger.h"
#include "platform/system/System.h"

namespace Tarn
{

XMLWriter::~XMLWriter()
{
    if (!stream_.is_open() || !stream_.good())
        return;
    Out();
    stream_ << "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n";
    stream_ << document_.GetText();
    stream_.close();
}

bool XMLWriter::Open(const std::string& path, const std::string& root)
{
    stream_.open(Platform::ToOsPath(path), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream_.is_open())
    {
        Log(TarnLogger::Instance(), LOG_ERROR, "ERROR", "%s Failed. File[%s]", "Tarn::XMLWriter::Open", path.c_str());
        return false;
    }
    return document_.AddElement(root.c_str()) && document_.EnterElement();
}

bool XMLWriter::AddElem(const std::string& name)
{
    return document_.LeaveElement() && document_.AddElement(name.c_str(), nullptr, INSERT_AS_CHILD) &&
           document_.EnterElement();
}

bool XMLWriter::Out()
{
    return document_.LeaveElement();
}

} // namespace Tarn
