// The console main window's handlers: granting access, connecting to a
// partner, the status page, the log viewer and the windows behind 11 to 15.
#include <string>
#include <vector>

#include "console_fixture.h"
#include "shared/vxwebupute.h"

namespace {

using Strings = std::vector<std::string>;
// Title the kit matches window handlers against; every test's steps run in the window bearing it.
const char* const kMain = "VO Zidavar";
// The command as it is handed to the process starter, with five spaces before -run. The message
// box shows the same command with two (kServerShown), so the two are checked separately.
const char* const kServerStarted =
    "C:\\winvnc.exe  -autoreconnect  -ID:501  -connect 10.0.0.5:5500     -run";
const char* const kServerShown = "C:\\winvnc.exe  -autoreconnect  -ID:501  -connect 10.0.0.5:5500  -run";
// First log line, written at start-up; every log() expectation begins with it.
const char* const kStart = "10.12.2026 10:00:00 Start programa\r\n";

class MainWindow : public ConsoleTest {
protected:
    // Runs the console with the given user steps in its main window, then
    // closes it and answers the close-down question DA.
    void run(std::function<void(ui::HeadlessWindow&)> steps) {
        // Handlers for one title run in the order they were registered, one per visit: the steps
        // run first, and a later visit closes the window.
        kit.onWindow(kMain, std::move(steps));
        kit.onWindow(kMain, [](ui::HeadlessWindow& w) { w.closeBox(); });
        morventa::MAIN();
        // The close-down question is always the last message. Popping it leaves only the messages
        // the steps caused.
        ASSERT_FALSE(kit.messages.empty());
        EXPECT_EQ(kit.messages.back().text, "Dali da ostavim program na čekanju ?");
        kit.messages.pop_back();
    }
    // Requests after the start-up's fetch of the relay address.
    std::vector<vx::TestSender::Call> requests() const {
        // Assumes the start-up fetch was made, so at least one call exists before the first is
        // skipped.
        return {tp.sender.calls.begin() + 1, tp.sender.calls.end()};
    }
};

TEST_F(MainWindow, GrantAnsweredDaStartsTheServerLogsAndSignsIn) {
    registered();  // the relay, then settings with a name to send
    // ID 501 appears later in -ID:501, in the "Server :501" log line and in id_user=501.
    writeIni("Glo:IDKorisnika=501\r\nGlo:NazivKorisnika=MARKO & CO\r\nGlo:WebAdresa=http://reg.example/dns/\r\n");
    kit.answer(1);  // DA
    run([](ui::HeadlessWindow& w) {
        w.click(17);
    });
    // The running server is stopped through Tkill before the new one starts.
    EXPECT_EQ(tp.processes.started, (Strings{"C:\\Tkill.exe  winvnc.exe", kServerStarted}));
    ASSERT_EQ(kit.messages.size(), 2u);
    EXPECT_EQ(kit.messages[0].text, "Odobravam pristup računalu udaljenom korisniku|");
    EXPECT_EQ(kit.messages[0].caption, "Kontrola");
    EXPECT_EQ(kit.messages[0].icon, ui::Icon::WinLogo);
    // The first message is the yes/no question; the second only shows the command, copyable, with
    // OK as the default.
    EXPECT_TRUE(kit.messages[0].yesNoDaNe);
    EXPECT_EQ(kit.messages[1].text, kServerShown);
    EXPECT_TRUE(kit.messages[1].copyable);
    EXPECT_EQ(kit.messages[1].defaultButton, unsigned(ui::BUTTON_OK));
    EXPECT_EQ(kit.messages[1].caption, "");
    EXPECT_EQ(log(), std::string(kStart) + "10.12.2026 10:00:00 Server :501\r\n");
    auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, "http://reg.example/dns/dns.php");
    // The name goes in unencoded, spaces and '&' as they stand.
    EXPECT_EQ(sent[0].body, "id_user=501&zahtjev1=PRIJAVAVXRD&zahtjev2=MARKO & CO");
    // The sign-in is posted with length 1000000 and mode 0, unlike the list fetch below (50000,
    // mode 1).
    EXPECT_EQ(sent[0].length, 1000000);
    EXPECT_EQ(sent[0].mode, 0);
}

