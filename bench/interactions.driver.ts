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

import {
  byRole,
  dialogNamed,
  elementWithText,
  fieldLabelled,
  mainArea,
  mainHeading,
  nearestButton,
  now,
  readPlan,
  report,
  rest,
  runDriver,
  scrollContainerOf,
  showsBusyText,
  switcherEntry,
  timed,
  typeInto,
  unlock,
  waitFor,
  type CommandChannel,
  type CommandMessage,
} from './pageDriver';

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

const SCROLL_STEPS = 40;
const SCROLL_STEP_PX = 160;

// ---- native dialogs ----------------------------------------------------

let packagePath: string | null = null;
const dialogAsks = new Map<string, number[]>();
const askListeners = new Set<(command: string, at: number) => void>();

const DIALOG_ANSWERS: Record<string, () => unknown> = {
  'plugin:dialog|save': () => null,
  'plugin:dialog|open': () => packagePath,
};

// The window's command channel; its prototype's postMessage is the one every
// handler shares, so the page's own calls come through the driver.
const channel = (window as unknown as { webkit: { messageHandlers: { ridgeward: CommandChannel } } }).webkit
  .messageHandlers.ridgeward;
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

// ---- the actions -------------------------------------------------------

async function unlockNow(plan: Plan): Promise<string> {
  const { ms, current } = await unlock(plan.pin, plan.names);
  report('unlock', ms);
  return current;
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
  report(
    'open-asset-dialog',
    await timed(
      'the asset dialog',
      () => add.click(),
      () => dialogNamed('Create Asset') !== undefined,
    ),
  );
  const dialog = await waitFor('the asset dialog', () => dialogNamed('Create Asset'));
  const description = fieldLabelled('Description', dialog);
  const value = fieldLabelled('Market Value', dialog);
  if (!description || !value) throw new Error('the asset dialog lacks its fields');
  typeInto(description, 'Saved by the benchmark');
  typeInto(value, '1500');
  const save = await waitFor('"Create Asset"', () => byRole('button', 'Create Asset', dialog));
  report(
    'save-asset',
    await timed(
      'the asset save',
      () => save.click(),
      () => !dialogNamed('Create Asset'),
    ),
  );
}

async function expandAndScroll(plan: Plan): Promise<void> {
  const label = await waitFor('the asset category', () => elementWithText(mainArea(), plan.categoryLabel));
  report(
    'expand-category',
    await timed(
      'the expanded category',
      () => label.click(),
      () => (mainArea().textContent ?? '').includes(plan.assetPrefix),
    ),
  );
  // The area that scrolls the assets themselves, be it the page or a list of its own.
  const firstAsset = await waitFor('an asset of the category', () =>
    elementWithText(mainArea(), plan.assetPrefix, { prefix: true }),
  );
  await editDialogOpenAndClose(firstAsset);
  await reportScrollFrames('scroll-frame', firstAsset);
}

/** Opens the asset's edit dialog by a click on its name, timed, and closes it again with Cancel. */
async function editDialogOpenAndClose(asset: HTMLElement): Promise<void> {
  report(
    'open-asset-edit-dialog',
    await timed(
      'the asset edit dialog',
      () => asset.click(),
      () => dialogNamed('Edit Asset') !== undefined,
    ),
  );
  const dialog = await waitFor('the asset edit dialog', () => dialogNamed('Edit Asset'));
  const cancel = await waitFor('"Cancel"', () => byRole('button', 'Cancel', dialog));
  await timed(
    'the closed edit dialog',
    () => cancel.click(),
    () => !dialogNamed('Edit Asset'),
  );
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
  const { other, entry, shown } = await switcherEntry(plan.names, current);
  report(figure, await timed('the switch', () => entry.click(), shown));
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
  const action = await waitFor('"Import Ridgeward Package"', () =>
    elementWithText(mainArea(), 'Import Ridgeward Package'),
  );
  action.click();
  const dialog = await waitFor('the package password dialog', () => dialogNamed('Enter Password'));
  const field = dialog.querySelector<HTMLInputElement>('input[placeholder="Password"]');
  if (!field) throw new Error('no password field');
  typeInto(field, plan.packagePassword);
  const confirm = await waitFor('"Import"', () => byRole('button', 'Import', dialog));
  report(
    'package-import',
    await timed(
      'the package import',
      () => confirm.click(),
      () => (document.body.textContent ?? '').includes('Successfully imported'),
    ),
  );
}

// ---- the run -----------------------------------------------------------

const PAGES = ['Liabilities', 'Income', 'Expenses', 'Compare', 'Settings', 'Help', 'Assets'];

async function run(): Promise<void> {
  const { dataFolder, plan } = await readPlan<Plan>();
  const current = await unlockNow(plan);
  for (const page of PAGES) {
    report(`page-${page}`, await openPage(page));
    // A page without items, for what a scroll frame costs in this window at all.
    if (page === 'Settings')
      await reportScrollFrames('scroll-frame-settings', await waitFor('the settings title', () => mainHeading()));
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

runDriver(run);
