// Frame capture through the x64 unwind tables, module lookup through the loader, symbols through
// libbacktrace, which reads the executable's DWARF (DbgHelp reads none of GCC's).
#include "platform/crash/Backtrace.h"

#include "platform/crash/SymbolText.h"
#include "platform/win32/StackWalk.h"

#include <backtrace.h>

#include <atomic>
#include <windows.h>

namespace Platform
{
namespace
{

constexpr size_t kMaxModules = 64;
constexpr size_t kModulePathRoom = 4 * MAX_PATH; // UTF-8 of a MAX_PATH wide path

struct Module
{
    uintptr_t base = 0;
    char path[kModulePathRoom] = {};
};

// Filled once per module and never changed after: a reader needs no lock.
Module g_modules[kMaxModules];
std::atomic<size_t> g_moduleCount{0};
std::atomic<bool> g_addingModule{false};

const Module* KnownModule(uintptr_t base)
{
    const size_t count = g_moduleCount.load();
    for (size_t i = 0; i < count; ++i)
    {
        if (g_modules[i].base == base)
        {
            return &g_modules[i];
        }
    }
    return nullptr;
}

const Module* AddModule(HMODULE handle)
{
    const auto base = reinterpret_cast<uintptr_t>(handle);
    if (g_addingModule.exchange(true))
    {
        return nullptr; // another thread is adding one: this frame goes without a path
    }
    const Module* known = KnownModule(base);
    const size_t count = g_moduleCount.load();
    if (!known && count < kMaxModules)
    {
        Module& module = g_modules[count];
        wchar_t wide[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(handle, wide, MAX_PATH);
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), module.path,
                                                static_cast<int>(sizeof module.path - 1), nullptr, nullptr);
        module.path[bytes > 0 ? bytes : 0] = '\0';
        module.base = base;
        g_moduleCount.store(count + 1);
        known = &module;
    }
    g_addingModule.store(false);
    return known;
}

// What the executable's file says: whether it has a symbol table, and where it was linked to load
// (libbacktrace takes the DWARF's addresses as linked, before the loader moved the image).
struct ExecutableFacts
{
    bool read = false;
    bool hasSymbols = false;
    uintptr_t linkedBase = 0;
};

ExecutableFacts ReadExecutableFacts()
{
    ExecutableFacts facts;
    wchar_t path[MAX_PATH];
    if (::GetModuleFileNameW(nullptr, path, MAX_PATH) == 0)
    {
        return facts;
    }
    const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return facts;
    }
    unsigned char header[4096];
    DWORD got = 0;
    const bool read =
        ::ReadFile(file, header, sizeof header, &got, nullptr) && got >= sizeof(IMAGE_DOS_HEADER);
    ::CloseHandle(file);
    if (!read)
    {
        return facts;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(header);
    if (dos->e_lfanew <= 0 || dos->e_lfanew + sizeof(IMAGE_NT_HEADERS64) > got)
    {
        return facts;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(header + dos->e_lfanew);
    facts.read = true;
    facts.hasSymbols = nt->FileHeader.PointerToSymbolTable != 0 && nt->FileHeader.NumberOfSymbols > 0;
    facts.linkedBase = static_cast<uintptr_t>(nt->OptionalHeader.ImageBase);
    return facts;
}

const ExecutableFacts& Executable()
{
    static const ExecutableFacts facts = ReadExecutableFacts();
    return facts;
}

// ---------------------------------------------------------------------------------------------
// Symbols
// ---------------------------------------------------------------------------------------------

void IgnoreError(void*, const char*, int) {}

backtrace_state* SymbolState()
{
    // libbacktrace keeps the path and opens the file at the first lookup.
    static char path[MAX_PATH];
    static backtrace_state* const state = []() -> backtrace_state*
    {
        const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
        {
            return nullptr;
        }
        return backtrace_create_state(path, 1, &IgnoreError, nullptr);
    }();
    return state;
}

struct FoundSymbol
{
    std::string function;
    std::string file;
    int line = 0;
};

int TakeLine(void* data, uintptr_t, const char* file, int line, const char* function)
{
    // Inlined functions come first and the function that holds them last: that one is named, as on
    // POSIX. The debug information names a member without its class when its class has no linkage
    // name; the symbol table's name, when there is one, takes its place.
    auto& found = *static_cast<FoundSymbol*>(data);
    if (function)
    {
        found.function = Demangle(function);
        found.file = file ? file : "";
        found.line = line;
    }
    return 0;
}

void TakeSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t)
{
    auto& found = *static_cast<FoundSymbol*>(data);
    if (symbol)
    {
        found.function = Demangle(symbol);
    }
}

// A system library has no debug information here: its frame is named by the nearest export at or
// below the address, as the dynamic loader names a frame of a shared library on POSIX.
std::string ExportBefore(HMODULE module, uintptr_t address)
{
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
    {
        return {};
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT)
    {
        return {};
    }
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0 || directory.Size == 0)
    {
        return {};
    }
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const uintptr_t offset = address - reinterpret_cast<uintptr_t>(module);
    DWORD nearest = 0;
    const char* name = nullptr;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    {
        if (ordinals[i] >= exports->NumberOfFunctions)
        {
            continue;
        }
        const DWORD start = functions[ordinals[i]];
        const bool forwarded =
            start >= directory.VirtualAddress && start < directory.VirtualAddress + directory.Size;
        if (!forwarded && start <= offset && start > nearest)
        {
            nearest = start;
            name = reinterpret_cast<const char*>(base + names[i]);
        }
    }
    return name ? Demangle(name) : std::string();
}

} // namespace