// Visit two checks state after the grant: 17 is disabled and 19 is shown. Clicking 19 re-enables
// 17 by visit three, yet 19 stays visible.
TEST_F(MainWindow, GrantButtonStatesFollowTheGrantAndItsReEnable) {
    registered();
    kit.answer(1);
    kit.onWindow(kMain, [](ui::HeadlessWindow& w) { w.click(17); });
    kit.onWindow(kMain, [](ui::HeadlessWindow& w) {
        EXPECT_FALSE(w.isEnabled(17));
        EXPECT_FALSE(w.isHidden(19));
        w.click(19);
    });
    run([](ui::HeadlessWindow& w) {
        EXPECT_TRUE(w.isEnabled(17));
        EXPECT_FALSE(w.isHidden(19)) << "stays visible";
    });
}

TEST_F(MainWindow, GrantAnsweredNeRefusesAfterStoppingTheServer) {
    registered();
    kit.answer(2);
    run([](ui::HeadlessWindow& w) { w.click(17); });
    // Tkill runs even when the answer is NE, so the stop comes before the question.
    EXPECT_EQ(tp.processes.started, Strings{"C:\\Tkill.exe  winvnc.exe"});
    EXPECT_EQ(messageTexts(),
              (Strings{"Odobravam pristup računalu udaljenom korisniku|", "Pristup računalu nije dozvoljen..."}));
    EXPECT_EQ(log(), kStart);
    EXPECT_TRUE(requests().empty());
}

