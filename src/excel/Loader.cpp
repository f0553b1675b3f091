// Loader enlistment.
#include "excel/Loader.h"

#include "excel/DataLoader.h"

namespace TarnExcel
{

// Ties enlistment to the object's lifetime; the destructor uses the registry again, so the
// registry must outlive the loader.
Loader::Loader(int rank) : Loader(rank, DataLoader::Instance()) {}

Loader::Loader(int rank, DataLoader& registry) : registry_(registry)
{
    registry_.Insert(rank, this);
}

Loader::~Loader()
{
    registry_.Remove(this);
}

} // namespace TarnExcel
