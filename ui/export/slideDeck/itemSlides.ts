// The asset, liability, income and expense tables of the deck. With rates
// they add a column converted into the base currency. Every subtotal and
// total follows the summary's rule: an amount that cannot be converted (any
// foreign one when there are no rates) reads "N/A" in the converted column,
// is left out of the sums and is counted in the table's note, so the tables
// agree with the summary slides.

import type PptxGenJS from 'pptxgenjs';

import {
  annualizeAmount,
  assetInBaseCurrency,
  getAssetValue,
  liabilityInBaseCurrency,
  periodicInBaseCurrency,
} from '../../shared/analytics';
import {
  getAssetCategoryLabel,
  getExpenseCategoryLabel,
  getFrequencyLabel,
  getIncomeCategoryLabel,
  getInterestTypeLabel,
  getLiabilityCategoryLabel,
  getLiquidityLabel,
  type Asset,
  type Expense,
  type Income,
} from '../../shared/domain';
import {
  ASSET_DEBT_EMPTY_FILL,
  DECK_COLORS,
  formatDeckNumber,
  headerCell,
  noteRow,
  numberCell,
  percentCell,
  sectionRow,
  subtotalCell,
  textCell,
  totalCell,
  type DeckCell,
  type DeckRow,
} from './deckCells';
import { groupByCategory, type DeckInput } from './deckInput';
import { addPaginatedTableSlides } from './deckTables';

const right = { align: 'right' } as const;

/** A row of `width` cells of one kind, with texts at the given columns. */
function spreadRow(
  kind: (text: string, o?: { align?: 'left' | 'right' }) => DeckCell,
  width: number,
  texts: Record<number, string>,
): DeckRow {
  return Array.from({ length: width }, (_, column) => {
    const text = texts[column];
    return kind(text ?? '', column > 0 && text !== undefined ? right : undefined);
  });
}

/** A category none of whose items converted has no subtotal: "0.00" would read as a figure. */
function subtotalText<T>(group: { items: readonly T[]; total: number }, converts: (item: T) => boolean): string {
  return group.items.some(converts) ? formatDeckNumber(group.total) : '-';
}

function assetTypeText(asset: Asset): string {
  if (asset.assetType === 'Other' && asset.assetTypeDescription) return `Other - ${asset.assetTypeDescription}`;
  return asset.assetType ?? '';
}

export function addAssetSlides(presentation: PptxGenJS, input: DeckInput): void {
  const { assets, base, rates } = input;
  const converted = new Map<Asset, number | undefined>(
    assets.map((asset) => {
      const inBase = assetInBaseCurrency(asset, base, rates ?? {});
      return [asset, inBase && getAssetValue(inBase)];
    }),
  );
  const valueOf = (asset: Asset): number => converted.get(asset) ?? 0;
  const groups = groupByCategory(assets, (_, members) => members.reduce((total, a) => total + valueOf(a), 0));

  const header = rates
    ? [
        headerCell('Description'),
        headerCell('Type'),
        headerCell('Market Value', right),
        headerCell(`Value (${base})`, right),
        headerCell('Assoc. Debt', right),
        headerCell('Currency'),
      ]
    : [
        headerCell('Description'),
        headerCell('Type'),
        headerCell('Liquidity'),
        headerCell('Market Value', right),
        headerCell('Assoc. Debt', right),
        headerCell('Currency'),
      ];
  const widths = rates ? [2.8, 1.2, 1.4, 1.4, 1.3, 0.8] : [2.8, 1.2, 1.0, 1.4, 1.3, 0.8];

  const body: DeckRow[] = [];
  for (const group of groups) {
    body.push(sectionRow(getAssetCategoryLabel(group.category), 6));
    for (const asset of group.items) {
      const value = converted.get(asset);
      body.push(
        rates
          ? [
              textCell(asset.description),
              textCell(assetTypeText(asset)),
              numberCell(asset.marketValue),
              numberCell(value ?? 'N/A'),
              numberCell(asset.associatedDebt ?? 0),
              textCell(asset.currency ?? ''),
            ]
          : [
              textCell(asset.description),
              textCell(assetTypeText(asset)),
              textCell(getLiquidityLabel(asset.liquidity)),
              numberCell(asset.marketValue),
              numberCell(asset.associatedDebt ?? 0),
              textCell(asset.currency ?? ''),
            ],
      );
    }
    const subtotal = subtotalText(group, (a) => converted.get(a) !== undefined);
    body.push(spreadRow(subtotalCell, 6, { 0: `Subtotal: ${getAssetCategoryLabel(group.category)}`, 3: subtotal }));
  }
  const unconverted = assets.filter((asset) => converted.get(asset) === undefined).length;
  const grandTotal = assets.reduce((total, asset) => total + (converted.get(asset) ?? 0), 0);
  body.push(spreadRow(totalCell, 6, { 0: 'TOTAL ASSETS', 3: formatDeckNumber(grandTotal) }));
  if (unconverted > 0)
    body.push(noteRow(`Note: ${unconverted} asset(s) excluded from totals due to missing exchange rates`, 6));

  addPaginatedTableSlides(presentation, 'Assets', header, body, widths);
}