// The Tkill error comes before the question, so the first queued answer goes to it.
TEST_F(MainWindow, FailedStartsAreReportedAndTheGrantGoesOn) {
    registered();
    tp.processes.failing["C:\\Tkill.exe"] = "Sustav ne može pronaći datoteku.";
    tp.processes.failing["C:\\winvnc.exe"] = "Pristup odbijen.";
    kit.answer(1);  // the Tkill error
    kit.answer(1);  // DA
    run([](ui::HeadlessWindow& w) {
        w.click(17);
    });
    // A failed server start repeats the command inside the error text, after "|||" and with a
    // trailing space.
    EXPECT_EQ(messageTexts(), (Strings{"Greška 1:  |Sustav ne može pronaći datoteku.",
                                       "Odobravam pristup računalu udaljenom korisniku|", kServerShown,
                                       std::string("Greška 2 :Pristup odbijen.|||") + kServerShown + " "}));
    // The log line and the sign-in still happen although the server failed to start.
    EXPECT_EQ(log(), std::string(kStart) + "10.12.2026 10:00:00 Server :501\r\n");
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(MainWindow, ConnectionNeedsAPartnerAndAsksFirst) {
    struct Case {
        std::string typed;
        int answer;
        Strings messages, started;
        bool logged;
    } cases[] = {
        {"", 0, {"Unesite ID broj ---"}, {"C:\\Tkill.exe  vncviewer.exe"}, false},
        {"0", 0, {"Unesite ID broj ---"}, {"C:\\Tkill.exe  vncviewer.exe"}, false},
        {"1234", 2, {"Start spajanja sa :|ID:1234"}, {"C:\\Tkill.exe  vncviewer.exe"}, false},
        {"1234", 1, {"Start spajanja sa :|ID:1234"},
         {"C:\\Tkill.exe  vncviewer.exe", "C:\\vncviewer.exe ID:1234 -proxy 10.0.0.5:5900"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.typed + "] answer " + std::to_string(c.answer));
        again();
        registered();
        if (c.answer) kit.answer(c.answer);
        // Control 23 is disabled and 24 shown only when the viewer was launched.
        bool started = c.logged;
        kit.onWindow(kMain, [&](ui::HeadlessWindow& w) {
            // Control 22 takes the partner ID and 23 starts the connection.
            w.type(22, c.typed);
            w.click(23);
        });
        run([&](ui::HeadlessWindow& w) {
            EXPECT_EQ(w.isEnabled(23), !started);
            EXPECT_EQ(w.isHidden(24), !started);
        });
        EXPECT_EQ(messageTexts(), c.messages);
        // Only the question carries the "Kontrola" caption; the ID prompt's caption is not
        // checked.
        if (c.answer) {
            EXPECT_EQ(kit.messages[0].caption, "Kontrola");
        }
        EXPECT_EQ(tp.processes.started, c.started);
        // The viewer line carries this desktop's own ID, not the partner's.
        EXPECT_EQ(log(), std::string(kStart) + (c.logged ? "10.12.2026 10:00:00 Viewer :501\r\n" : ""));
    }
}

TEST_F(MainWindow, FailedViewerStartShowsTheErrorAlone) {
    registered();
    // The viewer failure shows the raw error text with no "Greška" prefix. The log line is written
    // regardless.
    tp.processes.failing["C:\\vncviewer.exe"] = "Pristup odbijen.";
    kit.answer(1);
    run([](ui::HeadlessWindow& w) {
        w.type(22, "77");
        w.click(23);
    });
    EXPECT_EQ(messageTexts(), (Strings{"Start spajanja sa :|ID:77", "Pristup odbijen."}));
    EXPECT_EQ(log(), std::string(kStart) + "10.12.2026 10:00:00 Viewer :501\r\n");
}

TEST_F(MainWindow, StatusPageAndLogViewerCommandLines) {
    registered();
    kit.answer(1);  // DA to the connection
    run([&](ui::HeadlessWindow& w) {
        // Control 6 opens the status page in Chrome at the relay's port 9001, and 16 opens the log
        // file in Write.exe.
        w.click(6);
        w.click(16);
        // The viewer had the log closed; the next line opens it again.
        w.type(22, "9");
        w.click(23);
    });
    // The processes appear in the order of the clicks.
    EXPECT_EQ(tp.processes.started,
              (Strings{"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe  \"10.0.0.5:9001/index.html\"",
                       "Write.exe    C:\\vxlog.log", "C:\\Tkill.exe  vncviewer.exe",
                       "C:\\vncviewer.exe ID:9 -proxy 10.0.0.5:5900"}));
    EXPECT_EQ(log(), std::string(kStart) + "10.12.2026 10:00:00 Viewer :501\r\n");
}

TEST_F(MainWindow, ToolButtonsOpenTheirWindows) {
    registered();
    // All five share a title; their control counts tell them apart.
    struct Case {
        int field;
        std::size_t controls;
    } cases[] = {{11, 18}, {12, 16}, {13, 6}, {14, 6}, {15, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        again();
        registered();
        kit.onWindow(kMain, [&](ui::HeadlessWindow& w) { w.click(c.field); });
        kit.onWindow("Pregled..", [&](ui::HeadlessWindow& w) {
            EXPECT_EQ(w.definition().controls.size(), c.controls);
            w.closeBox();
        });
        run([](ui::HeadlessWindow&) {});
        // kit.opened lists every window title opened, so no other window appeared.
        EXPECT_EQ(kit.opened, (Strings{kMain, "Pregled.."}));
    }
}

TEST_F(MainWindow, ActiveSignInsFetchesTheListAndSetsThePartner) {
    registered();
    // The sign-in list comes from the relay address on port 8080.
    tp.sender.replies["http://10.0.0.5:8080/prijave.txt"] = "501 MARKO\r\n777 ANA\r\n";
    kit.onWindow(kMain, [](ui::HeadlessWindow& w) {
        w.type(22, "42");
        w.click(14);
    });
    kit.onWindow("Pregled..", [](ui::HeadlessWindow& w) {
        // The reply is shown verbatim, line endings included.
        EXPECT_EQ(w.shown(6), "501 MARKO\r\n777 ANA\r\n") << "the reply as it came";
        w.click(5);  // Obnovi
    });
    // The window is visited again after Obnovi's refetch. Preuzmi with no line chosen writes "0"
    // into 22, replacing the typed 42.
    kit.onWindow("Pregled..", [](ui::HeadlessWindow& w) { w.click(1); });  // Preuzmi
    run([](ui::HeadlessWindow& w) { EXPECT_EQ(w.shown(22), "0") << "nothing chosen"; });
    auto sent = requests();
    ASSERT_EQ(sent.size(), 2u) << "once on opening, once for Obnovi";
    for (const auto& call : sent) {
        EXPECT_EQ(call.url, "http://10.0.0.5:8080/prijave.txt");
        EXPECT_EQ(call.body, "");
        EXPECT_EQ(call.length, 50000);
        EXPECT_EQ(call.mode, 1);
    }
    // The global partner ID is left at zero as well.
    EXPECT_EQ(morventa::GLO.IDPARTNERA, 0u);
}

}  // namespace
