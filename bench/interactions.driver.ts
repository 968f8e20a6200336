// The page driver of interactions.bench.mjs: a classic script that a window
// build around the program's own page runs before the program's script. It
// reads its plan from the data folder, unlocks, and then clicks through the
// everyday actions as a person would, finding each control by what the user
// sees (roles, labels, texts), never by how a list is built. Every action is
// timed from its click to the frame after the last change it caused was
// painted, once the page has been still for QUIET_MS and shows what the
// action leads to. Writes "[bench] figure <name> <ms>" lines to the console,
// then "[bench] done", or "[bench] failed <reason>".
//
// The native dialogs are the user's time, not the program's: the driver
// answers the slide deck's warning with yes, a save dialog with "cancelled"
// (an export's file is complete when its save dialog is asked for, and that
// moment ends its figure) and the package file chooser with the plan's file.

interface Plan {
  pin: string;
  /** The portfolios in the database; the driver switches from the current one to another. */
  names: string[];
  /** The asset category whose assets are expanded and scrolled. */
  categoryLabel: string;
  /** The text every asset description of the fixture starts with. */
  assetPrefix: string;
  /** Times the slide deck and the PDF report on the dashboard. */
  exports: boolean;
  /** A package file in the data folder to import through the settings page, and its password. */
  packageFile?: string;
  packagePassword?: string;
}

const QUIET_MS = 500;
const ACTION_TIMEOUT_MS = 600_000;
const APPEAR_TIMEOUT_MS = 60_000;
const SCROLL_STEPS = 40;
const SCROLL_STEP_PX = 160;
const APP_DATA_DIRECTORY = 14;

const say = (text: string) => console.log(`[bench] ${text}`);
const now = () => performance.now();
const sleep = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

// ---- native dialogs ----------------------------------------------------

let packagePath: string | null = null;
const dialogAsks = new Map<string, number[]>();
const askListeners = new Set<(command: string, at: number) => void>();

const DIALOG_ANSWERS: Record<string, () => unknown> = {
  'plugin:dialog|save': () => null,
  'plugin:dialog|open': () => packagePath,
};

interface CommandMessage {
  command: string;
  headers: Record<string, string>;
  body?: string;
  bytes?: string;
}
interface CommandChannel {
  postMessage(this: CommandChannel, message: CommandMessage): Promise<unknown>;
}

// The window's command channel; its prototype's postMessage is the one every
// handler shares, so the page's own calls come through the driver.
const channel = (window as unknown as { webkit: { messageHandlers: { ridgeward: CommandChannel } } }).webkit.messageHandlers
  .ridgeward;
const channelType = Object.getPrototypeOf(channel) as CommandChannel;
const hostPost = channelType.postMessage;

channelType.postMessage = function (message: CommandMessage) {
  const answer = DIALOG_ANSWERS[message.command];
  if (!answer) return hostPost.call(this, message);
  const at = now();
  dialogAsks.set(message.command, [...(dialogAsks.get(message.command) ?? []), at]);
  for (const listener of askListeners) listener(message.command, at);
  return Promise.resolve(JSON.stringify(answer()));
};
(window as unknown as { confirm: (message?: string) => Promise<boolean> }).confirm = () => Promise.resolve(true);

async function invoke(command: string, args: object): Promise<unknown> {
  try {
    return await hostPost.call(channel, { command, headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args) });
  } catch (failure) {
    throw new Error(`${command}: ${failure instanceof Error ? failure.message : String(failure)}`, { cause: failure });
  }
}

// ---- watching the page -------------------------------------------------

/** When the page last changed, and when the frame after the one that drew that change began. */
const watch = { changedAt: 0, paintedAt: 0, framePending: false };

function pageChanged() {
  watch.changedAt = now();
  if (watch.framePending) return;
  watch.framePending = true;
  requestAnimationFrame(() => {
    watch.framePending = false;
    requestAnimationFrame(() => {
      watch.paintedAt = now();
    });
  });
}

new MutationObserver(pageChanged).observe(document.documentElement, {
  subtree: true,
  childList: true,
  attributes: true,
  characterData: true,
});

/** Waits until nothing changed for QUIET_MS. */
async function rest(): Promise<void> {
  while (now() - watch.changedAt < QUIET_MS || watch.paintedAt < watch.changedAt) await sleep(50);
}

/**
 * Waits until `shown` holds and the page has been still for QUIET_MS since;
 * answers the milliseconds from `since` to the frame after the last change
 * was painted.
 */
