// Writing result records.
#include "xml/ResultReport.h"

#include "xml/DocumentFlags.h"
#include "xml/Entities.h"

namespace Tarn
{

void AddResultRecord(std::string& report, std::string_view keyword,
                     std::initializer_list<ResultAttribute> attributes)
{
    if (report.size() > REPORT_LIMIT)
        return;
    report += '<';
    report += keyword;
    for (const ResultAttribute& attribute : attributes)
    {
        report += ' ';
        report += attribute.name;
        report += "=\"";
        report += EncodeEntities(attribute.value, ENCODE_ATTRIBUTE);
        report += '"';
    }
    report += "/>";
}

} // namespace Tarn
