// Programs that fork helpers, started in a process group of their own so
// that they end whole. A killed WebKit window or Chromium leaves its
// network, storage and renderer processes behind for seconds, and they go on
// writing into the home or profile; a program has ended only when its whole
// group has. Plain JavaScript, since the benchmarks run under plain Node.

import { readdirSync, readFileSync } from 'node:fs';

/** The live processes of the group `leader` leads; a zombie has ended. */
export function groupMembers(leader) {
  const members = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // After the command name: state, parent, process group.
      const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (state !== 'Z' && Number(group) === leader.pid) members.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return members;
}

/** Resolves once the leader has exited, however it ended. */
export function leaderExited(leader) {
  return leader.exitCode !== null || leader.signalCode !== null
    ? Promise.resolve()
    : new Promise((done) => leader.once('exit', done));
}

/** Resolves once the group has no live process left; rejects after `ms`. */
export async function groupEnded(leader, ms = 60_000) {
  const deadline = Date.now() + ms;
  while (groupMembers(leader).length > 0) {
    if (Date.now() > deadline) throw new Error(`the processes ${groupMembers(leader).join(', ')} did not end`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

/** Kills the leader with its whole group and resolves once none of them is left. */
export async function killGroup(leader) {
  if (leader.pid === undefined) return;
  try {
    process.kill(-leader.pid, 'SIGKILL');
  } catch {
    // the group has ended already
  }
  await leaderExited(leader);
  await groupEnded(leader);
}