export function addLiabilitySlides(presentation: PptxGenJS, input: DeckInput): void {
  const { liabilities, summary, base, rates } = input;
  const converted = new Map(liabilities.map((l) => [l, liabilityInBaseCurrency(l, base, rates ?? {})?.currentBalance]));
  const valueOf = (l: (typeof liabilities)[number]): number => converted.get(l) ?? 0;
  const groups = groupByCategory(liabilities, (_, members) => members.reduce((total, l) => total + valueOf(l), 0));

  const header = rates
    ? [
        headerCell('Name'),
        headerCell('Balance', right),
        headerCell(`Balance (${base})`, right),
        headerCell('Rate', right),
        headerCell('Type'),
        headerCell('Currency'),
      ]
    : [
        headerCell('Name'),
        headerCell('Balance', right),
        headerCell('Rate', right),
        headerCell('Type'),
        headerCell('Monthly Pmt', right),
        headerCell('Currency'),
      ];
  const widths = rates ? [2.8, 1.4, 1.4, 0.8, 1.0, 0.8] : [2.8, 1.4, 0.8, 1.0, 1.2, 0.8];

  const body: DeckRow[] = [];
  const assetDebt = summary.totalAssociatedDebt;
  if (assetDebt > 0) {
    const muted = { italic: true, color: DECK_COLORS.textSecondary };
    body.push([
      textCell('Total Asset Debt (from Assets)', muted),
      numberCell(assetDebt, muted),
      rates ? textCell('', { fill: ASSET_DEBT_EMPTY_FILL }) : textCell(''),
      textCell(''),
      textCell(''),
      textCell(''),
    ]);
  }
  for (const group of groups) {
    const label = getLiabilityCategoryLabel(group.category);
    body.push(sectionRow(label, 6));
    for (const l of group.items) {
      const rate = typeof l.interestRate === 'number' ? percentCell(l.interestRate) : textCell('');
      const value = converted.get(l);
      body.push(
        rates
          ? [
              textCell(l.name),
              numberCell(l.currentBalance),
              numberCell(value ?? 'N/A'),
              rate,
              textCell(l.interestType ? getInterestTypeLabel(l.interestType) : ''),
              textCell(l.currency ?? ''),
            ]
          : [
              textCell(l.name),
              numberCell(l.currentBalance),
              rate,
              textCell(l.interestType ? getInterestTypeLabel(l.interestType) : ''),
              numberCell(l.monthlyPayment ?? 0),
              textCell(l.currency ?? ''),
            ],
      );
    }
    const subtotal = subtotalText(group, (l) => converted.get(l) !== undefined);
    body.push(spreadRow(subtotalCell, 6, { 0: `Subtotal: ${label}`, [rates ? 2 : 1]: subtotal }));
  }
  const unconverted = liabilities.filter((l) => converted.get(l) === undefined).length;
  const grandTotal = liabilities.reduce((total, l) => total + (converted.get(l) ?? 0), 0) + assetDebt;
  body.push(spreadRow(totalCell, 6, { 0: 'TOTAL LIABILITIES', 1: formatDeckNumber(grandTotal) }));
  if (unconverted > 0)
    body.push(noteRow(`Note: ${unconverted} liability(ies) excluded from totals due to missing exchange rates`, 6));

  addPaginatedTableSlides(presentation, 'Liabilities', header, body, widths);
}

