// Sends a console's event to a running program as Windows itself delivers
// one: a thread started in that program at the system's own dispatcher of
// console events, which calls the handlers the program registered, in
// turn, on that thread. The Windows check runs it under wine, whose
// console has no window to close and no session to end.
//
// karbunga_console_event PROGRAM.exe close|logoff|shutdown|break
// Status 0 once the thread is started; 1 when the program is not running
// or the event could not be sent; 2 for a mistake in the arguments.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// The system's codes for the events.
struct Named {
    const char* name;
    DWORD event;
};
constexpr Named kEvents[] = {{"break", 1}, {"close", 2}, {"logoff", 5}, {"shutdown", 6}};

DWORD processNamed(const wchar_t* name) {
    const HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (all == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(all, &entry); more && found == 0; more = Process32NextW(all, &entry)) {
        if (_wcsicmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
    }
    CloseHandle(all);
    return found;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    const Named* named = nullptr;
    for (const Named& candidate : kEvents) {
        if (std::strcmp(argv[2], candidate.name) == 0) named = &candidate;
    }
    if (named == nullptr) return 2;
    wchar_t program[MAX_PATH];
    if (MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, program, MAX_PATH) == 0) return 2;

    const DWORD id = processNamed(program);
    // The dispatcher is at the same place in every process of a session,
    // as the system's own libraries are.
    const auto dispatcher = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
    const HANDLE process =
        id == 0 ? nullptr
                : OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                  PROCESS_VM_WRITE | PROCESS_VM_READ,
                              FALSE, id);
    if (process == nullptr || dispatcher == nullptr) {
        std::fprintf(stderr, "karbunga_console_event: %s is not running\n", argv[1]);
        return 1;
    }
    const HANDLE thread = CreateRemoteThread(process, nullptr, 0, dispatcher,
                                             reinterpret_cast<void*>(static_cast<ULONG_PTR>(named->event)), 0, nullptr);
    if (thread == nullptr) {
        std::fprintf(stderr, "karbunga_console_event: no thread in %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    CloseHandle(thread);
    CloseHandle(process);
    return 0;
}