async function settled(what: string, since: number, shown: () => boolean): Promise<number> {
  for (;;) {
    if (now() - since > ACTION_TIMEOUT_MS) throw new Error(`${what}: not shown after ${ACTION_TIMEOUT_MS} ms`);
    if (!shown()) {
      await sleep(50);
      continue;
    }
    await rest();
    if (shown()) return Math.max(0, watch.paintedAt - since);
  }
}

async function waitFor<T>(what: string, find: () => T | null | undefined): Promise<T> {
  const started = now();
  for (;;) {
    const found = find();
    if (found) return found;
    if (now() - started > APPEAR_TIMEOUT_MS) throw new Error(`${what} never appeared`);
    await sleep(50);
  }
}

function report(name: string, ms: number) {
  say(`figure ${name} ${ms.toFixed(1)}`);
}

/** Runs `act` on a page at rest and answers its time to the settled page. */
async function timed(what: string, act: () => void, shown: () => boolean): Promise<number> {
  await rest();
  const since = now();
  act();
  return settled(what, since, shown);
}

// ---- finding what the user sees ----------------------------------------

const textOf = (element: Element) => (element.textContent ?? '').replace(/\s+/g, ' ').trim();

function mainArea(): HTMLElement {
  const main = document.querySelector<HTMLElement>('main, [role="main"]');
  if (!main) throw new Error('no main area');
  return main;
}

/** The first enabled control of the role whose name (its label, else its text) is `name`. */
function byRole(role: 'button' | 'link' | 'menuitem' | 'switch', name: string | ((text: string) => boolean), within: ParentNode = document) {
  const selector = {
    button: 'button, [role="button"]',
    link: 'a[href]',
    menuitem: '[role="menuitem"]',
    switch: '[role="switch"]',
  }[role];
  const matches = typeof name === 'string' ? (text: string) => text === name : name;
  for (const element of within.querySelectorAll<HTMLElement>(selector)) {
    // A person cannot use a disabled control: it is found once it is enabled.
    if (element.matches(':disabled') || element.getAttribute('aria-disabled') === 'true') continue;
    const label = element.getAttribute('aria-label') ?? textOf(element);
    if (matches(label) || matches(textOf(element))) return element;
  }
  return undefined;
}

function dialogNamed(name: string): HTMLElement | undefined {
  for (const dialog of document.querySelectorAll<HTMLElement>('[role="dialog"]')) {
    const labelledBy = dialog.getAttribute('aria-labelledby');
    const label = dialog.getAttribute('aria-label') ?? (labelledBy ? textOf(document.getElementById(labelledBy) ?? dialog) : '');
    if (label === name) return dialog;
  }
  return undefined;
}

/** The field whose label starts with `caption`. */
function fieldLabelled(caption: string, within: ParentNode): HTMLInputElement | undefined {
  for (const label of within.querySelectorAll('label')) {
    if (!textOf(label).startsWith(caption)) continue;
    const control = label.control ?? (label.htmlFor ? document.getElementById(label.htmlFor) : null);
    if (control instanceof HTMLInputElement) return control;
  }
  return undefined;
}

/** The first element in `root` with a text of its own equal to `text` (or, with `prefix`, starting with it). */
function elementWithText(root: Node, text: string, { prefix = false } = {}): HTMLElement | undefined {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    const own = node.nodeValue?.trim() ?? '';
    if ((prefix ? own.startsWith(text) : own === text) && parent && !parent.closest('option, select')) return parent;
  }
  return undefined;
}

/** The nearest button named `name` around `element`: in its smallest ancestor that holds one. */
function nearestButton(element: HTMLElement, name: string): HTMLElement | undefined {
  for (let around: HTMLElement | null = element; around; around = around.parentElement) {
    const found = byRole('button', name, around);
    if (found) return found;
  }
  return undefined;
}

