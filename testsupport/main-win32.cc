// The main function of the tests on Windows. The tests run on a thread of
// their own, and the process ends only once its other threads have ended:
// GoogleTest watches a thread that takes one of its thread-local values (a
// SCOPED_TRACE, say) with a thread that waits for it to end, and Wine at
// times dies of SIGSEGV when a process ends while such a thread waits,
// after every test has passed.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

namespace {

struct TestRun {
  int argc;
  char** argv;
  int code;
};

DWORD WINAPI RunTests(LPVOID param) {
  TestRun* run = static_cast<TestRun*>(param);
  testing::InitGoogleTest(&run->argc, run->argv);
  run->code = RUN_ALL_TESTS();
  return 0;
}

// Waits for each other thread of this process to end, a few seconds at most
// each: GoogleTest's watchers end soon after the thread they watch.
void AwaitOtherThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId()) continue;
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
}

}  // namespace

int main(int argc, char** argv) {
  TestRun run{argc, argv, 1};
  HANDLE thread = CreateThread(nullptr, 0, RunTests, &run, 0, nullptr);
  if (!thread) {
    RunTests(&run);
    return run.code;
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  AwaitOtherThreads();
  return run.code;
}