size_t CaptureFrames(size_t skip, uintptr_t* frames, size_t capacity)
{
    void* raw[MAX_FRAMES];
    const ULONG wanted = static_cast<ULONG>(capacity < MAX_FRAMES ? capacity : MAX_FRAMES);
    const USHORT count = ::RtlCaptureStackBackTrace(static_cast<ULONG>(skip + 1), wanted, raw, nullptr);
    for (USHORT i = 0; i < count; ++i)
    {
        frames[i] = reinterpret_cast<uintptr_t>(raw[i]);
    }
    return count;
}

void CaptureStack(size_t skip, ThreadContext& context)
{
    CONTEXT here;
    ::RtlCaptureContext(&here);
    // The captured program counter is in this function: skipped with the caller's `skip`.
    WalkStack(here, skip + 1, context);
}

ModuleOffset FindModule(uintptr_t address)
{
    HMODULE handle = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(address), &handle))
    {
        return {};
    }
    const auto base = reinterpret_cast<uintptr_t>(handle);
    const Module* module = KnownModule(base);
    if (!module)
    {
        module = AddModule(handle);
    }
    return {module ? module->path : nullptr, address - base};
}

bool ExecutableHasSymbols()
{
    return Executable().hasSymbols;
}

std::string SymbolizeFrame(uintptr_t address, bool exact)
{
    backtrace_state* state = SymbolState();
    const auto exeBase = reinterpret_cast<uintptr_t>(::GetModuleHandleW(nullptr));
    HMODULE module = nullptr;
    const bool inExecutable = ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                   reinterpret_cast<LPCWSTR>(address), &module) &&
                              reinterpret_cast<uintptr_t>(module) == exeBase;
    if (address == 0 || !module)
    {
        return {};
    }
    const uintptr_t inside = exact ? address : address - 1;
    if (!inExecutable)
    {
        return ExportBefore(module, inside);
    }
    if (!state || !Executable().read)
    {
        return {};
    }
    const uintptr_t lookup = inside - exeBase + Executable().linkedBase;
    FoundSymbol found;
    backtrace_pcinfo(state, lookup, &TakeLine, &IgnoreError, &found);
    backtrace_syminfo(state, lookup, &TakeSymbol, &IgnoreError, &found);
    return SymbolText(found.function, found.file, found.line);
}

} // namespace Platform
