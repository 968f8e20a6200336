// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { ActionCard } from './ActionCard';

// Guards against the card swallowing Enter and Space meant for the button inside it.

afterEach(cleanup);

describe('action card', () => {
  it.each([['{Enter}'], [' ']])('lets %j on a control inside the card reach that control only', async (key) => {
    const card = vi.fn();
    const inner = vi.fn();
    render(
      <ActionCard
        icon="download"
        title="Update Available: v2.0.0"
        subtitle="Last checked: Never"
        onClick={card}
        trailing={
          <button
            type="button"
            onClick={(event) => {
              event.stopPropagation();
              inner();
            }}
          >
            Update Now
          </button>
        }
      />,
    );
    screen.getByRole('button', { name: 'Update Now' }).focus();
    await userEvent.keyboard(key);
    expect(inner).toHaveBeenCalledTimes(1);
    expect(card).not.toHaveBeenCalled();

    screen.getByRole('button', { name: /Update Available/ }).focus();
    await userEvent.keyboard(key);
    expect(card).toHaveBeenCalledTimes(1);
  });
});
