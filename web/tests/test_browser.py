"""The web build in headless Chromium (Debian's chromium and chromedriver,
driven by python3-selenium): the module gives the programs' bytes and
pixels, the page shows the surface, refuses bad files and parameters,
rests while hidden and takes the wallpaper hosts' settings.

QV_WEB_OUT names the web build (scripts/build-web.sh OUTDIR), QV_NATIVE_CLI
the native quilvane-cli the pixels are compared with, QV_SCREENSHOTS where
the wallpaper screenshots go (default: OUTDIR/screenshots).
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

import pytest
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
REFERENCES = ROOT / "tests" / "data" / "reference"
OUT = pathlib.Path(os.environ["QV_WEB_OUT"]).resolve()
NATIVE_CLI = os.environ.get("QV_NATIVE_CLI", "")


def serve(folder, *options):
    server = subprocess.Popen([sys.executable, str(ROOT / "scripts" / "serve-web.py"), str(folder), "--port", "0",
                               *options], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    assert line.startswith("serving"), line
    return server, line.split(" at ")[1].strip()


@pytest.fixture(scope="module")
def site():
    """The build with the reference surfaces and the comparison beside it, served on 127.0.0.1."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="qv-web-site-"))
    for entry in OUT.iterdir():
        (folder / entry.name).symlink_to(entry)
    (folder / "reference").symlink_to(REFERENCES)
    (folder / "surface_compare.mjs").symlink_to(HERE / "surface_compare.mjs")
    cut = (REFERENCES / "init-m0-s1-48x32.qvf").read_bytes()[:5000]
    (folder / "damaged.qvf").write_bytes(cut)
    server, url = serve(folder)
    plain, plain_url = serve(folder, "--no-isolation")
    yield {"url": url, "plain_url": plain_url, "folder": folder}
    plain.terminate()
    plain.wait(timeout=10)
    server.terminate()
    server.wait(timeout=10)
    shutil.rmtree(folder)


@pytest.fixture(scope="module")
def browser():
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1280,720", "--hide-scrollbars"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(120)
    yield driver
    driver.quit()


def module_call(browser, site, body, threads=True):
    """Runs body (async JavaScript with World and firstDifference in scope) on a page of the site,
    with the threaded engine (the site is cross-origin isolated) or the plain one."""
    browser.get(site["url"] + "LivelyInfo.json")
    script = f"""
        const done = arguments[arguments.length - 1];
        globalThis.QUILVANE_THREADS = {'true' if threads else 'false'};
        (async () => {{
          const {{ World, hasThreads }} = await import('./quilvane.mjs');
          if (await hasThreads() !== {'true' if threads else 'false'}) throw new Error('not the engine asked for');
          const {{ firstDifference }} = await import('./surface_compare.mjs');
          const bytesOf = async (name) => new Uint8Array(await (await fetch(name)).arrayBuffer());
          {body}
        }})().then(done, (e) => done('error: ' + e.message));
    """
    return browser.execute_async_script(script)


@pytest.mark.parametrize("threads", [True, False])
def test_module_gives_the_reference_bytes(browser, site, threads):
    result = module_call(browser, site, """
        const out = [];
        for (const [from, run, produce] of [
            ['init-m0-s1-48x32.qvf', { steps: 100, seed: 2 }, 'run-m0-s1-then-s2-100steps.qvf'],
            ['in-budding.qvf', { picks: 77777, seed: 5 }, 'run-budding-s5-77777picks.qvf']]) {
          const w = await World.load(await bytesOf('reference/' + from));
          await w.run(run);
          out.push(firstDifference(w.save(), await bytesOf('reference/' + produce)));
          w.free();
        }
        return out;""", threads)
    assert result == ["", ""]


@pytest.mark.skipif(not NATIVE_CLI, reason="QV_NATIVE_CLI names no native quilvane-cli")
@pytest.mark.parametrize("mode,extra,biot", [("Species", "BCOM", 0), ("Energy", "BCOM", 3), ("Extra", "SPVR", 0),
                                             ("Age", "BCOM", 1)])
