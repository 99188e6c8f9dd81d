// The browser build in Debian's headless Chromium, played as a person plays
// it: the home screen, sound from the first press, Level01 won with the
// mouse at a recorded replay's points and times, then a reload and a
// browser restart that must find the level's stars and the gold again, and
// a damaged save in the browser's storage set aside; then on a phone (touch
// only, ratio 2.625): Level01 won by touch, turned to portrait and back,
// hidden, backed out of with the browser's back, and started again with no
// network. Any page error, console error or failed request fails it.
// ARCHERY_PHONE_PNG names a folder for the phone's screenshots.
//
//   node --test tests/web/browser.test.js      (after make web-build)
// ARCHERY_WEB_PAGE names another build's page folder.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');

const {launch, summary} = require('./chromium');
const {serve} = require('../../scripts/web-serve');

const root = path.join(__dirname, '..', '..');
const pageFolder = process.env.ARCHERY_WEB_PAGE || path.join(root, 'build-web', 'page');
const replayFile = path.join(root, 'tests', 'fixtures', 'replays', 'levels', 'level01.jsonl');
const width = 1280;
const height = 720;
// Replays are recorded at 1920x1080; the camera maps the screen to the world
// in proportion, so the same aim at 1280x720 is the points scaled.
const scale = width / 1920;

const elementNamed = (s, name) => (s.ui || []).find((e) => e.name === name);

// Waits until the page's summary satisfies `ready` (a function of it, run
// in the page) and returns that summary.
async function waitFor(page, what, ready, timeout = 60000) {
  try {
    const handle = await page.waitForFunction(
        (source) => {
          const s = window.archerySummary ? window.archerySummary() : {};
          return new Function('s', `return (${source})(s)`)(s) ? s : null;
        },
        {polling: 50, timeout}, ready.toString());
    return await handle.jsonValue();
  } catch (e) {
    const s = await summary(page).catch(() => ({}));
    const seen = `scene ${s.scene}, state ${s.state}, UI ${(s.ui || []).map((u) => u.name).join(' ')}`;
    throw new Error(`waiting for ${what}: ${e.message}; the page shows ${seen}`);
  }
}

// A screen is ready for a press once it stands still: no fade over it.
const settled = (scene) => `(s) => s.scene === '${scene}' && !(s.ui || []).some((e) => e.name === 'Fade')`;

async function press(page, s, name) {
  const e = elementNamed(s, name);
  assert.ok(e && e.interactable, `${name} is on screen and can be pressed`);
  const [x, y, w, h] = e.rect;
  await page.mouse.click(x + w / 2, y + h / 2);
}

// The replay's events at their times after the level appeared, as the
// headless run delivers them: each in the first frame whose time reaches it.
// With `touch`, one finger plays it: a touch screen has no moves between
// presses.
async function playReplay(page, events, {touch = false, toPage = scale} = {}) {
    const start = (await waitFor(page, 'Level01', (s) => s.scene === 'Level01')).time;
    let touching = false;
    for (const e of events) {
        for (;;) {
            const s = await summary(page);
            if (s.time - start + 1 / 60 >= e.t) break;
        }
        const x = e.x * toPage;
        const y = e.y * toPage;
        if (touch) {
            if (e.type === 'down') await page.touchscreen.touchStart(x, y);
            if (e.type === 'move' && touching) await page.touchscreen.touchMove(x, y);
            if (e.type === 'up') await page.touchscreen.touchEnd();
            touching = e.type === 'down' || (touching && e.type !== 'up');
            continue;
        }
        await page.mouse.move(x, y);
        if (e.type === 'down') await page.mouse.down();
        if (e.type === 'up') await page.mouse.up();
    }
}

// What a person sees of their progress: the gold on the home screen, Level02
// open on the select screen; and what the data store read back.
async function expectProgress(page, progress) {
  const home = await waitFor(page, 'the home screen', settled('HomeLevel'));
  assert.equal(elementNamed(home, 'goldText').text, String(progress.gold), 'gold on the home screen');
  assert.equal(home.saved.gold, progress.gold, 'gold in the data store');
  assert.equal(home.saved.stars[0], progress.stars, "Level01's stars in the data store");
  await press(page, home, 'playButton');
  const select = await waitFor(page, 'the select screen', settled('SelectLevel'));
  assert.ok(elementNamed(select, 'levelButton2').interactable, 'Level02 is open');
}

