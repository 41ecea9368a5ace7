// The month view of a 10,000-record workspace in Chromium (a tenth weekly series, five zones):
// the day buckets of its 42 days, the month view's first render (switched to from the agenda,
// buckets included), the step to the next month and the today page's render; medians of seven
// rounds in milliseconds, each from a click on a quiet page to the end of the render it causes,
// and, for comparison, to the next frame after it.
import { createServer } from 'node:http';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const webRoot = resolve(import.meta.dirname, '..', '..', 'web');
const requireWeb = createRequire(join(webRoot, 'package.json'));
const { chromium } = requireWeb('playwright-core');
const { build } = await import(pathToFileURL(requireWeb.resolve('vite')).href);
const { buildModulePage } = await import(pathToFileURL(join(webRoot, 'e2e', 'build-module-page.mjs')).href);

const root = await mkdtemp(join(tmpdir(), 'tessavorin-calendar-bench-'));
await build({ root: webRoot, logLevel: 'warn', build: { outDir: root, emptyOutDir: true } });
await buildModulePage(join(root, 'seed'), { seed: 'e2e/calendarBenchSeed.ts' });
const seedIndex = join(root, 'seed', 'index.html');
await writeFile(seedIndex, (await readFile(seedIndex, 'utf8')).replace('src="/harness.js"', 'src="./harness.js"'));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.json': 'application/json' };
const server = createServer(async (request, response) => {
  const path = normalize(join(root, decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname)));
  const file = path.startsWith(root) && extname(path) !== '' ? path : join(root, 'index.html');
  try {
    const body = await readFile(file);
    response.setHeader('content-type', types[extname(file)] ?? 'application/octet-stream');
    response.end(body);
  } catch {
    response.setHeader('content-type', 'text/html');
    response.end(await readFile(join(root, 'index.html')));
  }
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
/**
 * Milliseconds from a click on the element, once the page is quiet, to the end of the render
 * it causes (React renders a click's update in a microtask) and to the next frame after it.
 */
const timedClick = (page, selector) =>
  page.evaluate(async (css) => {
    // Quiet: three timers in a row fire without a long task before them.
    for (let quiet = 0; quiet < 3; ) {
      const asked = performance.now();
      await new Promise((done) => setTimeout(done, 20));
      quiet = performance.now() - asked < 50 ? quiet + 1 : 0;
    }
    const target = document.querySelector(css);
    const start = performance.now();
    target.click();
    await Promise.resolve();
    const render = performance.now() - start;
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    return { render, frame: performance.now() - start };
  }, selector);
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`${url}/seed/index.html`);
  await page.waitForFunction(() => 'harness' in window);
  const stored = await page.evaluate(() => window.harness.seed.seedBenchWorkspace('2026-10-14'));
  const buckets = await page.evaluate(() => window.harness.seed.timeBuckets('2026-10-14'));
  await page.goto(`${url}/#/calendar`);
  await page.waitForSelector('.date-jump');
  const monthRender = [];
  const nextMonth = [];
  const todayRender = [];
  for (let round = 0; round < 7; round += 1) {
    monthRender.push(await timedClick(page, '.view-switch button:nth-child(1)'));
    await page.waitForSelector('.calendar-month-page .calendar-grid');
    nextMonth.push(await timedClick(page, '.calendar-toolbar button[aria-label="下一时间段"]'));
    await timedClick(page, '.calendar-toolbar button[aria-label="上一时间段"]');
    todayRender.push(await timedClick(page, '.sidebar a[href="#/today"]'));
    await page.waitForSelector('.today-page');
    await page.evaluate(() => (window.location.hash = '#/calendar'));
    await page.waitForSelector('.calendar-page');
    await timedClick(page, '.view-switch button:nth-child(3)');
    await page.waitForSelector('.date-jump');
  }
  const goal = 100;
  const row = (name, value) => `${name.padEnd(34)} ${value.toFixed(1).padStart(8)}${value < goal ? '' : '  (over the goal)'}`;
  console.log(`month view of ${stored} stored records (${buckets.items} items on its 42 days), medians in ms; goal < ${goal} each`);
  console.log(row('day buckets, 42 days', buckets.median));
  for (const [name, values] of [
    ['first render of the month view', monthRender],
    ['step to the next month', nextMonth],
    ['today page render', todayRender],
  ]) {
    console.log(row(name, median(values.map((value) => value.render))));
  }
  // The frame also waits for work the click started besides the render: in a plain browser the
  // remembered view and date are written to IndexedDB, whose driver stores the whole workspace.
  console.log('to the next frame:');
  for (const [name, values] of [
    ['first render of the month view', monthRender],
    ['step to the next month', nextMonth],
    ['today page render', todayRender],
  ]) {
    console.log(`  ${name.padEnd(32)} ${median(values.map((value) => value.frame)).toFixed(1).padStart(8)}`);
  }
} finally {
  await browser.close();
  server.close();
  await rm(root, { recursive: true, force: true });
}
