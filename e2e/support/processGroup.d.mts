import type { ChildProcess } from 'node:child_process';

export declare function groupMembers(leader: ChildProcess): number[];
export declare function leaderExited(leader: ChildProcess): Promise<void>;
export declare function groupEnded(leader: ChildProcess, ms?: number): Promise<void>;
export declare function killGroup(leader: ChildProcess): Promise<void>;
