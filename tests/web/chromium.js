// Debian's Chromium, headless, driven through puppeteer-core: shared by the
// browser test and scripts/web-bench.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

// The chromium on PATH; puppeteer never downloads one.
function executable() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps installs it)');
}

// A browser whose profile (and so its IndexedDB) lives in `profile`. Without
// a GPU, WebGL needs SwiftShader, which Chromium now enables only on request.
function launch(profile, {width = 1280, height = 720} = {}) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${width},${height}`];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: executable(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: {width, height},
  });
}

// The page's hook: the headless summary of the last frame, with the UI.
function summary(page) {
  return page.evaluate(() => (window.archerySummary ? window.archerySummary() : {}));
}

module.exports = {executable, launch, summary};
