// CreateProcessW with one inherited pipe for both output streams, read until the child closes it
// or the time is up. A child ended by an exception reads as one killed by the signal its code
// stands for (see ExceptionSignals.h), with the code kept as its exit code.
#include "platform/crash/ChildProcess.h"

#include "platform/system/System.h"
#include "platform/win32/ExceptionSignals.h"

#include <algorithm>
#include <chrono>
#include <windows.h>

namespace Platform
{
namespace
{

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
    {
        return {};
    }
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// The program and its folder as Windows writes paths, with backslashes: the child's command line
// names the program as it was started.
std::wstring NativePath(const std::string& ansiPath)
{
    std::wstring path = Wide(ToOsPath(ansiPath));
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// The quoting the runtime's argument parser undoes: backslashes double only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
    {
        line += argument;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The caller's environment with the added entries, as the block CreateProcessW takes.
std::wstring EnvironmentBlock(const std::vector<std::string>& added)
{
    std::wstring block;
    if (wchar_t* strings = ::GetEnvironmentStringsW())
    {
        for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1)
        {
            block.append(entry).push_back(L'\0');
        }
        ::FreeEnvironmentStringsW(strings);
    }
    for (const std::string& entry : added)
    {
        block.append(Wide(entry)).push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

void ReadUntilEnd(HANDLE output, HANDLE process, std::chrono::steady_clock::time_point deadline,
                  ChildResult& result)
{
    char buffer[4096];
    for (;;)
    {
        DWORD available = 0;
        if (!::PeekNamedPipe(output, nullptr, 0, nullptr, &available, nullptr))
        {
            return; // closed: the child and everything it started have ended
        }
        if (available > 0)
        {
            DWORD got = 0;
            if (!::ReadFile(output, buffer, sizeof buffer, &got, nullptr))
            {
                return;
            }
            result.output.append(buffer, got);
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            result.timedOut = true;
            return;
        }
        if (::WaitForSingleObject(process, 10) == WAIT_OBJECT_0)
        {
            DWORD left = 0;
            if (!::PeekNamedPipe(output, nullptr, 0, nullptr, &left, nullptr) || left == 0)
            {
                return;
            }
        }
    }
}

void WaitForEnd(HANDLE process, ChildResult& result)
{
    if (result.timedOut)
    {
        ::TerminateProcess(process, 1);
    }
    ::WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process, &code);
    result.exitCode = static_cast<int>(code);
    result.signal = result.timedOut ? 0 : SignalOfCode(code);
    result.exited = !result.timedOut && result.signal == 0;
}

} // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options)
{
    const std::wstring application = NativePath(program);
    std::wstring line;
    AppendQuoted(line, application);
    for (const std::string& argument : arguments)
    {
        line += L' ';
        AppendQuoted(line, Wide(argument));
    }
    std::wstring environment = EnvironmentBlock(options.environment);
    const std::wstring directory =
        options.workingDirectory.empty() ? L"" : NativePath(options.workingDirectory);

    ChildResult result;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0))
    {
        return result;
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION child{};
    const bool started = ::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT, environment.data(),
                                          directory.empty() ? nullptr : directory.c_str(), &startup, &child);
    ::CloseHandle(writeEnd);
    if (!started)
    {
        ::CloseHandle(readEnd);
        return result;
    }
    result.started = true;
    ReadUntilEnd(readEnd, child.hProcess,
                 std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs), result);
    ::CloseHandle(readEnd);
    WaitForEnd(child.hProcess, result);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return result;
}

} // namespace Platform
