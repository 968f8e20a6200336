import { afterEach, describe, expect, it, vi } from 'vitest';

import { databaseService } from '../../services/database';
import { runStartupSequence } from './startupSequence';

afterEach(() => vi.restoreAllMocks());

describe('runStartupSequence', () => {
  // The SQL bridge can reject with plain text rather than an error object.
  it.each([
    ['a plain-text rejection', 'unable to open database file', ''],
    ['an error object', new Error('file is not a database'), 'Error: file is not a database'],
  ])('reports %s as its text, without raising', async (_name, failure, stackStart) => {
    const lines = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(databaseService, 'initialize').mockRejectedValue(failure);
    const outcome = await runStartupSequence();
    const text = failure instanceof Error ? failure.message : failure;
    expect(outcome).toEqual({ ok: false, message: text, databaseFailed: true });
    const diag = lines.mock.calls.map((call) => String(call[0]));
    expect(diag).toContain(`[KLV-DIAG] [App] FATAL: initialize() failed: ${text}`);
    const stack = diag.find((line) => line.startsWith('[KLV-DIAG] [App] Stack: '))!;
    expect(stack.slice('[KLV-DIAG] [App] Stack: '.length).startsWith(stackStart)).toBe(true);
    if (!stackStart) expect(stack).toBe('[KLV-DIAG] [App] Stack: ');
    expect(lines).toHaveBeenCalledWith('[App] Initialization error:', failure);
  });
});
