// The connection log on the Win32 file system: the bytes it leaves, the
// sharing and error codes of the data-file layer, and a log that cannot be
// opened ending a real process through its warning and halt boxes.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/datafile.h"
#include "platform/win32/win32_platform.h"
#include "shared/vxf_log.h"

namespace {

// Builds a folder in the system temp path named by the tag and this process's id, so two test
// processes never share one; if the folder already exists, CreateDirectoryA fails without effect
// and the folder is reused.
std::string tempFolder(const char* tag) {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string d = std::string(dir) + tag + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
}

// Binary mode keeps each "\r\n" as the two bytes written; a missing file reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two calls: the first, with no buffer, returns the length n the text needs, and the second fills
// a string of exactly n characters. Empty input returns early, since a zero length makes the call
// fail.
std::wstring widen1250(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(1250, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(std::size_t(n), L'\0');
    MultiByteToWideChar(1250, 0, s.data(), int(s.size()), &w[0], n);
    return w;
}

// Owns one handle and closes it once on leaving scope; both null and INVALID_HANDLE_VALUE count as
// no handle, as some calls report failure with one and CreateFile with the other.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h) : h_(h) {}
    ~ScopedHandle() {
        if (h_ != INVALID_HANDLE_VALUE && h_) CloseHandle(h_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_; }

private:
    HANDLE h_;
};

TEST(Win32Log, BytesOnDisk) {
    vx::installWin32Platform();
    std::string dir = tempFolder("vxlog");
    std::string path = dir + "\\vxlog.log";
    DeleteFileA(path.c_str());
    // The "NEW" call below starts the file afresh, so neither this nor "stari red" may appear in
    // the bytes checked at the end.
    vx::VXF_LOG("OTVORI", path);
    vx::VXF_LOG("stari red");
    vx::VXF_LOG("NEW", path + "   ");  // starts the file afresh
    vx::VXF_LOG(" 9.12.2026  9:05:03 Start Morventa");
    vx::VXF_LOG("Server :12345   ");
    vx::VXF_LOG("");
    vx::VXF_LOG("Klijent : Željko Šimić, Čakovec, Đakovo");
    // Only 255 of the 300 bytes are expected on disk, so an entry is cut to 255 bytes.
    vx::VXF_LOG(std::string(300, 'z'));
    vx::VXF_LOG("ZATVORI");
    // A second close of a log that is already closed is expected to pass without effect.
    vx::VXF_LOG("ZATVORI");
    vx::VXF_LOG("poslije zatvaranja");  // opens it again
    vx::VXF_LOG("ZATVORI");
    // Each entry ends in "\r\n", the trailing blanks of the server line are gone, the empty entry
    // leaves a bare "\r\n", and each accented letter is a single byte.
    EXPECT_EQ(readAll(path), " 9.12.2026  9:05:03 Start Morventa\r\n"
                             "Server :12345\r\n"
                             "\r\n"
                             "Klijent : \x8E" "eljko \x8A" "imi\xE6, \xC8" "akovec, \xD0" "akovo\r\n" +
                                 std::string(255, 'z') + "\r\nposlije zatvaranja\r\n");

    // A blank name: vxlog.log in the current folder.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    // With the temp folder as the current directory, the bare name vxlog.log is the same file as
    // path, so path can be read back.
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    DeleteFileA(path.c_str());
    vx::VXF_LOG("OTVORI", "");
    vx::VXF_LOG("tu");
    vx::VXF_LOG("ZATVORI");
    // Restored before the folder is removed: Windows refuses to remove a folder that is a
    // process's current directory.
    SetCurrentDirectoryA(previous);
    // The global keeps the bare default name, not a full path.
    EXPECT_EQ(vx::GLO_LOGFILE.clip(), "vxlog.log");
    EXPECT_EQ(readAll(path), "tu\r\n");
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST(Win32Log, OpenLogSharesWithOthers) {
    vx::installWin32Platform();
    std::string dir = tempFolder("vxshare");
    std::string path = dir + "\\vxlog.log";
    vx::VXF_LOG("NEW", path);
    // Read and write, deny none: a viewer can read it and another writer can add.
    ScopedHandle reader(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    // The log is already open here, so this open can succeed only if the log's own share mode
    // admits a second reader and writer.
    EXPECT_TRUE(reader.valid()) << GetLastError();
    vx::VXF_LOG("ZATVORI");
    DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST(Win32Log, LayerCodesFromTheSystem) {
    vx::installWin32Platform();
    std::string dir = tempFolder("vxcodes");
    std::string held = dir + "\\held.log";
    // Share mode 0 keeps every other opener out while holder lives, which the layer must report as
    // FILE_LOCKED.
    ScopedHandle holder(CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    std::string badName = dir + "\\los<>|naziv.log";
    // What the system itself says about the bad name, to compare with.
    SetLastError(0);
    ScopedHandle probe(CreateFileA(badName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD badNameError = GetLastError();
    ASSERT_FALSE(probe.valid());
    ASSERT_NE(badNameError, DWORD(ERROR_FILE_NOT_FOUND));

    // The expected systemCode stays empty for every case the layer maps to its own code; only the
    // unmapped error carries the system's number.
    struct Case {
        std::string name;
        uint8_t mode;
        int32_t code;
        std::string systemCode;
    } cases[] = {
        {dir + "\\missing.log", 0x42, vx::FILE_NOT_FOUND, ""},
        {dir + "\\nema\\vxlog.log", 0x42, vx::FILE_NOT_FOUND, ""},
        {held, 0x42, vx::FILE_LOCKED, ""},
        {held, 0x00, vx::FILE_LOCKED, ""},
        {badName, 0x42, vx::FILE_SYSTEM_ERROR, vx::num(badNameError)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Text<222> name(c.name);
        vx::DataFile f(name);
        f.open(c.mode);
        // Each case asks only for a failed open plus the layer's recorded error.
        EXPECT_FALSE(f.isOpen());
        const vx::FileError& e = vx::lastFileError();
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.systemCode, c.systemCode);
        // Only the unmapped error is compared with the system's message text for the same code.
        if (c.code == vx::FILE_SYSTEM_ERROR) {
            EXPECT_EQ(e.systemText, vx::systemErrorText(badNameError));
        }
    }
    // Deny write by one opener keeps out a second writer but lets a reader in.
    std::string shared = dir + "\\shared.log";
    {
        vx::Text<222> name(shared);
        vx::DataFile f(name);
        f.create();
        f.open(0x22);  // read-write, deny write
        ASSERT_TRUE(f.isOpen());
        ScopedHandle writer(CreateFileA(shared.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(writer.valid());
        ScopedHandle reader(CreateFileA(shared.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(reader.valid());
    }
    DeleteFileA(shared.c_str());
    DeleteFileA(held.c_str());
    RemoveDirectoryA(dir.c_str());
}

// --- a real process that cannot open its log ---

struct Box {
    std::wstring caption, text;
};

// Carries the process id into the enumeration and the match out; found stays null when no window
// matches.
struct DialogSearch {
    DWORD pid;
    HWND found;
};

// An enumeration callback must be WINAPI (stdcall on i686), so no lambda.
BOOL CALLBACK matchDialog(HWND h, LPARAM l) {
    auto* s = reinterpret_cast<DialogSearch*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    // "#32770" is the class of the dialog windows that message boxes use; returning FALSE stops
    // the enumeration at the first match.
    if (owner == s->pid && IsWindowVisible(h) && std::wstring(cls) == L"#32770") {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND findDialog(DWORD pid) {
    DialogSearch s{pid, nullptr};
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Polls done() until it holds (true) or `ms` have passed. The probe shows a
// box or ends within 0.4 s of its start or of the OK before it natively,
// loaded or not, and within 1.4 s under the emulator on a loaded machine:
// 20 s is the margin.
bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    // A done() that holds at once returns true without sleeping; false comes only after the whole
    // span passes without it.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        Sleep(30);
    }
    return false;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

std::wstring textOf(HWND h) {
    // Text longer than the buffer is cut at its end.
    wchar_t buf[2048] = {};
    SendMessageW(h, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Starts the probe on the file, reads each box and presses its OK, and
// returns the boxes in order with the process's exit code.
std::vector<Box> runProbe(const std::string& file, DWORD& exitCode) {
    const char* bin = std::getenv("VX_BIN");
    // VX_BIN names the folder of the probe, else the current folder; both paths are quoted, since
    // either may hold spaces.
    std::string cmd = "\"" + std::string(bin ? bin : ".") + "\\checkopen_probe.exe\" \"" + file + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<Box> boxes;
    exitCode = 99;
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "probe did not start: " << GetLastError();
        return boxes;
    }
    ScopedHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    // Reads at most four boxes; the test expects two, then the end.
    for (int i = 0; i < 4; ++i) {
        HWND dlg = nullptr;
        bool gone = false;
        auto from = std::chrono::steady_clock::now();
        bool seen = waitFor([&] {
            // The process ending also stops the wait, with gone set so the loop stops.
            if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) return gone = true;
            dlg = findDialog(pi.dwProcessId);
            // 0xFFFF is the ID of a message box's text control: waiting until it has text means
            // the box is built before it is read.
            return dlg && !textOf(GetDlgItem(dlg, 0xFFFF)).empty();
        });
        std::printf("probe: %s after %.2f s\n", gone ? "ended" : seen ? "box" : "nothing", secondsSince(from));
        if (!seen) ADD_FAILURE() << "neither a box nor the end within 20 s";
        if (gone || !dlg) break;
        boxes.push_back({textOf(dlg), textOf(GetDlgItem(dlg, 0xFFFF))});
        // Posted, not sent, so this thread never waits on the other process's box.
        PostMessageW(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
        // The next search starts only once this box is destroyed or hidden, so one box is never
        // read twice.
        if (!waitFor([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); })) {
            ADD_FAILURE() << "the box stayed after its OK";
            break;
        }
    }
    if (WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 3);
        ADD_FAILURE() << "probe did not end";
    }
    // exitCode stays 99 if the probe never started, and is 3 if it had to be killed.
    GetExitCodeProcess(process.get(), &exitCode);
    return boxes;
}

TEST(Win32Log, UnusableLogEndsTheProcessAfterItsWarning) {
    vx::installWin32Platform();
    std::string dir = tempFolder("vxprobe");
    std::string locked = dir + "\\locked.log";
    // Held with no sharing for every case below, so the probe's open of it fails as locked.
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::string bad = dir + "\\los<>naziv.log";
    SetLastError(0);
    { ScopedHandle h(CreateFileA(bad.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)); }
    DWORD badError = GetLastError();
    std::string missing = dir + "\\nema\\vxlog.log";

    struct Case {
        std::string file, caption, text, halt;
    } cases[] = {
        {missing, "Greška kod kreiranja ",
         "Greška: (File Not Found (2)) kod kreiranja " + missing + ".  Pritisnite  OK za izlazak. ",
         "Greška kod kreiranja!"},
        {locked, "Nemate dozvolljen pristup datoteci",
         "Datoteku: (" + locked + ") ne mogu otvoriti   Greska: File Is Already Locked (32).", "Disk Error"},
        {bad, "Nemate dozvolljen pristup datoteci",
         "Datoteku: (" + bad + ") ne mogu otvoriti   Greska: " + vx::systemErrorText(badError) + " (" +
             vx::num(badError) + ").",
         "Disk Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DWORD exitCode = 0;
        std::vector<Box> boxes = runProbe(c.file, exitCode);
        // Exactly two boxes: the warning, then the halt.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].caption, widen1250(c.caption));
        EXPECT_EQ(boxes[0].text, widen1250(c.text));
        EXPECT_EQ(boxes[1].caption, L"Halt");
        EXPECT_EQ(boxes[1].text, widen1250(c.halt));
        EXPECT_EQ(exitCode, 1u);  // the failure is visible to whoever started it
    }
    // And a usable one opens without a word.
    DWORD exitCode = 99;
    // A usable log: the probe shows no box and exits with 0.
    std::vector<Box> boxes = runProbe(dir + "\\dobar.log", exitCode);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(exitCode, 0u);
    DeleteFileA((dir + "\\dobar.log").c_str());
    // Closed only after every case, so the locked file stayed locked throughout.
    CloseHandle(holder);
    DeleteFileA(locked.c_str());
    RemoveDirectoryA(dir.c_str());
}

}  // namespace