def test_render_gives_the_native_pixels(browser, site, mode, extra, biot, tmp_path):
    source = REFERENCES / "run-hormones-genders-s4-150steps.qvf"
    png = tmp_path / "native.png"
    arguments = [NATIVE_CLI, "render", str(source), "--mode", mode, "--extra", extra, "-o", str(png)]
    if biot:
        arguments += ["--biot-size", str(biot)]
    subprocess.run(arguments, check=True, capture_output=True)
    native = Image.open(png).convert("RGB")
    result = module_call(browser, site, f"""
        const w = await World.load(await bytesOf('reference/run-hormones-genders-s4-150steps.qvf'));
        const p = w.render({{ mode: '{mode}', extra: '{extra}', biotSize: {biot} }});
        const rgb = [];
        for (let i = 0; i < p.data.length; i += 4) rgb.push(p.data[i], p.data[i + 1], p.data[i + 2]);
        return {{ width: p.width, height: p.height, image: p instanceof ImageData, rgb: btoa(String.fromCharCode(...rgb)) }};""")
    import base64
    assert result["image"]
    assert (result["width"], result["height"]) == native.size
    assert base64.b64decode(result["rgb"]) == native.tobytes()


def test_module_refuses_a_damaged_file_with_the_programs_text(browser, site):
    message = module_call(browser, site, """
        try { await World.load(await bytesOf('damaged.qvf')); return 'loaded'; } catch (e) { return e.message; }""")
    if NATIVE_CLI:
        native = subprocess.run([NATIVE_CLI, "info", str(site["folder"] / "damaged.qvf")], capture_output=True, text=True)
        # the programs name the file before the detail; the module has no file name
        assert native.returncode != 0
        first, _, detail = message.partition(": ")
        assert first in native.stderr and detail in native.stderr, (message, native.stderr)
    assert message not in ("", "loaded")


def open_page(browser, site, query, width=1280, height=720):
    # the viewport itself, whatever the window's frame takes
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
    browser.get(site["url"] + "index.html" + query)
    WebDriverWait(browser, 60).until(lambda d: d.execute_script("return window.quilvane?.view?.frame?.clock > 0"))


def frame(browser):
    return browser.execute_script(
        "const f = window.quilvane.view.frame; return {clock: f.clock, picks: f.picksMade, columns: f.columns,"
        " rows: f.rows, biot: f.biotSize, messages: window.quilvane.messages, settings: window.quilvane.settings};")


