// The one frame every dialog box of the program is drawn in. While it is
// shown it holds the keyboard (see useFocusLayer); Enter in a one-line field
// runs the dialog's primary action when it has one. Render it only while the
// dialog is open, inside the dialog's backdrop: clicks inside the box never
// reach the backdrop.

import { useRef, type CSSProperties, type KeyboardEvent, type ReactNode } from 'react';

import { useFocusLayer } from './useFocusLayer';

export interface DialogFrameProps {
  className: string;
  style?: CSSProperties | undefined;
  role?: 'dialog' | 'alertdialog';
  labelledBy?: string | undefined;
  label?: string | undefined;
  describedBy?: string | undefined;
  /** Escape, as the dialog's Cancel; without it Escape is left to the content. */
  onCancel?: (() => void) | undefined;
  /** A save or an export is under way: Escape does nothing. */
  busy?: boolean | undefined;
  /** Enter in a one-line field runs the dialog's one primary action. Leave it out while that action is unavailable. */
  onSubmit?: (() => void) | undefined;
  /** Selector of the control that takes the focus first (":scope": the box itself). */
  initialFocus?: string | undefined;
  children: ReactNode;
}

const ONE_LINE_INPUTS = new Set(['text', 'password', 'email', 'number', 'search', 'tel', 'url']);

export function DialogFrame({
  className,
  style,
  role = 'dialog',
  labelledBy,
  label,
  describedBy,
  onCancel,
  busy = false,
  onSubmit,
  initialFocus,
  children,
}: DialogFrameProps) {
  const box = useRef<HTMLDivElement>(null);
  useFocusLayer(box, { onCancel, busy, initialFocus });

  const submitOnEnter = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!onSubmit || event.key !== 'Enter' || event.defaultPrevented || event.nativeEvent.isComposing) return;
    const target = event.target;
    if (!(target instanceof HTMLInputElement) || !ONE_LINE_INPUTS.has(target.type)) return;
    event.preventDefault();
    onSubmit();
  };

  return (
    <div
      ref={box}
      className={className}
      style={style}
      role={role}
      aria-modal="true"
      aria-labelledby={labelledBy}
      aria-label={label}
      aria-describedby={describedBy}
      tabIndex={-1}
      onKeyDown={submitOnEnter}
      onClick={(event) => event.stopPropagation()}
    >
      {children}
    </div>
  );
}
