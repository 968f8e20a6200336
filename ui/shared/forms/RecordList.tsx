// The building blocks of the liabilities, income and expenses pages: header,
// total card, lines calculated from the assets, one card per record (in a
// list that draws only the cards in view) and the closing total.

import type { MouseEvent, ReactNode } from 'react';

import type { UnreadableValues } from '../domain';
import { recordText } from '../format';
import { VirtualList } from '../lists';

import './recordList.css';

export type AmountTone = 'positive' | 'negative';

export function RecordPageHeader({
  title,
  subtitle,
  actions,
}: {
  title: string;
  subtitle: string;
  actions?: ReactNode;
}) {
  return (
    <div className="page-header record-page-header">
      <div>
        <h1 className="page-title">{title}</h1>
        <p className="page-subtitle">{subtitle}</p>
      </div>
      {actions && <div className="record-page-actions">{actions}</div>}
    </div>
  );
}

export function RecordTotalCard({ label, value, tone }: { label: string; value: string; tone: AmountTone }) {
  return (
    <div className="card card-accent record-total">
      <div className="record-total-label">{label}</div>
      <div className={`record-total-value record-amount--${tone}`}>{value}</div>
    </div>
  );
}

/** A line whose figure comes from the assets rather than from a record. */
export function RollupLine({ label, value, title }: { label: string; value: string; title?: string }) {
  return (
    <div className="rollup-row record-rollup" title={title}>
      <span>
        {label} <span className="record-rollup-note">(Calculated from Assets)</span>
      </span>
      <span className="record-rollup-value">{value}</span>
    </div>
  );
}

interface RecordCardProps {
  id: string;
  name: string;
  detail: ReactNode;
  amount: string;
  tone: AmountTone;
  deleteTitle: string;
  onEdit: () => void;
  onDelete: () => void;
}

function RecordCard({ id, name, detail, amount, tone, deleteTitle, onEdit, onDelete }: RecordCardProps) {
  // The button acts alone, without the card's own click.
  const remove = (event: MouseEvent) => {
    event.stopPropagation();
    onDelete();
  };
  return (
    <div className="card record-card" onClick={onEdit}>
      {/* The keyboard's way to the edit dialog: its click reaches the card. */}
      <button type="button" className="card-open-button record-card-main" data-record-id={id}>
        <span className="record-card-name" title={name}>
          {name}
        </span>
        {detail && <span className="record-card-detail">{detail}</span>}
      </button>
      <div className="record-card-side">
        <div className={`record-card-amount record-amount--${tone}`}>{amount}</div>
        <button type="button" className="card-delete-button record-delete-button" title={deleteTitle} onClick={remove}>
          Delete
        </button>
      </div>
    </div>
  );
}

/** A record card's height before it is drawn: two lines of text in a card and its margin. */
const RECORD_CARD_HEIGHT = 100;

const recordKey = (record: { id: string }) => record.id;

export interface RecordCardsProps<T> {
  records: readonly T[];
  detail: (record: T) => ReactNode;
  amount: (record: T) => string;
  tone: AmountTone;
  deleteTitle: string;
  onEdit: (record: T) => void;
  onDelete: (record: T) => void;
}

/** One card per record, in a list that draws only the cards in view. */
export function RecordCards<T extends { id: string; name: string; unreadable?: UnreadableValues }>({
  records,
  detail,
  amount,
  tone,
  deleteTitle,
  onEdit,
  onDelete,
}: RecordCardsProps<T>) {
  return (
    <VirtualList
      items={records}
      itemKey={recordKey}
      estimatedHeight={RECORD_CARD_HEIGHT}
      renderItem={(record) => (
        <RecordCard
          id={record.id}
          name={recordText(record, 'description', record.name)}
          detail={detail(record)}
          amount={amount(record)}
          tone={tone}
          deleteTitle={deleteTitle}
          onEdit={() => onEdit(record)}
          onDelete={() => onDelete(record)}
        />
      )}
    />
  );
}

export function ClosingTotal({ label, value }: { label: string; value: string }) {
  return (
    <div className="card record-closing-total">
      <span>{label}</span>
      <span>{value}</span>
    </div>
  );
}
