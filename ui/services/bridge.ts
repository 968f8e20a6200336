// The only module that talks to the host. Every host command is
// `POST /ipc/<percent-encoded command>`: JSON arguments in, JSON out, or raw
// bytes where a command carries a file. A refused or failed command answers a
// non-2xx status with its error text, which becomes the rejection's message.
// The same wire format serves the window (ridgeward://localhost) and the test
// host (http://127.0.0.1:<port>), so this module does not know which it runs in.

export interface HostOsFacts {
  platform: string;
  family: string;
  arch: string;
  version: string;
  exeExtension: string;
}

export interface HostEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

interface HostGlobals {
  os?: HostOsFacts;
  deliver?: (listenerId: number, event: string, payload: unknown) => void;
  /** Headers the host asks every command of this page to carry (the test host names the page load). */
  commandHeaders?: Record<string, string>;
}

declare global {
  interface Window {
    __RIDGEWARD__?: HostGlobals;
  }
}

interface BridgeConfig {
  baseUrl: string;
  headers: Record<string, string>;
}

const config: BridgeConfig = { baseUrl: '', headers: {} };

/** Points the bridge at a host outside the page (tests running in Node). */
export function configureBridge(baseUrl: string, headers: Record<string, string> = {}): void {
  config.baseUrl = baseUrl.replace(/\/$/, '');
  config.headers = { ...headers };
}

function commandUrl(command: string): string {
  return `${config.baseUrl}/ipc/${encodeURIComponent(command)}`;
}

function hostHeaders(): Record<string, string> {
  return typeof window === 'undefined' ? {} : (window.__RIDGEWARD__?.commandHeaders ?? {});
}

async function post(command: string, body: BodyInit, headers: Record<string, string>): Promise<Response> {
  const response = await fetch(commandUrl(command), {
    method: 'POST',
    headers: { ...hostHeaders(), ...config.headers, ...headers },
    body,
    credentials: 'same-origin',
  });
  if (!response.ok) {
    const text = await response.text().catch(() => '');
    throw new Error(text || `${command} failed with status ${response.status}`);
  }
  return response;
}

/** Runs a command with JSON arguments and answers its JSON result. */
export async function invoke<T = unknown>(command: string, args: object = {}): Promise<T> {
  const response = await post(command, JSON.stringify(args), { 'Content-Type': 'application/json' });
  return (await response.json()) as T;
}

/** Runs a command with JSON arguments and answers its bytes (e.g. a file read). */
export async function invokeForBytes(command: string, args: object = {}): Promise<Uint8Array> {
  const response = await post(command, JSON.stringify(args), { 'Content-Type': 'application/json' });
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * Sends bytes as the body, with options in request headers (file writes, PDF
 * protection). Header values must be ASCII, so the caller percent-encodes paths.
 */
export async function invokeWithBytes<T = unknown>(
  command: string,
  bytes: Uint8Array,
  headers: Record<string, string>,
): Promise<T> {
  // The bytes go as they are: WebKitGTK's scheme handler crashes the window
  // when it reads a Blob body, while a byte-array body arrives intact.
  const response = await post(command, bytes as Uint8Array<ArrayBuffer>, {
    ...headers,
    'Content-Type': 'application/octet-stream',
  });
  const type = response.headers.get('Content-Type') ?? '';
  if (type.startsWith('application/json')) return (await response.json()) as T;
  return new Uint8Array(await response.arrayBuffer()) as T;
}

export type UnlistenFn = () => Promise<void>;

const listeners = new Map<number, (event: HostEvent) => void>();
let nextListenerId = 1;

function installDispatcher(): void {
  if (typeof window === 'undefined') return;
  const globals = (window.__RIDGEWARD__ ??= {});
  globals.deliver = (listenerId, event, payload) => {
    listeners.get(listenerId)?.({ event, id: listenerId, payload });
  };
}

installDispatcher();

/**
 * Registers a host event listener. The returned function removes it; calling
 * it more than once removes it once.
 */
export async function listen<T = unknown>(event: string, handler: (event: HostEvent<T>) => void): Promise<UnlistenFn> {
  const id = nextListenerId++;
  listeners.set(id, handler as (event: HostEvent) => void);
  try {
    await invoke('plugin:event|listen', { event, handler: id });
  } catch (failure) {
    listeners.delete(id);
    throw failure;
  }
  let removed = false;
  return async () => {
    if (removed) return;
    removed = true;
    listeners.delete(id);
    await invoke('plugin:event|unlisten', { event, eventId: id });
  };
}

/** The platform facts that the host's page script installs before the page runs. */
export function hostOsFacts(): HostOsFacts | undefined {
  return typeof window === 'undefined' ? undefined : window.__RIDGEWARD__?.os;
}
