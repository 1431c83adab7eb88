# The console Morventa end to end under Wine: start-up and registration, the
# grant of access and the connection with their exact command lines, the
# unattended server mode, the guard, settings and the relay address mend.
import os
import shutil
import time
import unittest

import vx

MAIN = "VO Zidavar"
DIALOG = "Pregled.."
EXE = "Morventa.exe"
STAMP = r"[ \d]\d\.\d\d\.\d{4} [ \d]\d:\d\d:\d\d"


def quiet_text(s, title, field):
    """The control's text, or None while the program is busy (in a request)."""
    try:
        return s.text(title, field)
    except vx.DriveError:
        return None


def shows_empty_sign_ins(pixels, width, height):
    """Whether a screen area of the sign-ins window's size shows it painted
    before its list arrives: the title in navy at the top left, and the empty
    white text box taking most of the right-hand side."""
    def at(x, y):
        return pixels[y * width + x]
    navy = sum(1 for y in range(height // 4) for x in range(width // 2)
               if at(x, y)[0] < 60 and at(x, y)[1] < 60 and 90 < at(x, y)[2] < 170)
    box = [at(x, y) for y in range(height * 2 // 5, height * 4 // 5, 4)
           for x in range(width // 2, width * 4 // 5, 4)]
    white = sum(1 for p in box if p == (255, 255, 255))
    return navy >= 20 and white >= len(box) * 9 // 10


def lines(data):
    return (data or b"").decode("cp1250").split("\r\n")[:-1]


class Held:
    """One run of the sign-ins window over a held reply (see ConsoleTest.sign_ins_held)."""

    def __init__(self, s, program, clicked):
        self.s, self.program, self.clicked = s, program, clicked
        self.asked = self.shown = None
        self.looks = []
        self.queued = 0.0


class ConsoleTest(unittest.TestCase):
    def scenario(self, **kw):
        s = vx.Scenario(**kw).__enter__()
        self.addCleanup(s.__exit__, None, None, None)
        return s

    def close_down(self, s, program, answer):
        s.close(MAIN)
        box = s.message(exe=EXE)
        self.assertEqual(box["text"], "Dali da ostavim program na čekanju ?")
        self.assertEqual([b["label"] for b in box["buttons"]], ["DA", "NE"])
        s.answer(answer, exe=EXE)
        self.assertEqual(program.wait(15), 0)

    def registered(self, s, relay="10.0.0.5\r\n", **keys):
        s.write_console_ini(IDKorisnika=501, NazivKorisnika="MARKO", Grupa="KOR", **keys)
        s.registry.set_file("ZEDOVORIDI.txt", relay)

    def test_first_start_registers_the_name_as_shown_typed_letters_in_capitals(self):
        s = self.scenario()
        s.write_console_ini(NazivKorisnika="marko")  # a name but no ID yet
        s.registry.set_file("ZEDOVORIDI.txt", "10.0.0.5")
        s.registry.queue_reply("a|b|c|REG|500")
        program = s.start(EXE)
        s.wait_window(DIALOG, exe=EXE, timeout=20)
        self.assertTrue(s.visible(MAIN), "the main window opens first")
        self.assertEqual(s.text(DIALOG, 6), "marko", "a stored name is shown as stored")
        s.type(DIALOG, 6, " vić")
        s.wait_text(DIALOG, 6, "marko VIĆ")
        s.click(DIALOG, 9)
        box = s.message(exe=EXE)
        self.assertEqual([l.rstrip() for l in box["text"].split("\n")], ["ID=500", "marko VIĆ", "KOR"])
        s.answer("OK", exe=EXE)
        s.gone(DIALOG)
        s.wait_text(MAIN, 2, "0000501")
        self.assertEqual(s.status(MAIN), "IP Adresa servera:10.0.0.5")
        ini = s.ini()["VOZidavar"]
        self.assertEqual((ini["Glo:IDKorisnika"], ini["Glo:NazivKorisnika"]), ("501", "marko VIĆ"))
        posts = [r for r in s.registry.requests() if r[0] == "POST"]
        self.assertEqual(len(posts), 1)
        self.assertRegex(posts[0][2].decode("cp1250"),
                         r"^id_user=99999&zahtjev1=INSTALL&zahtjev2=marko VIĆ&zahtjev3=KOR&zahtjev4=\d+$")
        self.close_down(s, program, "NE")
        self.assertEqual(s.wait_started(1), [s.win_dir() + "\\Tkill.exe  winvnc.exe"])
        self.assertRegex(lines(s.log_bytes())[0], "^" + STAMP + " Start programa$")

    def test_a_pasted_name_keeps_its_first_line_in_capitals_by_either_key(self):
        # Real keys from another process and a real clipboard: Ctrl+V goes through
        # WM_PASTE, Shift+Insert does not; neither may bring a line break along.
        s = self.scenario()
        s.write_console_ini(NazivKorisnika="")
        s.registry.set_file("ZEDOVORIDI.txt", "10.0.0.5")
        s.registry.queue_reply("a|b|c|REG|500")
        program = s.start(EXE)
        s.wait_window(DIALOG, exe=EXE, timeout=20)
        s.clip("acme d.o.o.\r\ndrugi redak")
        s.keys(DIALOG, 6, "ctrl+v")
        s.wait_text(DIALOG, 6, "ACME D.O.O.")
        s.clip(" zagreb\nsjedište")
        s.keys(DIALOG, 6, "shift+insert")
        s.wait_text(DIALOG, 6, "ACME D.O.O. ZAGREB")
        s.click(DIALOG, 9)
        self.assertEqual(s.message(exe=EXE)["text"].split("\n")[1].rstrip(), "ACME D.O.O. ZAGREB")
        s.answer("OK", exe=EXE)
        s.gone(DIALOG)
        posts = [r[2] for r in s.registry.requests() if r[0] == "POST"]
        self.assertEqual(len(posts), 1)
        self.assertRegex(posts[0], rb"^id_user=99999&zahtjev1=INSTALL&zahtjev2=ACME D\.O\.O\. ZAGREB&zahtjev3=KOR"
                                   rb"&zahtjev4=\d+$")
        saved = lines(s.ini_bytes())
        self.assertIn("Glo:NazivKorisnika=ACME D.O.O. ZAGREB", saved)
        self.assertEqual([l for l in saved if not l.startswith("[") and "=" not in l], [], "no line of its own")
        self.close_down(s, program, "NE")

    def install_browser_stub(self):
        # The status page's browser is started from its fixed place.
        folder = os.path.join(vx.env_path("WINEPREFIX"), "drive_c", "Program Files", "Google")
        if os.path.exists(folder):
            self.skipTest("a browser folder exists in the prefix")
        target = os.path.join(folder, "Chrome", "Application")
        os.makedirs(target)
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copy2(os.path.join(vx.env_path("VX_STUBS"), "chrome.exe"), target)

    def test_grant_access_and_connection_command_lines(self):
        s = self.scenario()
        self.install_browser_stub()
        self.registered(s)
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        work = s.win_dir()
        # Grant refused: the server is still stopped first.
        s.click(MAIN, 17)
        box = s.message(exe=EXE)
        self.assertEqual((box["caption"], box["text"].rstrip("\n")),
                         ("Kontrola", "Odobravam pristup računalu udaljenom korisniku"))
        s.answer("NE", exe=EXE)
        self.assertEqual(s.message(exe=EXE)["text"], "Pristup računalu nije dozvoljen...")
        s.answer("OK", exe=EXE)
        # Granted.
        s.click(MAIN, 17)
        s.answer("DA", exe=EXE)
        shown = s.message(exe=EXE)
        self.assertEqual(shown["text"].strip(),
                         work + "\\winvnc.exe  -autoreconnect  -ID:501  -connect 10.0.0.5:5500  -run")
        s.answer("OK", exe=EXE)
        self.assertEqual(s.wait_started(3), [
            work + "\\Tkill.exe  winvnc.exe",
            work + "\\Tkill.exe  winvnc.exe",
            work + "\\winvnc.exe  -autoreconnect  -ID:501  -connect 10.0.0.5:5500     -run",
        ])
        self.assertFalse(s.state(MAIN, 17)["enabled"])
        self.assertTrue(s.state(MAIN, 19)["visible"])
        signins = s.registry.wait_requests(2)
        self.assertEqual(signins[-1], ("POST", "/dns/dns.php", b"id_user=501&zahtjev1=PRIJAVAVXRD&zahtjev2=MARKO"))
        # Connection without a partner, then with one.
        s.click(MAIN, 23)
        self.assertEqual(s.message(exe=EXE)["text"], "Unesite ID broj ---")
        s.answer("OK", exe=EXE)
        s.set(MAIN, 22, "1234")
        s.click(MAIN, 23)
        box = s.message(exe=EXE)
        self.assertEqual(box["text"], "Start spajanja sa :\nID:1234")
        s.answer("DA", exe=EXE)
        started = s.wait_started(6)
        self.assertEqual(started[3:], [work + "\\Tkill.exe  vncviewer.exe", work + "\\Tkill.exe  vncviewer.exe",
                                       work + "\\vncviewer.exe ID:1234 -proxy 10.0.0.5:5900"])
        # Status page and log viewer.
        s.click(MAIN, 6)
        s.click(MAIN, 16)
        # Wine quotes a program path holding spaces when it passes the line
        # on (Windows passes it unchanged); the console's own line is unquoted.
        chrome = "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"
        started = [l.replace('"%s"' % chrome, chrome, 1) for l in s.wait_started(8)]
        self.assertEqual(sorted(started[6:]), sorted([
            "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe  \"10.0.0.5:9001/index.html\"",
            "Write.exe    " + work + "\\vxlog.log"]))
        self.close_down(s, program, "DA")
        self.assertEqual(len(s.started()), 8, "DA leaves the server running")
        log = lines(s.log_bytes())
        self.assertEqual(len(log), 3)
        self.assertRegex(log[1], "^" + STAMP + " Server :501$")
        self.assertRegex(log[2], "^" + STAMP + " Viewer :501$")

    def test_server_mode_and_the_second_instance(self):
        s = self.scenario()
        self.registered(s)
        s.install_vxdns_stubs()
        for parameter in ("S", "s"):
            with self.subTest(parameter=parameter):
                before = len(s.started())
                self.assertEqual(s.start(EXE, parameter).wait(20), 0)
                self.assertEqual(s.wait_started(before + 2)[before:], [
                    "C:\\VXDNS\\Tkill.exe  winvnc.exe",
                    "C:\\VXDNS\\winvnc.exe  -autoreconnect  -ID:501  -connect 10.0.0.5:5500  -run"])
        log = lines(s.log_bytes())
        self.assertEqual(len(log), 2)
        self.assertRegex(log[1], "^" + STAMP + " Server :501$")
        # A parameter merely starting with S opens the window; a second start is refused.
        first = s.start(EXE, "Server")
        s.wait_window(MAIN, exe=EXE, timeout=20)
        second = s.start(EXE)
        box = s.message(exe=EXE, timeout=20)
        self.assertEqual(box["caption"], "Kontrola")
        self.assertEqual(box["text"].split("\n")[0], "Program je već startan")
        s.answer("OK", exe=EXE)
        self.assertEqual(second.wait(15), 0)
        self.assertTrue(first.running())
        self.close_down(s, first, "DA")

    def test_settings_save(self):
        s = self.scenario()
        self.registered(s)
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        s.click(MAIN, 11)
        s.wait_window(DIALOG, exe=EXE)
        s.wait_text(DIALOG, 3, "00501")
        s.check(DIALOG, 15)
        s.click(DIALOG, 18)
        self.assertEqual(s.message(exe=EXE)["text"], "Spremljeno")
        s.answer("OK", exe=EXE)
        s.gone(DIALOG)
        self.assertEqual(s.ini_bytes(), (
            "[VOZidavar]\r\nGlo:WebAdresa=%s\r\nGlo:IDKorisnika=501\r\nGlo:NazivKorisnika=MARKO\r\n"
            "Glo:Grupa=KOR\r\nGlo:NazivServera=ZEDOVORIDI\r\nGlo:SamoClijent=1\r\nGlo:SamoServer=0\r\n"
            % s.registry.base_url).encode())
        posts = [r for r in s.registry.requests() if r[0] == "POST"]
        self.assertEqual(posts, [("POST", "/dns/dns.php", b"id_user=501&zahtjev1=PRIJAVAVXRD&zahtjev2=MARKO")])
        self.close_down(s, program, "DA")

    def test_closing_a_window_while_typing_keeps_the_edit(self):
        # The cursor is still in the entry when the window closes: close box
        # (a real click), Alt-F4 and a plain close request alike.
        s = self.scenario()
        self.registered(s)
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        s.wait_text(MAIN, 28, "MARKO")
        s.click(MAIN, 11)
        s.wait_window(DIALOG, exe=EXE)
        s.type(DIALOG, 5, "ZZ")
        s.mouse(DIALOG, "closebox")
        s.gone(DIALOG)
        s.wait_text(MAIN, 28, "MARKOZZ")
        self.assertEqual(s.ini()["VOZidavar"]["Glo:NazivKorisnika"], "MARKO", "the close box writes nothing")
        self.assertFalse([r for r in s.registry.requests() if r[0] == "POST" and b"zahtjev2=MARKOZZ" in r[2]])

        # The groups window keeps its user and password for the run.
        for field, typed, close in ((8, "ANA", lambda: s.post(DIALOG, 0x0112, 0xF060)),  # Alt-F4: SC_CLOSE
                                    (10, "TAJNA", lambda: s.close(DIALOG))):
            s.click(MAIN, 12)
            s.wait_window(DIALOG, exe=EXE)
            s.type(DIALOG, field, typed)
            close()
            s.gone(DIALOG)
        s.click(MAIN, 12)
        s.wait_window(DIALOG, exe=EXE)
        self.assertEqual((s.text(DIALOG, 8), s.text(DIALOG, 10)), ("ANA", "TAJNA"))
        s.close(DIALOG)
        s.gone(DIALOG)
        self.close_down(s, program, "DA")

    def test_relay_reply_is_cleaned(self):
        for reply, status in (("relay.example\r\n", "IP Adresa servera:relay.example"),
                              ("10.0.0.5 -run x", "IP Adresa servera:")):
            with self.subTest(reply=reply):
                s = self.scenario()
                self.registered(s, relay=reply)
                program = s.start(EXE)
                s.wait_window(MAIN, exe=EXE, timeout=20)
                self.assertEqual(s.status(MAIN), status)
                lime, red = s.state(MAIN, 25)["visible"], s.state(MAIN, 26)["visible"]
                self.assertEqual((lime, red), (True, False) if status.endswith("example") else (False, True))
                self.close_down(s, program, "DA")

    def test_the_window_shows_prepared(self):
        # The driver reads the control's state (no message to the program) the
        # moment the window is visible: the start-up has already hidden the red
        # light by then, so no frame with both lights ever reaches the screen.
        s = self.scenario()
        self.registered(s)
        program = s.start(EXE)
        self.assertFalse(s.state(MAIN, 26, timeout=20)["visible"], "the red light is hidden before the window shows")
        self.assertTrue(s.state(MAIN, 25)["visible"])
        self.close_down(s, program, "DA")

    def test_a_screen_reader_reads_the_window(self):
        # Through the accessibility interface, as assistive technology reads it:
        # the ID the user reads out to a helper, the texts, the light, the buttons.
        s = self.scenario()
        self.registered(s)
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        s.wait_text(MAIN, 28, "MARKO")
        seen = s.accessible(MAIN)
        drawn = {c["id"]: c for c in seen if c["element"]}
        STATIC_TEXT, GRAPHIC, GROUPING = 0x29, 0x28, 0x14
        self.assertEqual((drawn[2]["name"], drawn[2]["role"]), ("0000501", STATIC_TEXT))
        for field, text in ((9, "Molimo da partneru javite Vaš ID Broj"), (10, "ID:"), (27, "Status"),
                            (28, "MARKO"), (29, "KOR"), (20, "10.0.0.5")):
            self.assertEqual((drawn[field]["name"].rstrip(), drawn[field]["role"]), (text, STATIC_TEXT), field)
        self.assertEqual((drawn[3]["role"], drawn[18]["role"]), (GROUPING, GROUPING))
        # The status light: green shown, red hidden.
        self.assertEqual([(drawn[f]["role"], drawn[f]["visible"]) for f in (25, 26)], [(GRAPHIC, True), (GRAPHIC, False)])
        # Each element where it is on the screen: the label "ID:" left of the ID, the
        # request above it.
        left, top, right, bottom = drawn[2]["location"]
        self.assertTrue(right > left and bottom > top)
        self.assertLessEqual(drawn[10]["location"][2], left)
        self.assertLess(drawn[9]["location"][1], top)
        # The buttons are still listed, with their names.
        buttons = {c["field"]: c["name"] for c in seen if not c["element"]}
        self.assertEqual((buttons.get(17), buttons.get(23)), ("Odobravam  pristup", "Pokreni spajanje"))
        self.close_down(s, program, "DA")

    def test_active_sign_ins_fetch(self):
        s = self.scenario(relay=True)
        s.write_console_ini(IDKorisnika=501, NazivKorisnika="MARKO")
        s.relay.set_file("prijave.txt", "501 MARKO\r\n777 ANA\r\n")
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        s.click(MAIN, 14)
        s.wait_window(DIALOG, exe=EXE)
        self.assertEqual(s.relay.wait_requests(1)[0][:2], ("GET", "/prijave.txt"))
        shown = vx.wait_until(lambda: quiet_text(s, DIALOG, 6), timeout=30, what="the list's text")
        self.assertEqual(shown.replace("\r\n", "\n").rstrip("\n"), "501 MARKO\n777 ANA")
        self.assertEqual(s.header(DIALOG, 4), ("Id Broj", "centre"))
        # "Obnovi" fetches again; a list longer than the 50,000 bytes the fetch
        # asks for is cut below them. (It has line breaks: Wine's edit control
        # takes too long to lay out one unbroken line of that length.)
        big = "".join("%06d MARKO\r\n" % n for n in range(1, 5001)).encode()  # 70,000 bytes
        s.relay.set_file("prijave.txt", big)
        s.click(DIALOG, 5)
        shown = vx.wait_until(lambda: (lambda t: t if t and t.startswith("000001") else None)(
            quiet_text(s, DIALOG, 6)), timeout=30, what="the refreshed text")
        self.assertEqual(shown.encode(), big[:49999])
        self.assertEqual(len(s.relay.requests()), 2)
        s.click(DIALOG, 1)
        s.gone(DIALOG)
        s.wait_text(MAIN, 22, "0")
        self.close_down(s, program, "DA")

    def sign_ins_held(self, hold):
        """The console with its sign-ins window opened while the relay holds its
        answer for the given seconds, the screen looked at until the window shows
        mapped and painted or the relay answers. A Held: the scenario, the program,
        the time of the click, the time the request reached the relay, the end of
        the look that saw the window painted (None: none before the answer), the
        looks ((start, end) each) and what the console waited for a CPU meanwhile."""
        s = self.scenario(relay=True)
        s.write_console_ini(IDKorisnika=501, NazivKorisnika="MARKO")
        s.relay.set_file("prijave.txt", "501 MARKO\r\n777 ANA\r\n")
        s.relay.hold("prijave.txt", hold)
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        asked = []
        s.relay.on_request = lambda *request: asked.append(time.monotonic())
        queued = program.queued()
        clicked = time.monotonic()
        s.click(MAIN, 14)
        held = Held(s, program, clicked)
        # Looked at until the relay answers: a look that ends before the answer
        # goes out cannot have seen the list's arrival.
        while s.relay.answered("prijave.txt") is None and time.monotonic() < clicked + hold + 20:
            start = time.monotonic()
            place = vx.x_window(DIALOG)
            seen = place and shows_empty_sign_ins(vx.screen_pixels(*place), *place[2:])
            held.looks.append((start, time.monotonic()))
            if seen and s.relay.answered("prijave.txt") is None:
                held.shown = held.looks[-1][1]
                break
            time.sleep(0.02)
        held.queued = vx.cpu_seconds(queued, program.queued())
        self.assertEqual(s.relay.wait_requests(1)[0][:2], ("GET", "/prijave.txt"))
        held.asked = asked[0]
        return held

    def held_attempts(self, hold, attempt, how_many=3):
        """Runs the held scenario until attempt(held) holds its conditions (a true
        value), a few times at most; the last Held (cleaned up with the test)."""
        for n in range(1, how_many + 1):
            held = self.sign_ins_held(hold)
            reason = attempt(held)
            if not reason or n == how_many:
                print("\n%d attempt(s)%s" % (n, "" if not reason else "; the conditions never held: " + reason))
                return held
            print("\nattempt %d repeated: %s" % (n, reason))
            held.s.__exit__(None, None, None)

    def assert_the_list_comes_with_the_reply(self, s, asked, hold):
        text = vx.wait_until(lambda: quiet_text(s, DIALOG, 6), timeout=20, what="the list's text")
        # The relay answers no sooner than hold s after the request reached it.
        self.assertGreater(time.monotonic() - asked, hold - 0.5, "the text came with the held reply")
        self.assertEqual(text.replace("\r\n", "\n").rstrip("\n"), "501 MARKO\n777 ANA")

    def test_the_sign_ins_window_shows_painted_while_the_relay_holds_its_answer(self):
        # The window's thread waits for the request meanwhile: what the user
        # sees is read from the X server and the screen, not asked of the program.
        hold = 8  # under the request's 10-second receive time-out

        def busy(held):
            # Seen painted well before the reply: 0.2-0.3 s after the request
            # reached the relay natively, 0.4 s under the emulator, up to 0.6 s
            # natively and 1.0 s emulated with eight busy loops beside it (the
            # console then waited up to 0.8 s for a CPU). A window shown only
            # with its list is seen after the answer. Where it was not seen so,
            # the look is repeated only where the machine held the console back
            # (over a second waiting for a CPU) or the screen was not looked at
            # every second.
            if held.shown is not None and held.shown - held.asked < hold - 2:
                return None
            gaps = [b[0] - a[0] for a, b in zip(held.looks, held.looks[1:])]
            if held.queued > 1.0:
                return "the console waited %.2f s for a CPU" % held.queued
            if not gaps or max(gaps) > 1.0:
                return "the screen was looked at %d times, at most %.2f s apart" % (len(held.looks), max(gaps or [0]))
            return None

        held = self.held_attempts(hold, busy)
        s, asked = held.s, held.asked
        print("sign-ins window seen mapped and painted %s; the console waited %.2f s for a CPU; "
              "%d looks at the screen (the relay answers after %d s)"
              % ("never before the answer" if held.shown is None else
                 "by %.2f s after the click, %.2f s after its request reached the relay"
                 % (held.shown - held.clicked, held.shown - asked), held.queued, len(held.looks), hold))
        self.assertIsNotNone(held.shown, "on the screen, painted, before the reply")
        self.assertLess(held.shown - asked, hold - 2, "well before the reply")
        # The list fills when the reply comes.
        self.assert_the_list_comes_with_the_reply(s, asked, hold)
        s.click(DIALOG, 1)
        s.gone(DIALOG)
        self.close_down(s, held.program, "DA")

    def test_while_the_relay_holds_its_answer_the_console_answers_messages_at_once_and_sleeps(self):
        # What other programs send the console's windows meanwhile (a screen
        # reader, the shell's broadcasts) is answered as it comes, and the
        # console sleeps between: a wait that woke again and again for a
        # message it left pending answered it seconds later, burning CPU.
        hold = 8  # room for a slow start under the emulator, under the 10-second receive time-out

        def measure(held):
            s, program = held.s, held.program
            if held.shown is None:
                return "the sign-ins window not seen painted before the answer"
            # The CPU measured is the console's own process's, not only a launcher's.
            self.assertTrue(program.processes(named_only=True), "the console's process found")
            before, queued, since = program.cpu(), program.queued(), time.monotonic()
            held.pings = s.ping(8, 250, MAIN, DIALOG, timeout=2)
            pinged = time.monotonic()
            held.queued = vx.cpu_seconds(queued, program.queued())
            time.sleep(max(0.0, held.asked + hold - 0.5 - time.monotonic()))
            after, held.until = program.cpu(), time.monotonic()
            held.cpu = vx.cpu_seconds(before, after)
            held.over = held.until - since
            # Repeated where the machine and not the console made an answer late,
            # and where the measurement ran past the held reply.
            answered = s.relay.answered("prijave.txt")
            # When each answer (or its time-out) came at the latest, worked back
            # from the driver's end.
            ends, t = [], pinged
            for took, _ in reversed(held.pings):
                ends.insert(0, t)
                t -= 0.25 + (2000 if took is None else took) / 1000
            late = [(took, q, end) for (took, q), end in zip(held.pings, ends) if took is None or took >= 500]

            # A late answer the machine made: without what the driver (its own
            # figure) and the console (over all the pings) waited for a CPU, it
            # would have come within 500 ms.
            def excused(took, q):
                return q is None or q + held.queued * 1000 >= (2000 if took is None else took) - 500

            # One late by the console's own doing, before the reply went out, is
            # judged whatever else happened.
            if any(not excused(took, q) and (answered is None or end < answered) for took, q, end in late):
                return None
            if any(excused(took, q) for took, q, _ in late):
                return "late answers %s while the console waited %.2f s for a CPU" % (
                    [(took, q) for took, q, _ in late if excused(took, q)], held.queued)
            if answered is not None and answered < held.until:
                return "the measurement ran %.2f s past the reply" % (held.until - answered)
            return None

        held = self.held_attempts(hold, measure)
        s, asked = held.s, held.asked
        self.assertIsNotNone(held.shown, "the sign-ins window shown while the relay holds its answer")
        answers = [a for a, _ in held.pings]
        print("the relay holding its answer %d s: WM_NULL to the console's windows answered in %s ms "
              "(the driver waited up to %s ms for a CPU, the console %.3f s); the console used %.3f s of CPU "
              "over %.1f s of the wait"
              % (hold, ", ".join("-" if a is None else "%.1f" % a for a in answers),
                 max((q for _, q in held.pings), key=lambda q: -1 if q is None else q), held.queued, held.cpu,
                 held.over))
        self.assertEqual(len(answers), 8)
        # Answered in 0.2-0.9 ms natively, 0.5-2 ms under the emulator, up to 20 ms
        # either way with eight busy loops beside it; a wait that misses sent
        # messages answers after 2.7 s, one that sleeps 0.6 s a wake after 0.6 s.
        self.assertTrue(all(a is not None and a < 500 for a in answers), "each answered within 500 ms: %s" % answers)
        self.assertLess(held.until, asked + hold, "all of it while the reply was held")
        # 0.002 s over 7 s natively, 0.005-0.009 s under the emulator, loaded or not;
        # a wait that wakes again and again spins a CPU (2.4 s over 7 s).
        self.assertLess(held.cpu, 0.15, "the console sleeps while it waits")
        self.assert_the_list_comes_with_the_reply(s, asked, hold)
        s.click(DIALOG, 1)
        s.gone(DIALOG)
        self.close_down(s, held.program, "DA")

    def test_left_unregistered_a_random_id_serves_the_run(self):
        s = self.scenario()  # no INI: the default registry, no ID
        program = s.start(EXE)
        s.wait_window(DIALOG, exe=EXE, timeout=20)
        self.assertTrue(s.visible(MAIN), "the main window opens first")
        s.click(DIALOG, 9)  # no name: nothing is sent
        self.assertEqual(s.message(exe=EXE)["text"], "Unesite naziv i Grupu ")
        s.answer("OK", exe=EXE)
        s.gone(DIALOG)
        shown = vx.wait_until(lambda: (lambda t: t if t != "0000000" else None)(s.text(MAIN, 2)),
                              what="the random ID")
        self.assertEqual(len(shown), 7)
        self.assertTrue(9999 <= int(shown) <= 99999, shown)
        self.close_down(s, program, "DA")
        self.assertIsNone(s.ini_bytes(), "the random ID is not saved")

    def test_registration_outcomes_from_the_settings(self):
        s = self.scenario()
        self.registered(s)
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        s.click(MAIN, 11)
        s.wait_window(DIALOG, exe=EXE)
        s.wait_text(DIALOG, 3, "00501")
        follow_up = b"id_user=99999&zahtjev1=INSTALL&zahtjev2=ZEDOVORIDI&zahtjev3=0"
        # reply, the messages shown, the follow-up request, the ID shown after
        cases = (
            ("a|b|c|REG|100", ["Registracija nije uspjela"], None, "00501"),
            ("a|b|c|REG", ["Registracija nije uspjela"], None, "00501"),
            ("REG|500", ["Ime postoji u evidenciji", "ZAUZETO"], follow_up, "00501"),
            ("a|b|c|REG|101", ["ID=101\nMARKO\nKOR"], None, "00102"),
        )
        for reply, messages, second, shown in cases:
            with self.subTest(reply=reply):
                s.registry.clear_requests()
                s.registry.queue_reply(reply)
                if second:
                    s.registry.queue_reply("ZAUZETO")
                s.click(DIALOG, 6)
                s.wait_text(DIALOG, 3, "Unesite naziv za upis u evidenciju ")
                s.click(DIALOG, 9)
                for text in messages:
                    box = s.message(exe=EXE)
                    self.assertEqual("\n".join(l.rstrip() for l in box["text"].split("\n")), text)
                    s.answer("OK", exe=EXE)
                s.wait_text(DIALOG, 3, shown)
                bodies = [r[2] for r in s.registry.requests() if r[0] == "POST"]
                self.assertEqual(len(bodies), 2 if second else 1)
                self.assertRegex(bodies[0].decode(),
                                 r"^id_user=99999&zahtjev1=INSTALL&zahtjev2=MARKO&zahtjev3=KOR&zahtjev4=\d+$")
                if second:
                    self.assertEqual(bodies[1], second)
        self.assertEqual(s.ini()["VOZidavar"]["Glo:IDKorisnika"], "102")
        s.close(DIALOG)
        s.gone(DIALOG)
        s.wait_text(MAIN, 2, "0000102")
        self.close_down(s, program, "DA")

    def test_windows_as_a_user_sees_them(self):
        # Screenshots (build/screenshots/console_*.png) for a person to look
        # at; what is asserted is only that each window opens and closes.
        s = self.scenario(relay=True)
        s.write_console_ini(IDKorisnika=501, NazivKorisnika="MARKO", Grupa="KOR")
        s.relay.set_file("prijave.txt", "501 MARKO\r\n777 ANA\r\n")
        program = s.start(EXE)
        s.wait_window(MAIN, exe=EXE, timeout=20)
        s.wait_text(MAIN, 20, s.relay.host)

        def shot(name, title=DIALOG):
            vx.wait_painted(title)
            s.screenshot("console_" + name)

        shot("main", MAIN)
        s.click(MAIN, 11)
        s.wait_window(DIALOG, exe=EXE)
        s.wait_text(DIALOG, 3, "00501")
        shot("settings")
        s.click(DIALOG, 6)  # the registration, over the settings
        s.wait_text(DIALOG, 3, "Unesite naziv za upis u evidenciju ")
        shot("registration")
        s.registry.queue_reply("a|b|c|REG|100")
        s.click(DIALOG, 9)
        self.assertEqual(s.message(exe=EXE)["text"], "Registracija nije uspjela")
        s.answer("OK", exe=EXE)
        s.wait_text(DIALOG, 3, "00501")  # the settings again
        s.close(DIALOG)
        s.gone(DIALOG)

        s.click(MAIN, 12)
        s.wait_window(DIALOG, exe=EXE)
        shot("groups")
        for field, title, name in ((2, "Otvaranje nove grupe", "new_group"),
                                   (6, "Dodavanje korisnika", "add_user")):
            s.click(DIALOG, field)
            s.wait_window(title, exe=EXE)
            shot(name, title)
            s.close(title)
            s.gone(title)
        s.close(DIALOG)
        s.gone(DIALOG)

        for field, name, close in ((13, "new_version", 2), (14, "sign_ins", 1), (15, "about", 6)):
            s.click(MAIN, field)
            s.wait_window(DIALOG, exe=EXE)
            if field == 14:
                vx.wait_until(lambda: quiet_text(s, DIALOG, 6), timeout=30, what="the list's text")
            shot(name)
            s.click(DIALOG, close)
            s.gone(DIALOG)
        self.close_down(s, program, "DA")


if __name__ == "__main__":
    vx.main()
