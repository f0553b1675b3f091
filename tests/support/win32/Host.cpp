// The test host helpers on Windows: the C runtime's environment, which getenv reads, and
// programs started with CreateProcessW, their outputs read by one thread each.
#include "support/Host.h"

#include <cctype>
#include <cstdlib>
#include <thread>
#include <windows.h>

#include <aclapi.h>

namespace TestHost
{
namespace
{

// Starts a program, collects its exit code and both output streams, and answers what the tests ask
// about the Windows host. RunProgram makes one pipe for each stream, builds the environment block
// and the quoted command line, starts the child, and lets two threads gather the text while it
// waits for the end or the timeout. Text arrives as UTF-8 and is widened for the W functions.
// Memory limits, file size limits and FIFOs are reported as unsupported here, so tests can ask
// first and skip.
std::wstring Wide(const std::string& utf8)
{
    // The first call only measures. The explicit size keeps a terminator out of the count, and
    // empty text gives length 0 and an empty result.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    // Backslashes are held back until the next character is known, because they act as escapes
    // only in front of a quote.
    size_t backslashes = 0;
    for (wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 1 * 2 + 1 = 3 and then the quote, which reads back
        // as one backslash and a literal quote. Before another character the count stays as it is.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // Trailing backslashes end up in front of the closing quote, so they are doubled. Left single,
    // an argument ending in a backslash would escape that quote and run into the next argument.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The program has to come first: RunProgram passes no application name, so CreateProcessW takes it
// from this quoted token, and the quotes keep a path with spaces whole.
std::wstring CommandLine(const ProgramRun& run)
{
    std::wstring line;
    AppendQuoted(line, run.program.wstring());
    for (const std::string& argument : SplitArguments(run.arguments))
    {
        line += L' ';
        AppendQuoted(line, Wide(argument));
    }
    return line;
}

// The size test guards the index. Requiring '=' right after the name keeps PATH from matching
// PATHEXT=..., and case is ignored, so Path=... does match PATH.
bool NamesVariable(const std::wstring& entry, const std::wstring& name)
{
    return entry.size() > name.size() && entry[name.size()] == L'=' &&
           CompareStringOrdinal(entry.c_str(), int(name.size()), name.c_str(), int(name.size()), TRUE) ==
               CSTR_EQUAL;
}

// The caller's environment with the run's variables set, as CreateProcessW takes it.
std::wstring Environment(const ProgramRun& run)
{
    std::vector<std::wstring> names;
    std::wstring block;
    for (const auto& [name, value] : run.environment)
    {
        names.push_back(Wide(name));
        block += names.back() + L'=' + Wide(value) + L'\0';
    }
    wchar_t* inherited = GetEnvironmentStringsW();
    // The block is a row of null-terminated strings closed by an empty one, so each step skips the
    // text and its null.
    for (const wchar_t* entry = inherited; *entry; entry += wcslen(entry) + 1)
    {
        const std::wstring text(entry);
        bool replaced = false;
        for (const std::wstring& name : names)
            replaced = replaced || NamesVariable(text, name);
        // An inherited entry that the run sets itself is dropped, so that no variable appears
        // twice with different values.
        if (!replaced)
            block += text + L'\0';
    }
    FreeEnvironmentStringsW(inherited);
    return block + L'\0';
}

// The thread keeps a reference to the text and uses the handle, so both must outlive the join, and
// the text may be read only after it. The loop ends when ReadFile fails, as it does once the last
// write end is closed.
std::thread ReadAll(HANDLE pipe, std::string& text)
{
    return std::thread(
        [pipe, &text]
        {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0)
                text.append(buffer, got);
        });
}

bool OutputPipe(HANDLE& read, HANDLE& write)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0))
        return false;
    // Both ends were created inheritable. The read end is taken back, so the child receives only
    // the write end.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

} // namespace

