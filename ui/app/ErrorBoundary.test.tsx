// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';

import { ErrorBoundary } from './ErrorBoundary';

let consoleError: MockInstance<typeof console.error>;

beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  consoleError.mockRestore();
});

function Failing({ when }: { when: { fail: boolean; message: string } }) {
  if (when.fail) throw new Error(when.message);
  return <p>content</p>;
}

function expectErrorScreen() {
  expect(screen.getByRole('heading', { name: 'Something went wrong' })).toBeTruthy();
  expect(screen.getByText('An unexpected error occurred. You can try to recover or reload the app.')).toBeTruthy();
  expect(screen.getByRole('button', { name: 'Try Again' })).toBeTruthy();
  expect(screen.getByRole('button', { name: 'Reload App' })).toBeTruthy();
}

describe('ErrorBoundary', () => {
  it('shows the error screen for an error with an empty message, and logs it', () => {
    render(
      <ErrorBoundary>
        <Failing when={{ fail: true, message: '' }} />
      </ErrorBoundary>,
    );
    expectErrorScreen();
    expect(consoleError).toHaveBeenCalledWith('[ErrorBoundary] Uncaught error:', expect.any(Error));
    expect(consoleError).toHaveBeenCalledWith('[ErrorBoundary] Component stack:', expect.stringContaining('Failing'));
  });

  it('shows the message literally', () => {
    render(
      <ErrorBoundary>
        <Failing when={{ fail: true, message: '<b>bad</b> & worse' }} />
      </ErrorBoundary>,
    );
    expect(screen.getByText('<b>bad</b> & worse').tagName).toBe('PRE');
  });

  it('"Try Again" shows the error again when the view still fails, and the view once it recovers', async () => {
    const when = { fail: true, message: 'broken' };
    render(
      <ErrorBoundary>
        <Failing when={when} />
      </ErrorBoundary>,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expectErrorScreen();

    when.fail = false;
    await userEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(screen.getByText('content')).toBeTruthy();
    expect(screen.queryByText('Something went wrong')).toBeNull();
  });

  it('shows the given fallback instead of its own screen', () => {
    render(
      <ErrorBoundary fallback={<p>replacement</p>}>
        <Failing when={{ fail: true, message: 'broken' }} />
      </ErrorBoundary>,
    );
    expect(screen.getByText('replacement')).toBeTruthy();
    expect(screen.queryByText('Something went wrong')).toBeNull();
  });
});
