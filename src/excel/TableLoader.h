// One loader for every data table: a table differs from another only in its file, its list
// element, its fields and its messages, which a traits class names (see ClassLoader.h).
//
// Traits provide: operation (the operation name logged with every message), path (the file),
// listPath ("/" + root element), rank (place in the registry), mustHaveRows (an empty table is a
// failure: the game draws rows modulo the count), and fields (attribute name -> record member).
#pragma once

#include "core/Log.h"
#include "core/Profiler.h"
#include "excel/LoadReport.h"
#include "excel/Loader.h"
#include "excel/TableRows.h"
#include "xml/XMLReader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace TarnExcel
{

// One attribute of a table row and the record member it fills.
template <typename Record> struct Field
{
    const char* name;
    std::variant<int Record::*, std::string Record::*> member;
};

template <typename Record, typename Traits> class TableLoader : public Loader
{
public:
    using TableTraits = Traits;
    using TableRecord = Record;

    bool Load() override;
    bool LoadAside() override;
    void CommitAside() override;
    void DiscardAside() override;

    size_t Count() const { return records_.size(); }
    // The row with that Index; a missing row is added empty (0 and empty strings) and returned.
    // A row returned holds until the table is loaded again.
    const Record& Get(int index) { return records_.FindOrAdd(index); }
    // Whether a row with that Index exists, without adding one.
    bool Has(int index) const { return records_.contains(index); }
    // The rows in Index order, walked and looked up as a std::map<int, Record> (ToMap gives one).
    const TableRows<Record>& Records() const { return records_; }
    static const char* Path() { return Traits::path; }

    // Logs a warning about this table: its operation name, then the message.
    static void Warn(const std::string& message)
    {
        Tarn::LogAlarm("%s, %s", Traits::operation, message.c_str());
    }

protected:
    TableLoader() : Loader(Traits::rank) {}
    explicit TableLoader(DataLoader& registry) : Loader(Traits::rank, registry) {}

private:
    bool LoadRows(TableRows<Record>& rows);
    bool Bind(Tarn::XMLReader& reader, Record& row) const;
    static void ReadRows(Tarn::XMLReader& reader, const Record& row, TableRows<Record>& rows);

    TableRows<Record> records_;
    std::optional<TableRows<Record>> aside_;
};

template <typename Record, typename Traits> bool TableLoader<Record, Traits>::Load()
{
    TableRows<Record> rows;
    if (!LoadRows(rows))
    {
        return false;
    }
    records_ = std::move(rows);
    return true;
}

template <typename Record, typename Traits> bool TableLoader<Record, Traits>::LoadAside()
{
    aside_.emplace();
    if (LoadRows(*aside_))
    {
        return true;
    }
    aside_.reset();
    return false;
}

template <typename Record, typename Traits> void TableLoader<Record, Traits>::CommitAside()
{
    if (aside_)
    {
        records_ = std::move(*aside_);
    }
    aside_.reset();
}

template <typename Record, typename Traits> void TableLoader<Record, Traits>::DiscardAside()
{
    aside_.reset();
}

// The rows of the file into rows; the running rows stay as they are.
template <typename Record, typename Traits>
bool TableLoader<Record, Traits>::LoadRows(TableRows<Record>& rows)
{
    Tarn::XMLReader reader;
    Tarn::Profiler profiler(Traits::operation, 10, Traits::path);
    if (!reader.Open(Traits::path))
    {
        Tarn::LogError("%s, Open() Failed. Path(%s", Traits::operation, Traits::path);
        Tarn::LogError("%s, %s", Traits::operation,
                       DescribeOpenFailure(reader.GetDocument(), Traits::path).c_str());
        return false;
    }
    const std::string loss = DescribeLoss(reader.GetDocument(), Traits::path);
    if (!loss.empty())
    {
        Tarn::LogAlarm("%s, Characters lost. %s", Traits::operation, loss.c_str());
    }
    if (!reader.Execute(Traits::listPath))
    {
        Tarn::LogError("%s, Execute() Failed. %s", Traits::operation, Traits::listPath);
        return false;
    }
    if (!reader.BindElem("Data"))
    {
        Tarn::LogError("%s, Execute() Failed. %s", Traits::operation, "Data");
        return false;
    }
    Record row{};
    if (!Bind(reader, row))
    {
        return false;
    }
    ReadRows(reader, row, rows);
    if (Traits::mustHaveRows && rows.empty())
    {
        Tarn::LogError("%s, Empty table. Path(%s)", Traits::operation, Traits::path);
        return false;
    }
    return true;
}

template <typename Record, typename Traits>
bool TableLoader<Record, Traits>::Bind(Tarn::XMLReader& reader, Record& row) const
{
    for (const Field<Record>& field : Traits::fields)
    {
        const bool bound =
            std::visit([&](auto member) { return reader.BindAttrib(field.name, row.*member); }, field.member);
        if (!bound)
        {
            Tarn::LogError("%s, BindAttrib() Failed. Instance.%s()", Traits::operation, field.name);
            return false;
        }
    }
    return true;
}

// Each Next refills the bound row; attributes a row lacks keep the previous row's values.
template <typename Record, typename Traits>
void TableLoader<Record, Traits>::ReadRows(Tarn::XMLReader& reader, const Record& row,
                                           TableRows<Record>& rows)
{
    // A repeated Index keeps its first row.
    while (reader.Next())
    {
        rows.Add(row.Index, row);
    }
    rows.Sort();
}

} // namespace TarnExcel