// Reads or replaces a file of the data folder where the page keeps it: the
// browser's IndexedDB, as Emscripten's IDBFS stores it (one database named
// after the folder, entries keyed by path). Run in the page.
async function storedFile(name, replacement) {
  const request = (r) => new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  const [info] = await indexedDB.databases();
  const db = await request(indexedDB.open(info.name));
  const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
  const key = `${info.name}/${name}`;
  if (replacement !== undefined) {
    await request(store.put({timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(replacement)}, key));
  }
  const entry = await request(store.get(key));
  db.close();
  return entry ? new TextDecoder().decode(entry.contents) : null;
}

function watchForProblems(page, problems, server) {
  // The browser asks for /favicon.ico for the documents other than the
  // game's page (which names its icon), none of which the site has.
  const favicon = (url) => new URL(url).pathname === '/favicon.ico';
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' && !favicon(m.location().url || server.url)) problems.push(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure().errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400 && !favicon(r.url())) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
}

// A phone held in landscape, touch only. The UI's rectangles are in the
// canvas's pixels, the touches in CSS pixels.
const phone = (width, height) =>
    ({width, height, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: width > height});
const pixelRatio = (page) => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.width / c.clientWidth;
});
// Where a button stands, in CSS pixels, once it stands still: a panel still
// coming in moves its buttons, and a person presses where the button stands
// (slow machines show the entrance over more frames).
async function standingPlace(page, s, name) {
    let e = elementNamed(s, name);
    assert.ok(
        e && e.interactable,
        `${name} is on screen and can be pressed (pressable: ${
            (s.ui || []).filter((u) => u.interactable).map((u) => u.name).join(' ')})`);
    for (let tries = 0; tries < 100; ++tries) {
        await new Promise((done) => setTimeout(done, 150));
        const now = elementNamed(await summary(page), name);
        if (!now) break;
        const still = JSON.stringify(now.rect) === JSON.stringify(e.rect);
        e = now;
        if (still) break;
    }
    const ratio = await pixelRatio(page);
    const [x, y, w, h] = e.rect;
    return {x: (x + w / 2) / ratio, y: (y + h / 2) / ratio};
}
async function tap(page, s, name) {
    const at = await standingPlace(page, s, name);
    await page.touchscreen.tap(at.x, at.y);
}
// A mouse click as a person makes it, the button held for a moment.
async function click(page, s, name) {
    const at = await standingPlace(page, s, name);
    await page.mouse.click(at.x, at.y, {delay: 50});
}
// The page hidden or shown, as a phone's browser reports it.
const hidePage = (page, hidden) => page.evaluate((hidden) => {
    if (hidden) {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    } else {
        delete document.hidden;
        delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const shots = (s) => JSON.stringify([s.arrowsLeft, s.goldEarned, s.centerShoot]);
const screenshotFolder = process.env.ARCHERY_PHONE_PNG;
async function picture(page, name) {
    if (screenshotFolder) await page.screenshot({path: path.join(screenshotFolder, `${name}.png`)});
}

test('the browser build plays Level01 to a win and keeps it across a reload and a restart', async (t) => {
  assert.ok(fs.existsSync(path.join(pageFolder, 'index.html')), `${pageFolder}/index.html (make web-build)`);
  const events = fs.readFileSync(replayFile, 'utf8').split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
  const server = await serve(pageFolder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'archery-chromium-'));
  const problems = [];
  let browser = await launch(profile, {width, height});
  t.after(async () => {
    await browser.close();
    await server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  });
  let page = (await browser.pages())[0] || (await browser.newPage());
  watchForProblems(page, problems, server);
  let progress;

  await t.test('the home screen appears', async () => {
    await page.goto(server.url);
    const home = await waitFor(page, 'the home screen', settled('HomeLevel'));
    assert.equal(elementNamed(home, 'goldText').text, '0', 'a first visit starts with no gold');
    assert.equal(home.saved.stars[0], 0);
    assert.ok(!elementNamed(home, 'exitButton'), 'a page cannot close itself: no Quit');
    assert.deepEqual(problems, []);
  });

  await t.test('Level01 is won with the replay', async () => {
    await press(page, await summary(page), 'playButton');
    // Browsers let a page's sound start only once the player has pressed something.
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', {timeout: 5000});
    await press(page, await waitFor(page, 'the select screen', settled('SelectLevel')), 'levelButton1');
    await playReplay(page, events);
    const won = await waitFor(page, 'the win', (s) => s.state === 'FINISHED' || s.state === 'OVER');
    assert.equal(won.state, 'FINISHED', 'the level is won');
    assert.ok(won.starsNumber >= 1, 'with stars');
    progress = {gold: won.storedGold, stars: won.starsNumber};
    assert.ok(progress.gold > 0, 'with gold');
    await waitFor(page, 'the win panel', (s) => (s.ui || []).some((e) => e.name === 'NextLevel' && e.interactable));
    // A person looks at the panel before reloading: by then the copy to the
    // browser's storage has finished. (Whether it has is for the reload to
    // find out, so a copy that never ends is no error here.)
    await page.waitForFunction(() => Module.storageIdle === true, {timeout: 5000}).catch(() => {});
    assert.deepEqual(problems, []);
  });

  await t.test('a reload finds the stars and gold', async () => {
    await page.reload();
    await expectProgress(page, progress);
    assert.deepEqual(problems, []);
  });

  await t.test('a browser restart finds them too', async () => {
    await browser.close();
    browser = await launch(profile, {width, height});
    page = (await browser.pages())[0] || (await browser.newPage());
    watchForProblems(page, problems, server);
    await page.goto(server.url);
    await expectProgress(page, progress);
    assert.deepEqual(problems, []);
  });

  await t.test(
      'progress backed up in settings restores into a fresh browser; a damaged backup changes nothing', async () => {
          const dump = (p) => p.evaluate(() => Module.UTF8ToString(Module._archery_save_dump()));
          const openSettings = async (p) => {
              await click(p, await waitFor(p, 'the home screen', settled('HomeLevel')), 'settingsButton');
              return waitFor(
                  p, 'the settings panel',
                  (s) => (s.ui || []).some((e) => e.name === 'restoreButton' && e.interactable));
          };
          await page.keyboard.press('Escape');  // home from the select screen, where the restart's check ended
          const saved = await dump(page);
          assert.match(saved, /"files"/, 'the page gives the save dump');
          const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'archery-downloads-'));
          t.after(() => fs.rmSync(downloads, {recursive: true, force: true}));
          const cdp = await page.createCDPSession();
          await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
          const settingsPanel = await openSettings(page);
          await picture(page, 'settings-16x9');
          await click(page, settingsPanel, 'backupButton');
          const today = new Date();
          const day = [today.getFullYear(), today.getMonth() + 1, today.getDate()]
                          .map((n) => String(n).padStart(2, '0'))
                          .join('-');
          const backup = path.join(downloads, `archery-progress-${day}.archery`);
          for (let tries = 0; !fs.existsSync(backup) && tries < 100; ++tries)
              await new Promise((done) => setTimeout(done, 100));
          assert.ok(fs.existsSync(backup), `downloaded as ${path.basename(backup)} (${fs.readdirSync(downloads)})`);
          assert.match(fs.readFileSync(backup, 'latin1'), /^ARCHERY PROGRESS\n/);
          // The browser's back on home closes the open panel and stays.
          const homeUrl = page.url();
          await page.goBack();
          await waitFor(page, 'the settings panel closed by back',
                        (s) => s.scene === 'HomeLevel' && !(s.ui || []).some((e) => e.name === 'restoreButton'));
          assert.equal(page.url(), homeUrl, 'back with a panel open stays on the page');

          // A browser that never saw the game: its storage is its own.
          const fresh = await browser.createBrowserContext();
          t.after(() => fresh.close().catch(() => {}));
          const other = await fresh.newPage();
          watchForProblems(other, problems, server);
          await other.goto(server.url);
          const restore = async (file) => {
              const [chooser] = await Promise.all([
                  other.waitForFileChooser({timeout: 10000}), click(other, await openSettings(other), 'restoreButton')
              ]);
              await chooser.accept([file]);
          };
          await waitFor(other, 'the home screen', settled('HomeLevel'));
          assert.notEqual(await dump(other), saved, 'a fresh browser starts with no progress');
          await restore(backup);
          // The game starts again from home.
          await waitFor(other, 'the home screen again', (s) => !(s.ui || []).some((e) => e.name === 'restoreButton'));
          await picture(other, 'restored');
          await expectProgress(other, progress);
          assert.equal(await dump(other), saved, 'the same save dump as the one backed up');
          // And kept in the browser's storage, from the select screen a reload away.
          await other.waitForFunction(() => Module.storageIdle === true, {timeout: 5000});
          await other.reload();
          await waitFor(other, 'the home screen after a reload', settled('HomeLevel'));
          const restored = await dump(other);
          // (The start counted one more launch.)
          const launchesAside = (text) => {
              const j = JSON.parse(text);
              delete j.prefs.VIDEO_AD_TAG;
              return j;
          };
          assert.deepEqual(launchesAside(restored), launchesAside(saved), 'the restored progress survives a reload');

          // One byte changed in the middle: refused whole, with the reason shown.
          const damaged = path.join(downloads, 'damaged.archery');
          const bytes = fs.readFileSync(backup);
          bytes[bytes.length >> 1] ^= 0x20;
          fs.writeFileSync(damaged, bytes);
          await restore(damaged);
          const refused = await waitFor(
              other, 'the refusal', (s) => (s.ui || []).some((e) => e.name === 'progressMessage' && e.text));
          assert.match(elementNamed(refused, 'progressMessage').text, /^Not restored/);
          assert.equal(refused.scene, 'HomeLevel', 'the game stays where it was');
          assert.equal(await dump(other), restored, 'the progress is unchanged');
          await picture(other, 'settings-refused');
          await other.close();
          assert.deepEqual(problems, []);
      });

  await t.test('a damaged stored file is set aside as on the desktop', async () => {
    // Damaged while no game runs on the page, which would copy its own over it.
    await page.goto(`${server.url}manifest.webmanifest`);
    assert.equal(await page.evaluate(storedFile, 'LevelsData.dat', 'not a save file'), 'not a save file');
    await page.goto(server.url);
    const home = await waitFor(page, 'the home screen', settled('HomeLevel'));
    assert.equal(home.saved.stars[0], 0, 'the levels start afresh');
    assert.equal(home.saved.gold, progress.gold, 'the gold, in a file of its own, is kept');
    await page.waitForFunction(() => Module.storageIdle === true, {timeout: 5000}).catch(() => {});
    await page.goto(`${server.url}manifest.webmanifest`);
    assert.equal(await page.evaluate(storedFile, 'LevelsData.dat.damaged'), 'not a save file', 'kept aside in storage');
    assert.notEqual(await page.evaluate(storedFile, 'LevelsData.dat'), 'not a save file', 'replaced in storage');
    assert.deepEqual(problems, []);
  });

  await t.test('on a phone: Level01 won by touch, turned, hidden and backed out of', async () => {
      page = await browser.newPage();
      watchForProblems(page, problems, server);
      // 16:9 first, where the replay's aim is the points scaled.
      await page.setViewport(phone(640, 360));
      await page.goto(server.url);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction), 'none');
      const home = await waitFor(page, 'the home screen', settled('HomeLevel'));
      const ratio = await pixelRatio(page);
      assert.ok(Math.abs(ratio - 2.625) < 0.01, `the canvas is drawn at the device's pixel ratio (${ratio})`);
      await tap(page, home, 'playButton');
      await tap(page, await waitFor(page, 'the select screen', settled('SelectLevel')), 'levelButton1');
      await playReplay(page, events, {touch: true, toPage: 640 / 1920});
      const won = await waitFor(page, 'the win', (s) => s.state === 'FINISHED' || s.state === 'OVER');
      assert.equal(won.state, 'FINISHED', 'the level is won by touch');

      // A 19.5:9 phone: a fresh Level01, shot at once, then turned to portrait.
      await page.setViewport(phone(915, 412));
      await page.goto(server.url);
      // Full screen, asked for inside the press's own event as browsers demand.
      await page.evaluate(() => {
          window.fullscreenAsks = [];
          const ask = Element.prototype.requestFullscreen;
          Element.prototype.requestFullscreen = function(...args) {
              window.fullscreenAsks.push(window.event && window.event.type);
              return ask.apply(this, args);
          };
      });
      await tap(page, await waitFor(page, 'the home screen', settled('HomeLevel')), 'fullscreenButton');
      await page.waitForFunction(() => !!document.fullscreenElement, {timeout: 5000});
      assert.deepEqual(await page.evaluate(() => window.fullscreenAsks), ['pointerup'], 'asked from the press');
      await picture(page, 'home-19.5x9');
      await tap(page, await summary(page), 'playButton');
      await tap(page, await waitFor(page, 'the select screen', settled('SelectLevel')), 'levelButton1');
      const playing = await waitFor(page, 'Level01 in play', (s) => s.scene === 'Level01' && s.state === 'PLAYING');
      await picture(page, 'level-19.5x9');
      await page.setViewport(phone(412, 915));
      const turned = await waitFor(page, 'the level paused in portrait', (s) => s.state === 'PAUSED');
      assert.equal(
          await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'flex',
          'the turn-your-phone screen shows');
      await picture(page, 'portrait');
      // Hidden while turned, turned back while hidden: still away until shown.
      await hidePage(page, true);
      await page.setViewport(phone(915, 412));
      await new Promise((done) => setTimeout(done, 500));
      const hiddenStill = await summary(page);
      assert.equal(hiddenStill.away, true, 'away while the page is hidden, whichever way it is turned');
      assert.equal(hiddenStill.timeLeft, turned.timeLeft);
      await hidePage(page, false);
      const back = await waitFor(
          page, 'the pause panel in landscape',
          (s) => s.state === 'PAUSED' && (s.ui || []).some((e) => e.name === 'ResumeGame' && e.interactable));
      assert.equal(shots(back), shots(playing), 'the level is where it was');
      assert.equal(back.timeLeft, turned.timeLeft, 'its clock stood still while turned');
      await picture(page, 'paused-19.5x9');
      await tap(page, back, 'ResumeGame');
      await waitFor(page, 'the level resumed', (s) => s.state === 'PLAYING');

      // The page hidden (another app, the phone locked) pauses the level.
      await hidePage(page, true);
      await waitFor(page, 'the level paused while hidden', (s) => s.state === 'PAUSED');
      await hidePage(page, false);
      await tap(
          page,
          await waitFor(
              page, 'the pause panel', (s) => (s.ui || []).some((e) => e.name === 'ResumeGame' && e.interactable)),
          'ResumeGame');
      await waitFor(page, 'the level resumed', (s) => s.state === 'PLAYING');

      // The browser's back goes back in the game and stays on the page.
      const url = page.url();
      await page.goBack();
      await waitFor(
          page, 'the pause panel after back',
          (s) => s.state === 'PAUSED' && (s.ui || []).some((e) => e.name === 'ResumeGame'));
      // Pressed again, on the pause panel, the button leaves full screen.
      await tap(page, await summary(page), 'fullscreenButton');
      await page.waitForFunction(() => !document.fullscreenElement, {timeout: 5000});
      await page.goBack();
      await waitFor(page, 'the level resumed after back', (s) => s.state === 'PLAYING');
      assert.equal(page.url(), url, 'back never left the page');

      // A notch of 44 CSS px on the left: this browser has none, so the
      // inset the page reads from env(safe-area-inset-left) is set on the
      // element that carries it. The HUD moves inside it.
      const rectOf = (s, name) => elementNamed(s, name).rect;
      const plain = rectOf(await summary(page), 'LevelPill');
      const notch = 44 * (await pixelRatio(page));
      await page.evaluate(() => {
          document.getElementById('insets').style.paddingLeft = '44px';
          window.dispatchEvent(new Event('resize'));
      });
      const inset = await waitFor(
          page, 'the HUD inside the safe area',
          new Function('s', `const e = (s.ui || []).find((e) => e.name === 'LevelPill');
                             return e && e.rect[0] > ${plain[0] + 1};`));
      assert.ok(Math.abs(rectOf(inset, 'LevelPill')[0] - plain[0] - notch) < 2, 'moved in by the notch');
      for (const e of inset.ui.filter((e) => e.interactable))
          assert.ok(e.rect[0] >= notch - 1, `${e.name} is clear of the notch`);
      await picture(page, 'level-19.5x9-notch');
      await page.evaluate(() => {
          document.getElementById('insets').style.paddingLeft = '';
          window.dispatchEvent(new Event('resize'));
      });

      // A 4:3 tablet-shaped window and a 21:9 phone re-fit too, the
      // settings panel with them, whole on the screen.
      await page.setViewport(phone(800, 600));
      await picture(page, 'level-4x3');
      await tap(page, await summary(page), 'Settings');
      const fitted = async (shape) => {
          const s = await waitFor(
              page, `the settings panel at ${shape}`,
              (s) => (s.ui || []).some((e) => e.name === 'restoreButton' && e.interactable));
          const [w, h] = await page.evaluate(() => [document.getElementById('canvas').width,
                                                    document.getElementById('canvas').height]);
          for (const name of ['musicToggle', 'highContrastToggle', 'backupButton', 'restoreButton', 'ClosePanel']) {
              const [x, y, ew, eh] = rectOf(s, name);
              assert.ok(x >= 0 && y >= 0 && x + ew <= w && y + eh <= h, `${name} is on the screen at ${shape}`);
          }
          await picture(page, `settings-${shape}`);
      };
      await fitted('4x3');
      await page.setViewport(phone(960, 412));
      await fitted('21x9');
      await page.keyboard.press('Escape');
      assert.deepEqual(problems, []);
  });

  await t.test('once seen, the game starts with no network', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      assert.ok(
          await page.evaluate(async () => (await caches.keys()).some((n) => n.startsWith('archery-'))),
          'the files are kept in a cache named after the build');
      await page.setOfflineMode(true);
      try {
          await page.reload();
          await waitFor(page, 'the home screen offline', settled('HomeLevel'));
      } finally {
          await page.setOfflineMode(false);
      }
      assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'served by the service worker');
      assert.deepEqual(problems, []);
  });
});
