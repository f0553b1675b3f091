// The input-method library of the IME support: loaded when the main window is created, it holds
// the four entry points through which legacy Chinese IMEs' private reading data is read.
#pragma once

#include <array>
#include <string_view>

class IME
{
public:
    static IME& Instance();

    virtual ~IME();

    // Loads the library once and looks the entry points up; true when the library is there.
    bool Load();
    bool IsLoaded() const { return loaded_; }
    // All four private-data entry points exist.
    bool HasPrivateDataAccess() const;

    static constexpr std::array<std::string_view, 4> kEntryPointNames{"ImmLockIMC", "ImmUnlockIMC",
                                                                      "ImmLockIMCC", "ImmUnlockIMCC"};

private:
    IME() = default;

    bool loaded_ = false;
    // This platform's input context keeps no private data for an IME to lock, so no entry point
    // is ever found and the legacy reading stays empty.
    std::array<void*, 4> entryPoints_{};
};
