// The loader registry: the loaders enlisted in it, run in rank order.
#include "excel/DataLoader.h"

#include "core/Log.h"
#include "core/Profiler.h"
#include "platform/Compiler.h"

#include <algorithm>
#include <string>

namespace TarnExcel
{

// Keeps the enlisted loaders in a set sorted by rank and drives them through start-up and reload.
// Load runs them straight into their running rows, while Reload goes through all of them before
// any commits, so a failure leaves the old tables in use. Both finish with the checks that look
// across tables.
DataLoader& DataLoader::Instance()
{
    static DataLoader registry;
    return registry;
}

bool DataLoader::Load()
{
    Tarn::Profiler profiler("TarnExcel::DataLoader::Load", 50, "");
    if (entries_.empty())
    {
        Tarn::LogError("Failed. Loader is empty(). Please check linker option. turn on /OPT:NOREF ?");
        return false;
    }
    for (const Entry& entry : entries_)
    {
        if (!entry.loader->Load())
        {
            Tarn::LogError("Failed. [%s]", Platform::ReadableTypeName(typeid(*entry.loader)).c_str());
            return false;
        }
    }
    CheckAcross();
    return true;
}

// With no loaders enlisted this succeeds, unlike Load, which reports an empty registry as a
// failure.
bool DataLoader::Reload()
{
    Tarn::Profiler profiler("TarnExcel::DataLoader::Reload", 50, "");
    for (const Entry& entry : entries_)
    {
        if (!entry.loader->LoadAside())
        {
            Tarn::LogError("Failed. [%s] Reload kept the tables running",
                           Platform::ReadableTypeName(typeid(*entry.loader)).c_str());
            // Goes over all loaders, including the failed one and those not yet reached, so
            // DiscardAside must cope with having nothing aside.
            for (const Entry& loaded : entries_)
            {
                loaded.loader->DiscardAside();
            }
            return false;
        }
    }
    // CommitAside cannot report failure, so whatever may fail belongs in LoadAside.
    for (const Entry& entry : entries_)
    {
        entry.loader->CommitAside();
    }
    CheckAcross();
    return true;
}

void DataLoader::CheckAcross() const
{
    for (const Entry& entry : entries_)
    {
        entry.loader->CheckAcross(*this);
    }
}

std::vector<Loader*> DataLoader::Loaders() const
{
    std::vector<Loader*> loaders;
    for (const Entry& entry : entries_)
    {
        loaders.push_back(entry.loader);
    }
    return loaders;
}

void DataLoader::Insert(int rank, Loader* loader)
{
    entries_.insert({rank, loader});
}

void DataLoader::Remove(Loader* loader)
{
    // The set is ordered by rank and address, and the rank is not known here, so the entries are
    // searched by pointer alone.
    std::erase_if(entries_, [loader](const Entry& entry) { return entry.loader == loader; });
}

} // namespace TarnExcel