function scrollContainerOf(element: HTMLElement): HTMLElement {
  for (let around = element.parentElement; around; around = around.parentElement) {
    const { overflowY } = getComputedStyle(around);
    if ((overflowY === 'auto' || overflowY === 'scroll') && around.scrollHeight > around.clientHeight + 1) return around;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/** Types `text` into a field as a person's input would arrive: the value, then an input event. */
function typeInto(field: HTMLInputElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  if (!setter) throw new Error('no value setter');
  field.focus();
  setter.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

const showsBusyText = () => /Loading[^.]*\.\.\./.test(mainArea().textContent ?? '');
const mainHeading = () => document.querySelector<HTMLElement>('main h1, main h2');

// ---- the actions -------------------------------------------------------

async function unlock(plan: Plan): Promise<string> {
  const field = await waitFor('the PIN field', () => document.querySelector<HTMLInputElement>('input[aria-label="PIN"]'));
  const ms = await timed(
    'the unlock',
    () => typeInto(field, plan.pin),
    () => plan.names.includes(document.querySelector('main h1')?.textContent?.trim() ?? ''),
  );
  report('unlock', ms);
  return mainHeading()?.textContent?.trim() ?? '';
}

async function openPage(linkText: string): Promise<number> {
  const link = await waitFor(`the "${linkText}" link`, () => byRole('link', linkText));
  return timed(
    `the ${linkText} page`,
    () => link.click(),
    () => link.getAttribute('aria-current') === 'page' && mainHeading() !== null && !showsBusyText(),
  );
}

async function saveOneAsset(plan: Plan): Promise<void> {
  const label = await waitFor('the asset category', () => elementWithText(mainArea(), plan.categoryLabel));
  const add = await waitFor(`"+ Add" of ${plan.categoryLabel}`, () => nearestButton(label, '+ Add'));
  add.click();
  const dialog = await waitFor('the asset dialog', () => dialogNamed('Create Asset'));
  const description = fieldLabelled('Description', dialog);
  const value = fieldLabelled('Market Value', dialog);
  if (!description || !value) throw new Error('the asset dialog lacks its fields');
  typeInto(description, 'Saved by the benchmark');
  typeInto(value, '1500');
  const save = await waitFor('"Create Asset"', () => byRole('button', 'Create Asset', dialog));
  report(
    'save-asset',
    await timed('the asset save', () => save.click(), () => !dialogNamed('Create Asset')),
  );
}

async function expandAndScroll(plan: Plan): Promise<void> {
  const label = await waitFor('the asset category', () => elementWithText(mainArea(), plan.categoryLabel));
  report(
    'expand-category',
    await timed('the expanded category', () => label.click(), () => (mainArea().textContent ?? '').includes(plan.assetPrefix)),
  );
  // The area that scrolls the assets themselves, be it the page or a list of its own.
  const firstAsset = await waitFor('an asset of the category', () => elementWithText(mainArea(), plan.assetPrefix, { prefix: true }));
  await reportScrollFrames('scroll-frame', firstAsset);
}

/**
 * Scrolls the area that holds `from` one step per frame, starting with
 * `from` at its top, and reports the median and the longest frame.
 */
async function reportScrollFrames(figure: string, from: HTMLElement): Promise<void> {
  const container = scrollContainerOf(from);
  container.scrollTop += from.getBoundingClientRect().top - container.getBoundingClientRect().top;
  await rest();
  const top = container.scrollTop;
  const gaps = await scrollFrames(container);
  const sorted = [...gaps].sort((a, b) => a - b);
  report(figure, sorted[sorted.length >> 1]!);
  report(`${figure}-longest`, sorted[sorted.length - 1]!);
  // Short content scrolls less than the steps ask, or not at all.
  report(`${figure}-pixels`, container.scrollTop - top);
  await rest();
}

/** The time between successive frames while the container scrolls by one step in each. */
function scrollFrames(container: HTMLElement): Promise<number[]> {
  return new Promise((done) => {
    const gaps: number[] = [];
    let last = -1;
    const tick = () => {
      const at = now();
      if (last >= 0) gaps.push(at - last);
      last = at;
      if (gaps.length === SCROLL_STEPS) {
        done(gaps);
        return;
      }
      container.scrollTop += SCROLL_STEP_PX;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

/** Switches from `current` to the other portfolio through the sidebar; answers the other's name. */
async function switchPortfolio(plan: Plan, current: string, figure: string): Promise<string> {
  const other = plan.names.find((name) => name !== current);
  if (!other) throw new Error('no other portfolio to switch to');
  const toggle = await waitFor('"Switch Portfolio"', () => byRole('button', 'Switch Portfolio'));
  toggle.click();
  const entry = await waitFor(`the switcher entry of ${other}`, () => byRole('menuitem', (text) => text.startsWith(other)));
  await rest();
  const dashboard = byRole('link', 'Dashboard');
  report(
    figure,
    await timed(
      'the switch',
      () => entry.click(),
      () => mainHeading()?.textContent?.trim() === other && dashboard?.getAttribute('aria-current') === 'page',
    ),
  );
  return other;
}

/**
 * The milliseconds from the click to the save dialog's request, and the
 * longest time between two frames meanwhile (how long the page froze).
 */
async function exportUntilSaveDialog(what: string, click: () => void): Promise<{ ms: number; frozenMs: number }> {
  await rest();
  let last = now();
  let longest = 0;
  let askedAt = 0;
  const tick = () => {
    if (askedAt) return;
    const at = now();
    longest = Math.max(longest, at - last);
    last = at;
    requestAnimationFrame(tick);
  };
  const listener = (command: string, at: number) => {
    if (command !== 'plugin:dialog|save' || askedAt) return;
    askedAt = at;
    longest = Math.max(longest, at - last);
  };
  askListeners.add(listener);
  requestAnimationFrame(tick);
  const since = now();
  try {
    click();
    await waitFor(`${what}'s save dialog`, () => askedAt || null);
  } finally {
    askListeners.delete(listener);
  }
  await rest();
  return { ms: askedAt - since, frozenMs: longest };
}

async function exportDeckAndReport(): Promise<void> {
  const deckButton = await waitFor('"Export to PowerPoint"', () => byRole('button', 'Export to PowerPoint'));
  const deck = await exportUntilSaveDialog('the slide deck', () => deckButton.click());
  report('slide-deck', deck.ms);
  report('slide-deck-frozen', deck.frozenMs);

  const print = await waitFor('"Print Quantitative Package"', () => byRole('button', 'Print Quantitative Package'));
  print.click();
  const dialog = await waitFor('the export options', () => dialogNamed('Export Options'));
  // The deck is not protected either.
  const protection = byRole('switch', 'Password Protection', dialog);
  if (protection?.getAttribute('aria-checked') === 'true') protection.click();
  const confirm = await waitFor('"Export PDF"', () => byRole('button', 'Export PDF', dialog));
  const pdf = await exportUntilSaveDialog('the PDF report', () => confirm.click());
  report('pdf-report', pdf.ms);
  report('pdf-report-frozen', pdf.frozenMs);
}

async function importPackage(plan: Plan, dataFolder: string): Promise<void> {
  if (!plan.packageFile || !plan.packagePassword) return;
  packagePath = `${dataFolder}/${plan.packageFile}`;
  await openPage('Settings');
  const action = await waitFor('"Import Ridgeward Package"', () => elementWithText(mainArea(), 'Import Ridgeward Package'));
  action.click();
  const dialog = await waitFor('the package password dialog', () => dialogNamed('Enter Password'));
  const field = dialog.querySelector<HTMLInputElement>('input[placeholder="Password"]');
  if (!field) throw new Error('no password field');
  typeInto(field, plan.packagePassword);
  const confirm = await waitFor('"Import"', () => byRole('button', 'Import', dialog));
  report(
    'package-import',
    await timed('the package import', () => confirm.click(), () => (document.body.textContent ?? '').includes('Successfully imported')),
  );
}

// ---- the run -----------------------------------------------------------

const PAGES = ['Liabilities', 'Income', 'Expenses', 'Compare', 'Settings', 'Help', 'Assets'];

async function run(): Promise<void> {
  const dataFolder = JSON.parse(String(await invoke('plugin:path|resolve_directory', { directory: APP_DATA_DIRECTORY }))) as string;
  const planFile = (await invoke('plugin:fs|read_file', { path: `${dataFolder}/bench-plan.json` })) as { bytes: string };
  const plan = JSON.parse(new TextDecoder().decode(Uint8Array.from(atob(planFile.bytes), (char) => char.charCodeAt(0)))) as Plan;

  const current = await unlock(plan);
  for (const page of PAGES) {
    report(`page-${page}`, await openPage(page));
    // A page without items, for what a scroll frame costs in this window at all.
    if (page === 'Settings') await reportScrollFrames('scroll-frame-settings', await waitFor('the settings title', () => mainHeading()));
  }
  await saveOneAsset(plan);
  await expandAndScroll(plan);
  report('page-Dashboard', await openPage('Dashboard'));
  const other = await switchPortfolio(plan, current, 'switch-portfolio');
  if (plan.exports) await exportDeckAndReport();
  // Back again from a page that lists many items, which the switch leaves for the dashboard.
  await openPage('Liabilities');
  await switchPortfolio(plan, other, 'switch-portfolio-from-liabilities');
  await importPackage(plan, dataFolder);
}

window.addEventListener('error', (event) => say(`page error: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => say(`unhandled rejection: ${String(event.reason)}`));

run().then(
  () => say('done'),
  (failure: unknown) => say(`failed ${failure instanceof Error ? failure.message : String(failure)}`),
);

// A module of its own, so that its names stay out of the page's global scope.
export {};