void SetEnvironment(const char* name, const char* value)
{
    _putenv_s(name, value ? value : ""); // an empty value removes the variable
}

bool IsWindows()
{
    return true;
}

bool IsAbsoluteLayerPath(std::string_view path)
{
    // "C:\x" passes, while "C:x" and "C:/x" do not. The cast is needed because isalpha is
    // undefined for negative values.
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
                       path[1] == ':' && path[2] == '\\';
    return drive || (path.size() > 2 && path.substr(0, 2) == "\\\\" && path[2] != '\\');
}

const char* StateHomeVariable()
{
    return "LOCALAPPDATA";
}

const char* ConfigHomeVariable()
{
    return "APPDATA";
}

bool MemoryLimitsSupported()
{
    return false;
}

std::filesystem::path ProgramPath(const std::filesystem::path& folder, const std::string& name)
{
    return folder / (name + ".exe");
}

ProgramResult RunProgram(const ProgramRun& run)
{
    ProgramResult result;
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!OutputPipe(outRead, outWrite))
        return result;
    // From here the first pipe is already open, so a failure must close both its ends.
    if (!OutputPipe(errRead, errWrite))
    {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return result;
    }
    std::wstring environment = Environment(run);
    std::wstring line = CommandLine(run);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring folder = run.folder.empty() ? std::wstring() : run.folder.wstring();
    // The command line is passed through data() because CreateProcessW may write into it. Handle
    // inheritance must be on for the pipes to reach the child, and the Unicode flag tells that the
    // block holds wide characters.
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                                        folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    // The parent's write ends must be closed, even after a failed start; otherwise the readers
    // would never see the end and the joins below would hang.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    // Reading starts before the wait, since a child that fills a pipe blocks until someone empties
    // it.
    std::thread outReader = ReadAll(outRead, result.out);
    std::thread errReader = ReadAll(errRead, result.err);
    if (started)
    {
        DWORD code = 0;
        if (WaitForSingleObject(process.hProcess, run.timeoutSeconds * 1000) == WAIT_TIMEOUT)
        {
            // The status 124 becomes the exit code that the caller sees. Termination is
            // asynchronous, so the second wait ensures that the code read below is final.
            TerminateProcess(process.hProcess, 124);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, &code);
        // An exception code (0xC0000005, ...) is an ending by a fault, as a signal is on POSIX.
        result.exitCode = code >= 0xC0000000u ? -1 : int(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    outReader.join();
    errReader.join();
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

const char* EndlessDevice()
{
    return "NUL";
}

bool MakeFifo(const std::filesystem::path&)
{
    return false;
}

// A denying entry binds administrators too; taking it out leaves the inherited entries, which
// give the owner its rights.
bool SetFolderWritable(const std::filesystem::path& folder, bool writable)
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
        return false;
    std::wstring path = folder.wstring();
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL updated = nullptr;
    bool changed = false;
    // The list returned in current points into descriptor, so descriptor must stay allocated until
    // the updated list has been built.
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &current, nullptr, &descriptor) == ERROR_SUCCESS)
    {
        EXPLICIT_ACCESS_W entry{};
        entry.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
        entry.grfAccessMode = writable ? REVOKE_ACCESS : DENY_ACCESS;
        entry.grfInheritance = NO_INHERITANCE;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        // With TRUSTEE_IS_SID this field carries the SID pointer, not a name.
        entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
        changed = SetEntriesInAclW(1, &entry, current, &updated) == ERROR_SUCCESS &&
                  SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, updated, nullptr) == ERROR_SUCCESS;
    }
    LocalFree(updated);
    LocalFree(descriptor);
    FreeSid(everyone);
    return changed;
}

FileSizeLimit::FileSizeLimit(unsigned long long) {}

FileSizeLimit::~FileSizeLimit() = default;

// Callers have to ask this before relying on a limit, since the constructor ignores its number.
bool FileSizeLimit::Supported()
{
    return false;
}

} // namespace TestHost