def test_wallpaper_address_fills_the_window(browser, site):
    shots = pathlib.Path(os.environ.get("QV_SCREENSHOTS", OUT / "screenshots"))
    shots.mkdir(parents=True, exist_ok=True)
    for width, height in ((1280, 720), (1920, 1080)):
        open_page(browser, site, "?mode=Energy&size=fit&biot=4&seed=7&cpu=50&controls=0&key=0", width, height)
        f = frame(browser)
        inner = browser.execute_script("return [innerWidth, innerHeight]")
        assert inner == [width, height]
        assert (f["columns"], f["rows"]) == (inner[0] // 4, inner[1] // 4)
        assert f["settings"]["mode"] == "Energy" and f["messages"] == []
        shot = shots / f"wallpaper-{width}x{height}.png"
        browser.save_screenshot(str(shot))
        picture = Image.open(shot).convert("RGB")
        assert picture.size == (width, height)
        colours = picture.getcolors(1 << 20)
        assert colours and len(colours) > 8, "the surface shows many colours"


def test_surface_parameter_loads_a_file(browser, site):
    open_page(browser, site, "?surface=reference/in-budding.qvf&seed=3")
    f = frame(browser)
    assert (f["columns"], f["rows"]) == (48, 32) and f["messages"] == []
    browser.save_screenshot(str(pathlib.Path(os.environ.get("QV_SCREENSHOTS", OUT / "screenshots")) / "page.png"))


def test_a_refused_surface_address_is_named_and_a_new_surface_runs(browser, site):
    open_page(browser, site, "?surface=damaged.qvf&seed=7&size=50x30")
    f = frame(browser)
    assert f["messages"] == ["surface=damaged.qvf: Invalid QVF File: shorter than its header says (5000 of 259072 bytes)"]
    assert (f["columns"], f["rows"]) == (50, 30)


def test_bad_parameters_are_named_and_their_defaults_used(browser, site):
    open_page(browser, site, "?biot=99&mode=Colours&cpu=0&seed=7")
    f = frame(browser)
    text = browser.find_element(By.ID, "message").text
    for name in ("biot=99", "mode=Colours", "cpu=0"):
        assert name in text
    assert f["settings"]["biot"] == 4 and f["settings"]["mode"] == "Species" and f["settings"]["cpu"] == 50
    assert f["biot"] == 4


def test_a_damaged_file_is_refused_and_the_surface_runs_on(browser, site):
    open_page(browser, site, "?seed=7&size=60x40")
    before = frame(browser)
    browser.find_element(By.ID, "load").send_keys(str(site["folder"] / "damaged.qvf"))
    WebDriverWait(browser, 30).until(lambda d: d.find_element(By.ID, "message").text)
    message = browser.find_element(By.ID, "message").text
    assert message == "damaged.qvf: Invalid QVF File: shorter than its header says (5000 of 259072 bytes)"
    time.sleep(1)
    after = frame(browser)
    assert (after["columns"], after["rows"]) == (before["columns"], before["rows"]) == (60, 40)
    assert after["clock"] > before["clock"]


# Asks the engine worker for its clock twice, 1.5 s apart, once the page is
# hidden, and keeps the answers for the test to read when it is back.
REST_PROBE = """
window.restProbe = {};
const ask = () => new Promise((answer) => {
  const worker = window.quilvane.worker;
  const take = (e) => {
    if (e.data.type !== 'status') return;
    worker.removeEventListener('message', take);
    answer(e.data.clock);
  };
  worker.addEventListener('message', take);
  worker.postMessage({ type: 'status' });
});
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
document.addEventListener('visibilitychange', async () => {
  if (document.visibilityState !== 'hidden') return;
  await pause(300);
  restProbe.first = await ask();
  await pause(1500);
  restProbe.second = await ask();
}, { once: true });
"""


def test_hidden_the_worker_takes_no_steps(browser, site):
    open_page(browser, site, "?seed=7&size=60x40&cpu=100")
    page = browser.current_window_handle
    browser.execute_script(REST_PROBE)
    # another tab in front hides the page, as a covered wallpaper is hidden
    browser.switch_to.new_window("tab")
    browser.get(site["url"] + "LivelyInfo.json")
    time.sleep(3)
    browser.close()
    browser.switch_to.window(page)
    probe = browser.execute_script("return window.restProbe")
    assert probe["first"] > 0 and probe["second"] == probe["first"], probe
    # shown again, it goes on
    WebDriverWait(browser, 10).until(
        lambda d: d.execute_script("return window.quilvane.view.frame.clock") > probe["second"])


def test_wallpaper_hosts_set_the_page(browser, site):
    open_page(browser, site, "?seed=7&biot=4")
    browser.execute_script("livelyPropertyListener('mode', 2); livelyPropertyListener('cpu', 2000);")
    f = frame(browser)
    assert f["settings"]["mode"] == "Energy"
    assert browser.find_element(By.ID, "mode").get_attribute("value") == "Energy"
    assert f["settings"]["cpu"] == 50 and any(m.startswith("cpu=2000") for m in f["messages"])
    browser.execute_script("wallpaperPropertyListener.applyUserProperties({ biot: { value: 6 }, extra: { value: 'SPVR' } });"
                           "wallpaperPropertyListener.applyGeneralProperties({ fps: 30 });")
    WebDriverWait(browser, 30).until(lambda d: d.execute_script("return window.quilvane.view.frame.biotSize") == 6)
    f = frame(browser)
    assert f["settings"]["extra"] == "SPVR" and f["settings"]["fps"] == 30


def test_the_engine_follows_the_isolation_and_says_so(browser, site):
    open_page(browser, site, "?seed=7&size=120x80&cpu=300")
    assert browser.execute_script("return crossOriginIsolated")
    WebDriverWait(browser, 30).until(lambda d: "tiled engine" in d.find_element(By.ID, "engineNote").text)
    # three threads pay for the budget, as many as the machine gives the page
    cores = min(browser.execute_script("return navigator.hardwareConcurrency"), 16)
    threads = max(1, min(cores - 1 or 1, 3))
    assert browser.find_element(By.ID, "engineNote").text.startswith(f"tiled engine, {threads} thread")
    clock = frame(browser)["clock"]
    WebDriverWait(browser, 30).until(lambda d: d.execute_script("return window.quilvane.view.frame.clock") > clock + 5)
    plain = dict(site, url=site["plain_url"])
    open_page(browser, plain, "?seed=7&size=120x80&cpu=300")
    assert not browser.execute_script("return crossOriginIsolated")
    assert browser.find_element(By.ID, "engineNote").text == "exact engine, one thread: the page is not cross-origin isolated"


def test_drop_loads_and_save_downloads(browser, site):
    open_page(browser, site, "?seed=7&size=60x40")
    dropped = browser.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
          const bytes = await (await fetch('reference/in-budding.qvf')).arrayBuffer();
          const carried = new DataTransfer();
          carried.items.add(new File([bytes], 'in-budding.qvf'));
          document.dispatchEvent(new DragEvent('drop', { dataTransfer: carried, bubbles: true, cancelable: true }));
        })().then(() => done(true), (e) => done(e.message));""")
    assert dropped is True
    WebDriverWait(browser, 30).until(lambda d: d.execute_script("return window.quilvane.view.frame.columns") == 48)
    saved = browser.execute_async_script("""
        const done = arguments[arguments.length - 1];
        HTMLAnchorElement.prototype.click = async function () {
          const bytes = new Uint8Array(await (await fetch(this.href)).arrayBuffer());
          const { World } = await import('./quilvane.mjs');
          const w = await World.load(bytes);
          done({ name: this.download, columns: w.columns, rows: w.rows, clock: w.clock });
        };
        document.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true }));""")
    assert saved["name"].startswith("surface-") and saved["name"].endswith(".qvf")
    assert (saved["columns"], saved["rows"]) == (48, 32) and saved["clock"] > 0


def test_the_picture_follows_the_window_without_reseeding(browser, site):
    open_page(browser, site, "?mode=Energy&size=fit&biot=4&seed=7&controls=0&key=0", 800, 600)
    before = frame(browser)
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": 1500, "height": 900, "deviceScaleFactor": 1, "mobile": False})
    WebDriverWait(browser, 10).until(lambda d: d.execute_script("return document.getElementById('surface').width") == 1500)
    after = frame(browser)
    assert (after["columns"], after["rows"]) == (before["columns"], before["rows"]) == (200, 150)
    assert after["clock"] >= before["clock"]
    # the surface wraps: the picture repeats into the new space, no black margin
    shot = pathlib.Path(tempfile.mkdtemp()) / "resized.png"
    browser.save_screenshot(str(shot))
    picture = Image.open(shot).convert("RGB")
    assert picture.size == (1500, 900)
    corner = picture.crop((1400, 800, 1500, 900)).getcolors(1 << 16)
    assert corner and len(corner) > 4


# The desktop program's keys that the page takes, as its help must list them.
PAGE_KEYS = {"F1", "Escape", "F11", "Space", "Return", "Ctrl+O", "Ctrl+S", "D", "T",
             "S", "E", "N", "M", "P", "A", "B", "R", "L", "H", "G", "X"}
PAGE_PARAMETERS = {"mode", "extra", "size", "biot", "seed", "init", "cpu", "fps", "engine", "surface", "key", "controls"}

# Every key of a wide set, alone and with Ctrl, dispatched to the page with
# the help closed: the names of those the page takes (it prevents the
# browser's default), as the help names them.
KEYS_TAKEN = """
HTMLAnchorElement.prototype.click = () => {};  // no download from Ctrl+S
HTMLInputElement.prototype.click = () => {};   // no file picker from Ctrl+O
const names = [...'abcdefghijklmnopqrstuvwxyz0123456789'].map((k) => [k, k.toUpperCase()])
  .concat([...Array(12).keys()].map((i) => [`F${i + 1}`, `F${i + 1}`]),
          [[' ', 'Space'], ['Enter', 'Return'], ['Tab', 'Tab'], ['Backspace', 'Backspace']]);
