#!/usr/bin/env python3
"""`make web-test`: the browser build played in headless Chromium, checked against the desktop.

Serves build/web on the loopback, opens the game in a phone-sized page (450 x 800, touch) and checks:
  - a picture of the run (the straight bot, three seconds in) is the desktop window's picture of the
    same moment: the bride and the track where the camera puts them;
  - a touch drag to the right steers her: the road, which the camera keeps her in front of, slides
    to the left of the picture;
  - progress survives a reload: a page that played level 6.1 is reloaded without options and
    starts at level 6.1, as the desktop does from the same save;
  - a damaged store is put aside at the next load and the game starts afresh, as on the desktop;
  - the game is heard: after the page's first touch its audio context runs and the clips it starts
    (with sound in them) go to the speakers at the master volume of the sound setting;
  - the world clock asked through the browser (page option world-clock) reaches this server's own
    stand-in, and a missing, an oversized or an unreachable one fails with the desktop's texts.
It prints the download's size, the time to the first picture and the frame cost in the browser.
Usage: scripts/web-test.py [--web build/web] [--native build/default/aisle]
"""
import argparse
import gzip
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import runpy  # noqa: E402
import types  # noqa: E402

# The server's file has a dash in its name, so it is read by path rather than imported.
web_serve = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(__file__), "web-serve.py"), run_name="web_serve"))

WIDTH, HEIGHT = 450, 800
LARGEST_ANSWER = 8 << 20
WORLD_CLOCK_TIMEOUT = 10  # seconds the daily reward waits for the world clock


class TestServer(web_serve.Handler):
    """The build, and world clocks of the test's own: one that answers as the real service does,
    one whose answer is larger than the game takes, one slower than the game waits. Each request
    to them is counted."""
    asked = {}

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.startswith("/world-clock"):
            TestServer.asked[path] = TestServer.asked.get(path, 0) + 1
        if path == "/world-clock":
            self.answer(b'{"currentDateTime": "2031-05-17T08:15+00:00"}')
        elif path == "/world-clock-large":
            self.answer(b" " * (LARGEST_ANSWER + 1024))
        elif path == "/world-clock-slow":
            time.sleep(WORLD_CLOCK_TIMEOUT + 2)
            self.answer(b'{"currentDateTime": "2031-05-17T08:15+00:00"}')
        else:
            super().do_GET()

    def answer(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (ConnectionResetError, BrokenPipeError):
            pass  # the page stopped an answer larger than it takes, or gave up waiting


def decode_png(data):
    """The PNG's width, height and rows of RGB pixels (8-bit RGB or RGBA, not interlaced)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, chunks = 8, []
    width = height = channels = 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            assert body[8] == 8 and body[9] in (2, 6) and body[12] == 0, "an 8-bit RGB(A) PNG"
            channels = 3 if body[9] == 2 else 4
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def differing(a, b, tolerance=48):
    """The share of pixels of two same-sized pictures that differ by more than `tolerance` in a channel."""
    assert len(a) == len(b) and len(a[0]) == len(b[0]), "pictures of different sizes"
    count = sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if max(abs(x - y) for x, y in zip(pa, pb)) > tolerance)
    return count / (len(a) * len(a[0]))


def pinkish(c):
    """The first level's road is pink: red and blue well above green."""
    return c[0] > c[1] + 40 and c[2] > c[1] + 10


def road_middle(rows):
    """The mean column of the road's pixels in rows a little above the bride, where the whole width
    of the road is in the picture."""
    columns = [x for row in rows[280:360] for x, c in enumerate(row) if pinkish(c)]
    return sum(columns) / len(columns) if columns else -1


def native_picture(native, args, at, workdir, name):
    shot = os.path.join(workdir, name + ".png")
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", native, "play", "--size", f"{WIDTH}x{HEIGHT}",
               "--screenshot", shot, "--at", str(at), "--save-dir", os.path.join(workdir, name + "-save")] + args
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(shot, "rb") as f:
        return decode_png(f.read())[2]


