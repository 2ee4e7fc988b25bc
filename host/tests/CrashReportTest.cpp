// The text of a crash report and the crash folder's bounds.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "core/CrashFolder.h"
#include "core/CrashReport.h"

namespace mossle {
namespace {

// Address, offset and module address are the same for every frame, so the expected lines can be
// written out: a frame named "main" reads "0x0000000000001000 main + 0x10 (libfoo.so.1)".
StackFrame frame(const char* function, bool resumedAfterSignal = false, const char* module = "/usr/lib/libfoo.so.1") {
    StackFrame f;
    f.pc = 0x1000;
    f.function = function;
    f.offset = 0x10;
    f.module = module;
    f.moduleAddress = 0x200;
    f.resumedAfterSignal = resumedAfterSignal;
    return f;
}

// Reduces a stack to its function names, which is enough to see where it was cut.
std::vector<std::string> names(const std::vector<StackFrame>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(f.function);
    return out;
}

// Frames run from the innermost outwards, so the handler's own calls come first and have to go.
// The mark may sit on either side of the interruption: a marked __restore_rt is dropped with the
// frames before it, a marked crashingFunction is kept as the first frame.
TEST(CrashReport, TheThreadThatTookTheSignalStartsWhereItWasInterrupted) {
    // The last cases are the edges: without a usable mark the stack stays whole, and a cut that
    // would leave nothing keeps the last frame.
    struct Case {
        const char* what;
        std::vector<StackFrame> frames;
        std::vector<std::string> shown;
    } cases[] = {
        {"the handler and the trampoline above a fault",
         {frame("poll"), frame("onFault"), frame("__restore_rt", true), frame("crashingFunction"), frame("main")},
         {"crashingFunction", "main"}},
        {"the interrupted frame itself marked",
         {frame("poll"), frame("onFault"), frame("__restore_rt"), frame("crashingFunction", true), frame("main")},
         {"crashingFunction", "main"}},
        {"no signal frame found: every frame", {frame("a"), frame("b")}, {"a", "b"}},
        {"the first frame is where a thread starts, never a signal's mark", {frame("a", true), frame("b")}, {"a", "b"}},
        {"the trampoline last: kept rather than nothing", {frame("onFault"), frame("__restore_rt", true)}, {"__restore_rt"}},
        {"no frames", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(framesFromInterruption(c.frames)), c.shown) << c.what;
}

// A crash with four kinds of thread: an ordinary one, one with a frame without a name, the one
// that took the signal with handler frames still on top, and one whose stack could not be read.
// Tests change single facts in their own copy.
CrashFacts sampleCrash() {
    CrashFacts facts;
    facts.pid = 100;
    facts.program = "/opt/mossle/lib/mossle/0.1.1/mossle";
    facts.version = "0.1.1";
    facts.time = "2027-01-03 01:40:12 UTC";
    facts.signal = SIGSEGV;
    facts.code = SEGV_MAPERR;
    facts.address = 0x10;
    // Third in the list below, on purpose: the report has to move this thread to the front.
    facts.threadId = 102;
    facts.threads = {
        {100, "mossle", {frame("QCoreApplication::exec()"), frame("main", false, "/opt/mossle/lib/mossle/0.1.1/mossle")}, ""},
        {101, "QXcbEventQueue", {frame("poll"), frame(""), frame("start_thread")}, ""},
        {102, "Chrome_InProcGp", {frame("onFault"), frame("__restore_rt", true), frame("glDrawArrays")}, ""},
        {103, "frozen", {}, "not readable: Operation not permitted"},
    };
    return facts;
}

TEST(CrashReport, SaysWhatEndedWhichVersionAndEveryThreadsFramesTheFaultingOneFirst) {
    const std::string text = formatCrashReport(sampleCrash());
    // rfind with position 0 can only match at the very start, so this checks that the report
    // begins with these lines.
    EXPECT_EQ(text.rfind("Mossle crash report\nversion: 0.1.1\ntime: 2027-01-03 01:40:12 UTC\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nprocess: 100 (/opt/mossle/lib/mossle/0.1.1/mossle)\n"), std::string::npos);
    EXPECT_NE(text.find("\nsignal: SIGSEGV (address not mapped) at address 0x0000000000000010\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nthread that took the signal: 102 \"Chrome_InProcGp\"\nthreads: 4\n"), std::string::npos) << text;
    // The two handler frames are gone and the numbering starts again at #0. The empty line at the
    // end of the searched text proves that no further frame follows. Modules appear by file name,
    // without their folder.
    const auto faulting = text.find("thread 102 \"Chrome_InProcGp\" (took the signal)\n  #0   0x0000000000001000 glDrawArrays + 0x10 (libfoo.so.1)\n\n");
    const auto main = text.find("thread 100 \"mossle\"\n  #0   0x0000000000001000 QCoreApplication::exec() + 0x10 (libfoo.so.1)\n  #1   0x0000000000001000 main + 0x10 (mossle)\n");
    // Both positions must be real before they are compared: npos is the largest value, so a
    // missing second block would pass the comparison.
    ASSERT_NE(faulting, std::string::npos) << text;
    ASSERT_NE(main, std::string::npos) << text;
    EXPECT_LT(faulting, main);
    // A frame no symbol names gives its address inside the file, for a later look with its debug symbols.
    EXPECT_NE(text.find("  #1   0x0000000000001000 ?? (libfoo.so.1 + 0x200)\n"), std::string::npos) << text;
    // A thread without frames still gets its heading, with the reason in place of the stack.
    EXPECT_NE(text.find("thread 103 \"frozen\"\n  (not readable: Operation not permitted)\n"), std::string::npos) << text;
}

// The code decides what follows the signal's name: a fault shows the address, a signal sent by a
// process or thread shows the sender's pid, and a code without a text is shown as its number.
TEST(CrashReport, NamesTheCauseOfTheSignal) {
    struct Case {
        int signal;
        int code;
        int sender;
        const char* line;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, "signal: SIGSEGV (address not mapped) at address 0x0000000000000010"},
        {SIGSEGV, SEGV_ACCERR, 0, "signal: SIGSEGV (no permission for the address) at address 0x0000000000000010"},
        {SIGSEGV, SI_USER, 4321, "signal: SIGSEGV (sent by a process, process 4321)"},
        {SIGABRT, SI_TKILL, 100, "signal: SIGABRT (sent to the thread (raise, abort or tgkill), process 100)"},
        {SIGBUS, BUS_ADRERR, 0, "signal: SIGBUS (address beyond the object (a truncated mapped file?)) at address 0x0000000000000010"},
        {SIGFPE, FPE_INTDIV, 0, "signal: SIGFPE (integer division by zero) at address 0x0000000000000010"},
        {SIGILL, ILL_ILLOPC, 0, "signal: SIGILL (illegal instruction) at address 0x0000000000000010"},
        {SIGTRAP, 1, 0, "signal: SIGTRAP (code 1)"},
    };
    for (const auto& c : cases) {
        // The address stays 0x10 in all cases, so a line without an address shows that it was left
        // out, not that it was absent.
        CrashFacts facts = sampleCrash();
        facts.signal = c.signal;
        facts.code = c.code;
        facts.senderPid = c.sender;
        const std::string text = formatCrashReport(facts);
        // The newlines on both sides make the search cover the whole line; an address added to a
        // sent signal would fail.
        EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos) << c.line << "\n" << text;
    }
}

// The function name has 64 characters, so 200 threads of 64 frames need 200 x 64 x 64 = 819200
// bytes for names alone, 800 KiB against a limit of 64 KiB.
TEST(CrashReport, StaysWithinItsBoundLeavingOutTheThreadsThatDoNotFit) {
    CrashFacts facts = sampleCrash();
    facts.threads.clear();
    for (int t = 0; t < 200; ++t) {
        ThreadStack thread{1000 + t, "worker", {}, ""};
        for (int f = 0; f < 64; ++f) thread.frames.push_back(frame("base::internal::SomeRatherLongFunctionName<WithTemplates>::Run()"));
        facts.threads.push_back(thread);
    }
    facts.threadId = 1150;  // the thread that took the signal is kept, whatever its place
    const std::size_t limit = 64 * 1024;
    const std::string text = formatCrashReport(facts, limit);
    // The limit holds for the finished text, the closing note about left out threads included.
    EXPECT_LE(text.size(), limit);
    EXPECT_NE(text.find("thread 1150 \"worker\" (took the signal)"), std::string::npos);
    EXPECT_NE(text.find("more threads left out: the report is limited to 64 KiB)\n"), std::string::npos);
    // A report that fits must not carry the note.
    EXPECT_EQ(formatCrashReport(sampleCrash(), limit).find("left out"), std::string::npos);
}

// With no threads at all the count is still given as 0, and the reason comes on a line of its own.
TEST(CrashReport, WithoutStacksItSaysWhy) {
    CrashFacts facts = sampleCrash();
    facts.threads.clear();
    facts.stacksProblem = "the process could not be attached to: Operation not permitted";
    const std::string text = formatCrashReport(facts);
    EXPECT_NE(text.find("\nthreads: 0\nstacks: not read (the process could not be attached to: Operation not permitted)\n"), std::string::npos) << text;
}

// The name holds the time in UTC with fixed widths, so sorting by name sorts by time: 1798940412
// is 2027-01-03 01:40:12. The pid behind it keeps reports of the same second apart.
TEST(CrashFolder, NamesSortByTimeAndOnlyReportsAreRecognised) {
    EXPECT_EQ(crashReportName(1798940412, 4321), "crash-20270103-014012-4321.txt");
    // The refused names miss the pattern narrowly: an added suffix, no pid, a separator one place
    // too early, an x for the dash, a folder in front.
    struct Case {
        const char* name;
        bool report;
    } cases[] = {
        {"crash-20270103-014012-4321.txt", true}, {"crash-20270103-014012-4321.txt.partial", false},
        {"crash-20270103-014012-.txt", false},    {"crash-2027013-0140121-4321.txt", false},
        {"notes.txt", false},                      {"crash-20270103x014012-4321.txt", false},
        {"../crash-20270103-014012-1.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isCrashReportName(c.name), c.report) << c.name;
}

// The age comes from the name, as a stored report has no other time, and the result lists the
// oldest first.
TEST(CrashFolder, RemovesTheOldestUntilTheNewReportFitsInCountAndSize) {
    // Deliberately out of order, the third before the second, so a result that merely follows the
    // input would be wrong.
    const std::vector<StoredReport> five = {
        {"crash-20270101-000000-1.txt", 100}, {"crash-20270103-000000-3.txt", 100}, {"crash-20270102-000000-2.txt", 100},
        {"crash-20270104-000000-4.txt", 100}, {"crash-20270105-000000-5.txt", 100},
    };
    // The new report counts towards both bounds. With 250 bytes coming and 500 allowed, the five
    // old ones hold 500: after two are removed 300 + 250 = 550 is still too much, after three 200
    // + 250 = 450 fits.
    struct Case {
        const char* what;
        std::vector<StoredReport> stored;
        std::uintmax_t incoming;
        int keep;
        std::uintmax_t maxBytes;
        std::vector<std::string> removed;
    } cases[] = {
        {"room left", {five.begin(), five.begin() + 2}, 100, 5, 10000, {}},
        {"the sixth replaces the oldest", five, 100, 5, 10000, {"crash-20270101-000000-1.txt"}},
        {"size: old ones go until the new one fits", five, 250, 5, 500,
         {"crash-20270101-000000-1.txt", "crash-20270102-000000-2.txt", "crash-20270103-000000-3.txt"}},
        {"a new report larger than the bound: everything old goes", five, 900, 5, 500,
         {"crash-20270101-000000-1.txt", "crash-20270102-000000-2.txt", "crash-20270103-000000-3.txt",
          "crash-20270104-000000-4.txt", "crash-20270105-000000-5.txt"}},
        {"other files are never removed nor counted", {{"notes.txt", 100000}, five[0]}, 100, 2, 500, {}},
    };
    // In the last case notes.txt alone exceeds the byte bound, yet nothing is removed: the one old
    // report and the new one make 2 files and 200 bytes.
    for (const auto& c : cases) EXPECT_EQ(reportsToRemove(c.stored, c.incoming, c.keep, c.maxBytes), c.removed) << c.what;
}

}  // namespace
}  // namespace mossle