const taken = [];
for (const [key, name] of names) for (const ctrlKey of [false, true]) {
  document.getElementById('help').hidden = true;
  const e = new KeyboardEvent('keydown', { key, ctrlKey, bubbles: true, cancelable: true });
  document.body.dispatchEvent(e);
  if (e.defaultPrevented) taken.push((ctrlKey ? 'Ctrl+' : '') + name);
}
document.getElementById('help').hidden = true;
return taken;
"""


def help_tables(browser):
    return browser.execute_script("""
        return [...document.querySelectorAll('#help table')].map((t) =>
          [...t.querySelectorAll('tbody tr')].map((r) => [...r.cells].map((c) => c.textContent)));""")


def test_f1_shows_the_help_of_every_key_and_parameter_and_escape_closes_it(browser, site):
    from selenium.webdriver.common.keys import Keys
    open_page(browser, site, "?seed=7&size=60x40")
    help_box = browser.find_element(By.ID, "help")
    assert not help_box.is_displayed()
    browser.find_element(By.TAG_NAME, "body").send_keys(Keys.F1)
    WebDriverWait(browser, 5).until(lambda d: help_box.is_displayed())
    keys, parameters = help_tables(browser)
    listed = {name for row in keys for name in row[0].split(", ")}
    assert listed == PAGE_KEYS
    assert {row[0] for row in parameters} == PAGE_PARAMETERS
    assert ["biot", "pixels a cell edge of a new surface", "a whole number from 1 to 20", "4"] in parameters
    assert ["cpu", "the CPU budget", "a whole number from 1 to 1600 (percent of one core)", "50"] in parameters
    text = help_box.text
    assert "Ctrl+O" in text and "drop one" in text and "surface-CLOCK.qvf" in text
    browser.switch_to.active_element.send_keys(Keys.ESCAPE)
    WebDriverWait(browser, 5).until(lambda d: not help_box.is_displayed())
    # the ? control opens it too, and its Close button closes it
    browser.find_element(By.ID, "helpButton").click()
    WebDriverWait(browser, 5).until(lambda d: help_box.is_displayed())
    browser.find_element(By.ID, "helpClose").click()
    assert not help_box.is_displayed()
    # F11, a key pressed, puts the page in full screen and takes it out
    for on in (True, False):
        browser.find_element(By.TAG_NAME, "body").send_keys(Keys.F11)
        WebDriverWait(browser, 5).until(lambda d: d.execute_script("return !!document.fullscreenElement") == on)


def test_the_help_lists_every_key_the_page_takes(browser, site):
    open_page(browser, site, "?seed=7&size=60x40")
    taken = set(browser.execute_script(KEYS_TAKEN))
    # Escape is taken only while the help is open: the browser's own otherwise
    assert taken == PAGE_KEYS - {"Escape"}
    open_page(browser, site, "?seed=7&size=60x40")
    browser.execute_script("document.getElementById('helpButton').click()")
    prevented = browser.execute_script("""
        const e = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
        document.body.dispatchEvent(e);
        return [e.defaultPrevented, document.getElementById('help').hidden];""")
    assert prevented == [True, True]
