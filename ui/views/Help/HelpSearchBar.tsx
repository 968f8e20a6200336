import type { KeyboardEvent } from 'react';

import { Icon } from '../../shared/icons';

export interface HelpSearchBarProps {
  value: string;
  onChange: (value: string) => void;
  onClear: () => void;
  placeholder?: string;
  disabled?: boolean;
  className?: string;
}

export function HelpSearchBar({
  value,
  onChange,
  onClear,
  placeholder = 'Search help content...',
  disabled = false,
  className = '',
}: HelpSearchBarProps) {
  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape' && value !== '') {
      event.preventDefault();
      onClear();
    }
  };

  const classes = ['help-search-bar', disabled ? 'help-search-bar-disabled' : '', className].filter(Boolean).join(' ');
  return (
    <div className={classes}>
      <span className="help-search-icon">
        <Icon name="search" size={16} />
      </span>
      <input
        type="text"
        className="help-search-input"
        aria-label="Search help content"
        placeholder={placeholder}
        value={value}
        disabled={disabled}
        autoComplete="off"
        autoCorrect="off"
        spellCheck={false}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={handleKeyDown}
      />
      {value !== '' && !disabled && (
        <button type="button" className="help-search-clear" aria-label="Clear search" onClick={onClear}>
          <Icon name="xmark" size={14} />
        </button>
      )}
    </div>
  );
}
