// The page's command map and the host's capability table name the same
// commands, so that a command added, renamed or dropped on one side only
// fails here rather than as a refusal in the running program.

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import ts from 'typescript';
import { describe, expect, it } from 'vitest';

const root = resolve(__dirname, '../../..');
const source = (path: string) => readFileSync(resolve(root, path), 'utf8');

/** The page sends it and the host, which has no such service, refuses it. */
const REFUSED_BY_HOST = ['plugin:biometric|is_available'];

function pageCommands(): string[] {
  const file = ts.createSourceFile('bridge.ts', source('ui/services/bridge.ts'), ts.ScriptTarget.Latest);
  const map = file.statements.find((node) => ts.isInterfaceDeclaration(node) && node.name.text === 'HostCommandMap');
  if (!map || !ts.isInterfaceDeclaration(map)) throw new Error('bridge.ts declares no HostCommandMap');
  return map.members.map((member) => {
    if (!member.name || !ts.isStringLiteral(member.name))
      throw new Error(`HostCommandMap member is not a command name: ${member.getText(file)}`);
    return member.name.text;
  });
}

function grantedCommands(): string[] {
  const table = /std::vector<std::string_view> commands\{([^}]*)\}/.exec(source('host/capabilities.cpp'));
  if (!table?.[1]) throw new Error('host/capabilities.cpp holds no command table');
  return [...table[1].matchAll(/"([^"]+)"/g)].map((match) => match[1]!);
}

interface FixtureStep {
  command: string;
  status?: number;
}

describe('the page and the host name the same commands', () => {
  it('every command of the map is granted by the host, and every granted one is in the map', () => {
    const granted = grantedCommands();
    expect(granted.length).toBeGreaterThan(20);
    expect(pageCommands().sort()).toEqual([...granted, ...REFUSED_BY_HOST].sort());
  });

  it('every command that the host fixtures expect an answer from is in the map', () => {
    const fixtures = JSON.parse(source('tests/fixtures/host-commands.json')) as { cases: { steps: FixtureStep[] }[] };
    const answered = fixtures.cases.flatMap((fixture) =>
      fixture.steps.filter((step) => step.status === undefined).map((step) => step.command),
    );
    expect(answered.length).toBeGreaterThan(0);
    const known = new Set(pageCommands());
    expect(answered.filter((command) => !known.has(command))).toEqual([]);
  });
});
