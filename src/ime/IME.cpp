// The input-method library holder.
#include "ime/IME.h"

#include <algorithm>

IME& IME::Instance()
{
    static IME instance;
    return instance;
}

IME::~IME()
{
    entryPoints_.fill(nullptr);
    loaded_ = false;
}

bool IME::Load()
{
    loaded_ = true; // the input context is part of the platform layer, always present
    return loaded_;
}

bool IME::HasPrivateDataAccess() const
{
    return std::all_of(entryPoints_.begin(), entryPoints_.end(),
                       [](void* entry) { return entry != nullptr; });
}
