// The floor page's script, a file of its own since the window runs no inline script.
import { sqlBench } from './sqlBench.js';

const report = (name, value) => console.log(`[bench] ${name} ${JSON.stringify(value)}`);
// The frame after the first one has been handed to the compositor.
requestAnimationFrame(() => requestAnimationFrame(() => report('painted', true)));

// One command over the window's message handler, as the page's bridge sends
// it: JSON arguments as text, bytes as Base64 text; a bytes answer is read by
// its ticket.
const base64 = (bytes) => {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 8192) binary += String.fromCharCode(...bytes.subarray(at, at + 8192));
  return btoa(binary);
};
const send = async (command, body, headers) => {
  const message = typeof body === 'string' ? { body } : { bytes: base64(body) };
  const answer = await window.webkit.messageHandlers.ridgeward
    .postMessage({ command, headers, ...message })
    .catch((failure) => {
      throw new Error(`${command}: ${failure instanceof Error ? failure.message : String(failure)}`);
    });
  if (typeof answer === 'string') return answer;
  const held = await fetch(`/bridge-answers/${answer.ticket}`, { cache: 'no-store' });
  if (!held.ok) throw new Error(`${command}: ${await held.text()}`);
  return held.text();
};

// bench/sql_bridge.bench.mjs reads these figures; it expects this work.
sqlBench({ rows: 10_000, inserts: 500, selects: 5, bridge: true, send }).then(
  (figures) => report('sql', figures),
  (failure) => report('failure', String(failure)),
);