type Periodic = Income | Expense;

interface PeriodicTable<T extends Periodic> {
  title: string;
  items: readonly T[];
  labelOf: (category: string) => string;
  /** The fifth column without rates: its heading, width and Yes/No flag. */
  flagColumn: { heading: string; width: number; flagOf: (item: T) => boolean };
  totalLabel: string;
  noteNoun: string;
}

function addPeriodicSlides<T extends Periodic>(
  presentation: PptxGenJS,
  input: DeckInput,
  table: PeriodicTable<T>,
): void {
  const { base, rates } = input;
  const annualOf = (item: T): number => annualizeAmount(item.amount, item.frequency);
  const inBase = new Map<T, number | undefined>(
    table.items.map((item) => {
      const converted = periodicInBaseCurrency(item, base, rates ?? {});
      return [item, converted && annualizeAmount(converted.amount, converted.frequency)];
    }),
  );
  const groups = groupByCategory(table.items, (_, members) =>
    members.reduce((total, item) => total + (inBase.get(item) ?? 0), 0),
  );
  const unconverted = table.items.filter((item) => inBase.get(item) === undefined).length;

  const header = rates
    ? [
        headerCell('Name'),
        headerCell('Amount', right),
        headerCell('Frequency'),
        headerCell('Annualized', right),
        headerCell(`Annual (${base})`, right),
        headerCell('Currency'),
      ]
    : [
        headerCell('Name'),
        headerCell('Amount', right),
        headerCell('Frequency'),
        headerCell('Annualized', right),
        headerCell(table.flagColumn.heading),
        headerCell('Currency'),
      ];
  const widths = rates ? [2.4, 1.2, 1.2, 1.4, 1.4, 0.8] : [2.4, 1.2, 1.2, 1.4, table.flagColumn.width, 0.8];
  const totalColumn = rates ? 4 : 3;

  const body: DeckRow[] = [];
  for (const group of groups) {
    const label = table.labelOf(group.category);
    body.push(sectionRow(label, 6));
    for (const item of group.items) {
      const annual = annualOf(item);
      const lastColumns = rates
        ? [numberCell(inBase.get(item) ?? 'N/A')]
        : [textCell(table.flagColumn.flagOf(item) ? 'Yes' : 'No')];
      body.push([
        textCell(item.name),
        numberCell(item.amount),
        textCell(getFrequencyLabel(item.frequency)),
        numberCell(annual),
        ...lastColumns,
        textCell(item.currency ?? ''),
      ]);
    }
    const subtotal = subtotalText(group, (item) => inBase.get(item) !== undefined);
    body.push(spreadRow(subtotalCell, 6, { 0: `Subtotal: ${label}`, [totalColumn]: subtotal }));
  }
  const grandTotal = groups.reduce((total, group) => total + group.total, 0);
  body.push(spreadRow(totalCell, 6, { 0: table.totalLabel, [totalColumn]: formatDeckNumber(grandTotal) }));
  if (unconverted > 0)
    body.push(
      noteRow(`Note: ${unconverted} ${table.noteNoun} item(s) excluded from totals due to missing exchange rates`, 6),
    );

  addPaginatedTableSlides(presentation, table.title, header, body, widths);
}

export function addIncomeSlides(presentation: PptxGenJS, input: DeckInput): void {
  addPeriodicSlides<Income>(presentation, input, {
    title: 'Income',
    items: input.incomes,
    labelOf: getIncomeCategoryLabel,
    flagColumn: { heading: 'Taxable', width: 0.8, flagOf: (income) => income.isTaxable },
    totalLabel: 'TOTAL ANNUAL INCOME',
    noteNoun: 'income',
  });
}

export function addExpenseSlides(presentation: PptxGenJS, input: DeckInput): void {
  addPeriodicSlides<Expense>(presentation, input, {
    title: 'Expenses',
    items: input.expenses,
    labelOf: getExpenseCategoryLabel,
    flagColumn: { heading: 'Discretionary', width: 1.0, flagOf: (expense) => expense.isDiscretionary },
    totalLabel: 'TOTAL ANNUAL EXPENSES',
    noteNoun: 'expense',
  });
}