class Page:
    def __init__(self, browser, base):
        self.browser, self.base = browser, base

    def open(self, query):
        started = time.monotonic()
        self.browser.call("Page.navigate", url=f"{self.base}/aisle.html?{query}")
        waited = self.browser.wait_for(
            "typeof Module !== 'undefined' && Module.calledRun && Module._aisle_web_frames_drawn() > 0", 60)
        if waited is None:
            raise AssertionError(f"no picture for ?{query}: " + "\n".join(self.browser.console[-20:]))
        return time.monotonic() - started

    def held_picture(self):
        if self.browser.wait_for("Module._aisle_web_held() === 1", 120) is None:
            raise AssertionError("the page never held its picture")
        time.sleep(0.2)  # a frame after it is held, so that the page shows it
        return decode_png(self.browser.screenshot())[2]

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", default="build/web")
    parser.add_argument("--native", default="build/default/aisle")
    args = parser.parse_args()
    failures = []

    def check(ok, what):
        print(("ok      " if ok else "FAILED  ") + what)
        if not ok:
            failures.append(what)

    sizes = {name: os.path.getsize(os.path.join(args.web, name)) for name in
             ("aisle.html", "aisle.js", "aisle.worker.js", "aisle.wasm", "aisle.data")}
    compressed = sum(len(gzip.compress(open(os.path.join(args.web, n), "rb").read(), 9)) for n in sizes)
    print(f"download: {sum(sizes.values()) / 1e6:.2f} MB, {compressed / 1e6:.2f} MB compressed (gzip -9) "
          f"({', '.join(f'{n} {s / 1e6:.2f} MB' for n, s in sizes.items())})")

    server = web_serve.serve(args.web, "127.0.0.1", 0, TestServer)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    workdir = tempfile.mkdtemp(prefix="aisle-web-test-")
    browser = cdp.Browser(WIDTH, HEIGHT)
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page = Page(browser, base)

        # The picture of the run against the desktop's.
        first = page.open("bot=straight&screenshot=1&at=3")
        print(f"first picture {first:.2f} s after the page was asked for")
        web = page.held_picture()
        desktop = native_picture(args.native, ["--bot", "straight"], 3, workdir, "run")
        share = differing(web, desktop)
        check(share < 0.03, f"the run three seconds in is the desktop's picture ({share:.1%} of the pixels differ)")

        # A drag steers her: the camera follows her, so the road slides the other way. Undragged,
        # the road is centred on the picture (the held picture above); after a drag to the right
        # its middle is well left of the centre.
        page.open("scene=GamePlay")
        page.touch("touchStart", 225, 600)
        for step in range(1, 11):
            time.sleep(0.05)
            page.touch("touchMove", 225 + step * 15, 600)
        time.sleep(1.0)
        dragged = decode_png(browser.screenshot())[2]
        page.touch("touchEnd", 375, 600)
        before, after = road_middle(web), road_middle(dragged)
        check(abs(before - WIDTH / 2) < 10 and after < WIDTH / 2 - 30,
              f"a drag to the right steers her right (the road's middle from {before:.0f} to {after:.0f} px)")

        # Progress survives a reload.
        page.open("level=6.1&scene=GamePlay")
        time.sleep(3.0)  # the store's own timer writes within two seconds; the page keeps it
        page.open("scene=GamePlay&screenshot=1&at=1")
        reloaded = page.held_picture()
        saved = native_picture(args.native, ["--level", "6.1", "--scene", "GamePlay"], 1, workdir, "level-6.1")
        fresh = native_picture(args.native, ["--scene", "GamePlay"], 1, workdir, "fresh")
        share_saved, share_fresh = differing(reloaded, saved), differing(reloaded, fresh)
        check(share_saved < 0.03 and share_fresh > 0.05,
              f"after a reload the page plays the saved level 6.1 ({share_saved:.1%} off its picture, "
              f"{share_fresh:.1%} off a fresh start's)")

        # A damaged store (its file overwritten, its write-ahead log gone) is put aside and the game
        # starts afresh, as on the desktop.
        browser.evaluate("new Promise(done => { for (const log of ['-wal', '-shm']) {"
                         " if (FS.analyzePath('/save/store.sqlite3' + log).exists) FS.unlink('/save/store.sqlite3' + log); }"
                         " FS.writeFile('/save/store.sqlite3', 'not a store '.repeat(400)); FS.syncfs(false, done); })")
        page.open("scene=GamePlay&screenshot=1&at=1")
        damaged = page.held_picture()
        put_aside = browser.evaluate("FS.readdir('/save').some(name => name.startsWith('store.sqlite3.corrupt-'))")
        share = differing(damaged, fresh)
        check(share < 0.03 and put_aside,
              f"a damaged store is put aside and the game starts afresh ({share:.1%} off a fresh start's picture)")

        # The game is heard once the page has been touched: the music, and the straight bot's
        # first pickup (eight seconds into the run), a clip of its own.
        page.open("scene=GamePlay&bot=straight")
        time.sleep(1.0)
        before = browser.evaluate("[Module.aisleSound.context.state, Module.aisleSound.started]")
        page.touch("touchStart", 225, 700)
        page.touch("touchEnd", 225, 700)
        # The pickup comes eight seconds of game time in; a busy machine's software renderer may take
        # several times that in wall time, so the wait is generous (it ends as soon as a clip starts).
        browser.wait_for(f"Module.aisleSound.context.state === 'running' && Module.aisleSound.started > {before[1]}", 60)
        heard = browser.evaluate(
            "(() => { const s = Module.aisleSound;"
            " const loudest = s.buffers.map(b => b.getChannelData(0).reduce((m, x) => Math.max(m, Math.abs(x)), 0));"
            " return {state: s.context.state, time: s.context.currentTime, started: s.started,"
            " master: s.master.gain.value, buffers: s.buffers.length, quietest: Math.min(...loudest)}; })()")
        check(heard["state"] == "running" and heard["time"] > 1 and heard["started"] > before[1] and heard["master"] == 1
              and heard["buffers"] > 0 and heard["quietest"] > 0.02,
              f"the game is heard after the first touch (audio {before[0]} before it, then {heard['state']} "
              f"{heard['time']:.1f} s; {heard['started'] - before[1]} clips started since; every one of the "
              f"{heard['buffers']} clips reaches {heard['quietest']:.2f} or more; master volume {heard['master']})")

        # The world clock through the browser's fetch: the menu's daily reward asks it as it opens
        # (three times before it gives up). The game's attempts are read from its own log: a browser
        # may send an idempotent request again on its own after a dropped connection, so the server
        # sees at least as many requests as the game made, not always exactly as many.
        dead = web_serve.serve(args.web, "127.0.0.1", 0)
        closed = f"http://127.0.0.1:{dead.server_address[1]}/world-clock"
        dead.server_close()  # a port nothing listens on
        cases = [("/world-clock", 1, None), ("/world-clock-missing", 3, "HTTP 404"),
                 ("/world-clock-large", 3, "the answer is larger than 8 MiB"),
                 ("/world-clock-slow", 3, "Timeout was reached"),
                 (closed, 3, "Couldn't connect to server")]
        for address, attempts, failure in cases:
            browser.evaluate("true")  # the console lines of the page before, read to the end
            TestServer.asked.clear()
            seen = len(browser.console)
            page.open("scene=Menu&world-clock=" + address)
            path = urllib.parse.urlparse(address).path if address.startswith("/") else None

            def clock_lines():
                return [line for line in browser.console[seen:] if "World Clock" in line]

            deadline = time.monotonic() + 3 * WORLD_CLOCK_TIMEOUT + 20
            while time.monotonic() < deadline and not any("Error Loading World Clock:" in x for x in clock_lines()):
                if failure is None and TestServer.asked.get(path, 0) >= 1:
                    browser.wait_for("false", 2.0)  # long enough for a retry, were the answer not taken
                    break
                browser.wait_for("false", 0.2)  # the page's console lines meanwhile
            lines, count = clock_lines(), TestServer.asked.get(path, 0)
            made = 1 + sum("Error Loading World Clock. Retrying connection" in line for line in lines)
            if failure is None:
                ok = count >= 1 and not lines
            else:
                # A failed attempt logs a retry line; the last one is followed by the failure itself.
                made -= 1
                reached = count >= made if path else count == 0
                ok = made == attempts and reached and "[warning] Error Loading World Clock:" + failure in lines
            check(ok, f"the world clock at {address} through the browser: {made} attempt{'s' if made != 1 else ''}, the server asked "
                      f"{count} times, {lines[-1] if lines else 'its answer taken'}")

        # The cost of a frame in the browser: the bench page, a level's frames with the straight bot.
        page.open("bench=600&bot=straight&scene=GamePlay")
        browser.wait_for("true", 0.5)
        print("in the browser: " + next((line for line in browser.console if line.startswith("aisle bench:")),
                                        "no bench line"))
    finally:
        browser.close()
        server.shutdown()
    if failures:
        print("\n".join(browser.console[-20:]), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
