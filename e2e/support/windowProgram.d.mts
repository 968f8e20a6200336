import type { ChildProcess } from 'node:child_process';

export interface WindowProgram {
  child: ChildProcess;
  home: string;
  /** Everything the window has written to standard error so far. */
  console(): string;
  /** The window's exit code; null when a signal ended it or it could not start. */
  exited: Promise<number | null>;
}

/** Values override the window's environment; an undefined value removes the variable. */
export type WindowEnv = Record<string, string | undefined>;

export declare function startWindowProgram(program: string, home: string, env?: WindowEnv): WindowProgram;
export declare function treeRssKiB(app: WindowProgram): number;
export declare function treePrivateDirtyKiB(app: WindowProgram): number;
export declare function windowProgramEnded(app: WindowProgram, ms?: number): Promise<void>;
export declare function endWindowProgram(app: WindowProgram): Promise<void>;
