// The base of every table loader: constructing one enlists it in a loader registry, destroying
// it takes it out again.
#pragma once

namespace TarnExcel
{

class DataLoader;

class Loader
{
public:
    // Enlists in the process-wide registry. Loaders of a lower rank run (and are found) first.
    explicit Loader(int rank);
    // Enlists in the given registry instead (a registry of one's own, as tests use).
    Loader(int rank, DataLoader& registry);
    virtual ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    virtual bool Load() = 0;
    // A reload in two steps: LoadAside loads into rows kept aside and leaves the running rows as
    // they are; CommitAside puts the rows aside in their place, DiscardAside drops them. A loader
    // without rows of its own to keep loads at once and has nothing to commit.
    virtual bool LoadAside() { return Load(); }
    virtual void CommitAside() {}
    virtual void DiscardAside() {}
    // Checks that need the other tables: run in load order once every loader of the registry has
    // loaded (or reloaded), to warn of what a table alone cannot see. Nothing by default.
    virtual void CheckAcross(const DataLoader& registry) const { (void)registry; }

private:
    DataLoader& registry_;
};

} // namespace TarnExcel
