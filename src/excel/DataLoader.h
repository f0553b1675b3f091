// The loader registry: runs every enlisted loader at start-up and finds a loader by its class.
#pragma once

#include "excel/Loader.h"

#include <functional>
#include <set>
#include <typeinfo>
#include <vector>

namespace TarnExcel
{

class DataLoader
{
public:
    // The process-wide registry, created on first use: a loader constructed without a registry
    // (a game's global table loaders) enlists here. The SDK itself enlists no loader.
    static DataLoader& Instance();

    // A registry of one's own, empty until loaders enlist in it.
    DataLoader() = default;
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    // Runs every loader in order and stops at the first that fails; true when all succeeded, and
    // then the loaders' checks across the tables run.
    bool Load();
    // Runs every loader again into rows kept aside; only when all succeed do they replace the
    // running rows (and the checks across the tables run again). False, every loader keeping its
    // running rows, when one fails.
    bool Reload();

    // The first loader whose run-time type is exactly T (a class derived from T does not match).
    template <typename T> T* Find() const
    {
        for (const Entry& entry : entries_)
        {
            if (typeid(*entry.loader) == typeid(T))
            {
                return static_cast<T*>(entry.loader);
            }
        }
        return nullptr;
    }

    // The enlisted loaders in the order Load runs them.
    std::vector<Loader*> Loaders() const;

private:
    friend class Loader;

    struct Entry
    {
        int rank;
        Loader* loader;
    };
    // Rank first; loaders of the same rank keep a fixed (address) order.
    struct EntryOrder
    {
        bool operator()(const Entry& a, const Entry& b) const
        {
            if (a.rank != b.rank)
            {
                return a.rank < b.rank;
            }
            return std::less<Loader*>()(a.loader, b.loader);
        }
    };

    void CheckAcross() const;
    void Insert(int rank, Loader* loader);
    void Remove(Loader* loader);

    std::set<Entry, EntryOrder> entries_;
};

} // namespace TarnExcel
