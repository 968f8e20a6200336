// @vitest-environment jsdom
// The entry's two failure paths: no mount element, and a render that throws.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const createRoot = vi.hoisted(() => vi.fn());
vi.mock('react-dom/client', () => ({ createRoot }));

beforeEach(() => {
  vi.resetModules();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  document.body.innerHTML = '';
});

afterEach(() => {
  vi.restoreAllMocks();
  delete window.__KLV_DIAG;
});

describe('page entry', () => {
  it('reports a missing root element', async () => {
    await import('./main');
    const notice = document.body.querySelector('p');
    expect(notice?.textContent).toBe('Root element not found!');
    expect(notice?.style.color).toBe('red');
    expect(console.error).toHaveBeenCalledWith('[KLV-DIAG] FATAL: Root element not found!');
    expect(createRoot).not.toHaveBeenCalled();
  });

  it('hands a failing render to the diagnostics overlay and shows the message in the root', async () => {
    document.body.innerHTML = '<div id="root"></div>';
    const reported: string[] = [];
    window.__KLV_DIAG = { log: () => {}, error: (message) => reported.push(message) };
    createRoot.mockImplementation(() => {
      throw new Error('<no> renderer');
    });

    await import('./main');

    expect(reported).toHaveLength(1);
    expect(reported[0]).toMatch(/^main\.tsx catch: <no> renderer\nError: <no> renderer/);
    const block = document.querySelector('#root > pre');
    expect(block?.textContent).toBe('Error: <no> renderer');
    expect(document.querySelector('#root no')).toBeNull();
    expect(console.error).not.toHaveBeenCalledWith('[KLV-DIAG] render() called successfully');
  });
});
