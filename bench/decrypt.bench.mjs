// Decrypt benchmark: one batch of stored column values (AES-256-CBC, Base64,
// IV completed by four zero bytes) opened in a page by each candidate way,
// against a native floor: the same values opened one by one in C++ with
// OpenSSL (bench/decrypt_native.cpp, needs a C++ compiler and libssl-dev). Runs in
// headless Chromium over ridgeward-devhost and, under a display, in the real
// window (a window build around this benchmark's page, made once in
// build/decrypt-bench). Rounds alternate page and floor (A B A B ...) and
// print the median, minimum and maximum microseconds per value; asserts nothing.
//
//   node bench/decrypt.bench.mjs [--values N] [--rounds N]
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/decrypt.bench.mjs

import { execFileSync } from 'node:child_process';
import { createCipheriv, createHash } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

import { numberOption, onHostPage, pageBundle, root } from './benchHost.mjs';
import { pageWindow, windowAnswer } from './windowRun.mjs';

const count = numberOption('values', 20_000);
const rounds = Math.max(5, numberOption('rounds', 7));
const KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';
const keyBytes = Buffer.from(KEY, 'hex');

// Fixed values, so the window build's embedded page stays the same between
// runs: half descriptions and notes (some not ASCII), half amounts.
const plains = Array.from({ length: count }, (_, i) =>
  i % 2 ? String(1000 + i * 0.25) : i % 10 === 0 ? `Ferienhaus ${i} – Anteil` : `Holding ${i} in the brokerage account`,
);
const stored = plains.map((plain, i) => {
  const iv = createHash('sha256').update(`iv ${i}`).digest().subarray(0, 12);
  const cipher = createCipheriv('aes-256-cbc', keyBytes, Buffer.concat([iv, Buffer.alloc(4)]));
  return `${iv.toString('base64')}:${Buffer.concat([cipher.update(plain, 'utf8'), cipher.final()]).toString('base64')}`;
});

// The floor: the same values opened natively (bench/decrypt_native.cpp,
// compiled here), timed inside that program so its start-up does not count.
const valuesFile = join(mkdtempSync(join(tmpdir(), 'rw-bench-values-')), 'values.txt');
writeFileSync(valuesFile, `${stored.join('\n')}\n`);
const nativeBinary = join(dirname(valuesFile), 'decrypt_native');
execFileSync('c++', ['-std=c++20', '-O2', join(root, 'bench/decrypt_native.cpp'), '-lcrypto', '-o', nativeBinary]);

function nativeFloor() {
  return JSON.parse(execFileSync(nativeBinary, [valuesFile, KEY], { encoding: 'utf8' })).microsPerValue;
}

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return {
    median,
    text: `median ${median.toFixed(2)} µs, min ${sorted[0].toFixed(2)}, max ${sorted.at(-1).toFixed(2)}`,
  };
}

/** Runs `page` and the floor alternately and prints each way against the floor. */
async function pairedRounds(where, page) {
  const figures = {};
  const floor = [];
  nativeFloor();
  for (let round = 0; round < rounds; round++) {
    for (const [name, value] of Object.entries(await page())) (figures[name] ??= []).push(value);
    floor.push(nativeFloor());
  }
  const native = spread(floor);
  console.log(`${where}, ${count} values, ${rounds} pairs; native floor (C++ OpenSSL): ${native.text}`);
  for (const [name, values] of Object.entries(figures)) {
    const ours = spread(values);
    console.log(`  ${name.padEnd(26)} ${ours.text}  ratio ${(ours.median / native.median).toFixed(1)}x`);
  }
}

const bundle = await pageBundle('bench/decrypt.bench.page.ts', 'decryptBenchBundle');

async function inChromium() {
  await onHostPage(async (page) => {
    await page.addScriptTag({ content: bundle });
    // A first run warms the page's compiler before the timed rounds.
    const run = () =>
      page.evaluate(([key, values, texts]) => window.decryptBench.run(key, values, texts), [KEY, stored, plains]);
    await run();
    await pairedRounds('Chromium', run);
  });
}

/** The real window around the benchmark page; each run is a fresh window process. */
async function inTheWindow() {
  if (!process.env.DISPLAY) {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
    return;
  }
  const program = pageWindow('decrypt-bench', {
    'bench.js': bundle,
    'values.js': `window.benchInput = ${JSON.stringify({ key: KEY, stored, plains })};`,
    'index.html': `<!doctype html><html><head><meta charset="UTF-8"><title>decrypt bench</title></head><body>
<script src="values.js"></script><script src="bench.js"></script>
<script src="run.js"></script></body></html>`,
    // A file of its own: the window runs no inline script.
    'run.js': `  (async () => {
    const { key, stored, plains } = window.benchInput;
    try {
      // The first batch in a fresh window, right after the key derivation as
      // in an unlock, is what an unlock waits for; the second shows the same
      // code once the JIT has compiled it.
      await window.decryptBench.unlock();
      const first = await window.decryptBench.run(key, stored, plains);
      const second = await window.decryptBench.run(key, stored, plains);
      second['ours, first batch'] = first.ours;
      second['ours-encrypt, first batch'] = first['ours-encrypt'];
      console.log('[decrypt-bench] ' + JSON.stringify(second));
    } catch (failure) {
      console.log('[decrypt-bench] failure ' + failure);
    }
  })();
`,
  });
  await pairedRounds('real window (WebKitGTK)', () => windowAnswer(program, '[decrypt-bench] '));
}

try {
  await inChromium();
  await inTheWindow();
} finally {
  rmSync(dirname(valuesFile), { recursive: true, force: true });
}
