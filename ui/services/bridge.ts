// The only module that talks to the host. Every host command is a name with
// JSON arguments, or raw bytes where a command carries a file, and answers
// JSON or bytes; a refused or failed command answers its error text, which
// becomes the rejection's message. Two hosts carry the same commands:
// - the window, through its message handler (`window.webkit.messageHandlers
//   .ridgeward.postMessage({command, headers, body | bytes})`, whose promise
//   answers the JSON text or, for bytes, {ticket}, or rejects with the error
//   text); the handler carries texts and plain objects only, so bytes sent go
//   as Base64 text, and bytes answered are read by their ticket with a GET of
//   the page's own origin, which hands them out once;
// - the test host (http://127.0.0.1:<port>), as `POST /ipc/<percent-encoded
//   command>` with the arguments or bytes as the body, and a non-2xx status
//   for an error.
// Callers do not know which one they run in.
//
// `HostCommandMap` names every command with its arguments and its answer, so
// that a wrong name, argument or use of an answer fails the build; the three
// `invoke` functions take only the commands of their own body form.

import { bytesToBase64 } from '../shared/codec';

/** A value the SQL service binds to a placeholder; true and false bind as 1 and 0. */
type SqlBindValue = string | number | boolean | null;
/** A result cell as stored: text, a number, a blob as its bytes, or null. */
type SqlResultValue = string | number | number[] | null;

interface DialogFilter {
  name: string;
  extensions: string[];
}

interface FileDialogArgs {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

interface MessageDialogArgs {
  message: string;
  title?: string;
  kind?: string;
}

interface SqlStatementArgs {
  /** The handle that "plugin:sql|load" answered. */
  db: string;
  query: string;
  values?: readonly SqlBindValue[];
}

interface HttpRequestId {
  rid: number;
}

/** The response head of "plugin:http|fetch_send"; the body is read by `rid`. */
interface HttpResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

/** JSON, percent-encoded where it is not ASCII (header values must be). A type, not an interface: headers are a record of texts. */
type BytesOptionsHeader = { 'X-Ridgeward-Options': string };

type NoArgs = Record<never, never>;

/** JSON arguments in, a JSON answer out. */
interface JsonCommand<Args, Result> {
  args: Args;
  answer: 'json';
  result: Result;
}

/** JSON arguments in, the answer's raw bytes out. */
interface BytesAnswerCommand<Args> {
  args: Args;
  answer: 'bytes';
}

/** Bytes in as the body, its options in request headers. */
interface BytesBodyCommand<Headers, Result> {
  headers: Headers;
  result: Result;
}

/**
 * Every command the page sends, with what it takes and answers. The host
 * grants these commands (its capability table in host/capabilities.cpp; a
 * test keeps the two lists equal), bar the biometric query, which this host
 * has no service for and refuses. A `void` answer is the host's JSON null.
 */
export interface HostCommandMap {
  'plugin:app|version': JsonCommand<NoArgs, string>;
  'plugin:biometric|is_available': JsonCommand<NoArgs, never>;
  'plugin:dialog|confirm': JsonCommand<MessageDialogArgs, boolean>;
  'plugin:dialog|message': JsonCommand<MessageDialogArgs, void>;
  /** The chosen path, a list of paths with `multiple`, or null when dismissed. */
  'plugin:dialog|open': JsonCommand<FileDialogArgs & { multiple?: boolean }, string | string[] | null>;
  'plugin:dialog|save': JsonCommand<FileDialogArgs, string | null>;
  /** Answers the listener id; events reach `__RIDGEWARD__.deliver` under it. */
  'plugin:event|listen': JsonCommand<{ event: string; handler: number }, number>;
  'plugin:event|unlisten': JsonCommand<{ event: string; eventId: number }, void>;
  /** A file of more than `maxBytes` is refused before any of it is read. */
  'plugin:fs|read_file': BytesAnswerCommand<{ path: string; maxBytes?: number }>;
  'plugin:fs|remove': JsonCommand<{ path: string; options?: { recursive?: boolean } }, void>;
  /** Never replaces an existing file: that is refused with status 409. */
  'plugin:fs|rename': JsonCommand<{ oldPath: string; newPath: string }, void>;
  /** Options: {append?, create?} as JSON. */
  'plugin:fs|write_file': BytesBodyCommand<BytesOptionsHeader & { 'X-Ridgeward-Path': string }, void>;
  /** Answers the request id, which "plugin:http|fetch_send" then sends. */
  'plugin:http|fetch': JsonCommand<
    {
      clientConfig: {
        method?: string;
        url: string;
        headers?: [string, string][];
        data?: string | number[] | null;
        connectTimeout?: number;
      };
    },
    number
  >;
  'plugin:http|fetch_cancel': JsonCommand<HttpRequestId, void>;
  'plugin:http|fetch_cancel_body': JsonCommand<HttpRequestId, void>;
  /** The next chunk followed by the marker 0, or the end marker 1 alone. */
  'plugin:http|fetch_read_body': BytesAnswerCommand<HttpRequestId>;
  'plugin:http|fetch_send': JsonCommand<HttpRequestId, HttpResponseHead>;
  /** Only the application-data folder (code 14) is offered. */
  'plugin:path|resolve_directory': JsonCommand<{ directory: number }, string>;
  /** Options: {preparedPassword} as JSON; answers the protected document. */
  'plugin:pdf|protect': BytesBodyCommand<BytesOptionsHeader, Uint8Array>;
  /** Web, mail and telephone addresses only. */
  'plugin:shell|open': JsonCommand<{ path: string }, void>;
  /** Without `db`, closes every database the service holds. */
  'plugin:sql|close': JsonCommand<{ db?: string }, true>;
  'plugin:sql|execute': JsonCommand<SqlStatementArgs, { rowsAffected: number; lastInsertId: number }>;
  /** Answers the handle that the statements name. */
  'plugin:sql|load': JsonCommand<{ db: string }, string>;
  /** Rows keyed by column name, in the query's column order. */
  'plugin:sql|select': JsonCommand<SqlStatementArgs, Record<string, SqlResultValue>[]>;
  /** The same rows as bytes, in the layout of shell/services/sql_packed_rows.hpp. */
  'plugin:sql|select_packed': BytesAnswerCommand<SqlStatementArgs>;
  // The host grants the key-value store's commands but loads no store, so it
  // refuses every one; the page then keeps those values itself.
  'plugin:store|delete': JsonCommand<{ key: string }, void>;
  'plugin:store|get': JsonCommand<{ key: string }, string | null>;
  'plugin:store|set': JsonCommand<{ key: string; value: string }, void>;
}

type HostCommandName = keyof HostCommandMap;

type CommandsShaped<Shape> = { [C in HostCommandName]: HostCommandMap[C] extends Shape ? C : never }[HostCommandName];
type JsonCommandName = CommandsShaped<JsonCommand<unknown, unknown>>;
type BytesAnswerCommandName = CommandsShaped<BytesAnswerCommand<unknown>>;
type BytesBodyCommandName = CommandsShaped<BytesBodyCommand<Record<string, string>, unknown>>;
type ArgsOf<C extends HostCommandName> = HostCommandMap[C] extends { args: infer Args } ? Args : never;
type ResultOf<C extends HostCommandName> = HostCommandMap[C] extends { result: infer Result } ? Result : never;
type HeadersOf<C extends HostCommandName> = HostCommandMap[C] extends {
  headers: infer Headers extends Record<string, string>;
}
  ? Headers
  : never;
/** A command whose arguments may all be left out may be sent without them. */
type ArgsParameter<Args> = NoArgs extends Args ? [args?: Args] : [args: Args];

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

/** What the window's message handler takes: the JSON arguments as `body`, or a byte command's bytes as Base64 `bytes`. */
type ChannelMessage = { command: HostCommandName; headers: Record<string, string> } & (
  { body: string } | { bytes: string }
);

interface CommandChannel {
  postMessage(message: ChannelMessage): Promise<unknown>;
}

declare global {
  interface Window {
    __RIDGEWARD__?: HostGlobals;
    /** The window's message handlers; absent in a browser. */
    webkit?: { messageHandlers?: { ridgeward?: CommandChannel } };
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

function commandUrl(command: HostCommandName): string {
  return `${config.baseUrl}/ipc/${encodeURIComponent(command)}`;
}

function hostHeaders(): Record<string, string> {
  return typeof window === 'undefined' ? {} : (window.__RIDGEWARD__?.commandHeaders ?? {});
}

function windowChannel(): CommandChannel | undefined {
  return typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.ridgeward;
}

/** A command's answer: JSON text, or bytes. */
type HostAnswer = string | Uint8Array;

function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return typeof failure === 'string' ? failure : '';
}

/** A command as either host takes it. */
interface CommandMessage {
  command: HostCommandName;
  headers: Record<string, string>;
  body: string | Uint8Array;
}

/** Where the window hands out a bytes answer by its ticket (shell/gtk/answer_tickets.hpp). */
const HELD_ANSWER_PATH = '/bridge-answers/';

function isHeldAnswer(answer: unknown): answer is { ticket: string } {
  return typeof answer === 'object' && answer !== null && typeof (answer as { ticket?: unknown }).ticket === 'string';
}

/** The bytes the window holds under `ticket`; a refusal rejects with the window's text. */
async function heldAnswer(command: HostCommandName, ticket: string): Promise<Uint8Array<ArrayBuffer>> {
  const response = await fetch(HELD_ANSWER_PATH + encodeURIComponent(ticket), { cache: 'no-store' }).catch(
    (failure: unknown) => {
      throw new Error(`${command}: its answer could not be read`, { cause: failure });
    },
  );
  if (!response.ok) {
    const text = await response.text().catch(() => '');
    throw new Error(text || `${command}: its answer could not be read (status ${response.status})`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

async function overChannel(channel: CommandChannel, { command, headers, body }: CommandMessage): Promise<HostAnswer> {
  const message: ChannelMessage =
    typeof body === 'string' ? { command, headers, body } : { command, headers, bytes: bytesToBase64(body) };
  let answer: unknown;
  try {
    answer = await channel.postMessage(message);
  } catch (failure) {
    throw new Error(failureText(failure) || `${command} failed`, { cause: failure });
  }
  if (typeof answer === 'string') return answer;
  if (isHeldAnswer(answer)) return heldAnswer(command, answer.ticket);
  throw new Error(`${command} gave an answer of an unknown form`);
}

async function overHttp(message: CommandMessage): Promise<HostAnswer> {
  const response = await fetch(commandUrl(message.command), {
    method: 'POST',
    headers: message.headers,
    body: message.body as string | Uint8Array<ArrayBuffer>,
    credentials: 'same-origin',
  });
  if (!response.ok) {
    const text = await response.text().catch(() => '');
    throw new Error(text || `${message.command} failed with status ${response.status}`);
  }
  const type = response.headers.get('Content-Type') ?? '';
  return type.startsWith('application/json') ? await response.text() : new Uint8Array(await response.arrayBuffer());
}

function send(
  command: HostCommandName,
  body: string | Uint8Array,
  headers: Record<string, string>,
): Promise<HostAnswer> {
  const message: CommandMessage = { command, headers: { ...hostHeaders(), ...config.headers, ...headers }, body };
  const channel = windowChannel();
  return channel ? overChannel(channel, message) : overHttp(message);
}

function parsed(command: HostCommandName, answer: HostAnswer): unknown {
  if (typeof answer !== 'string') throw new Error(`${command} answered bytes where JSON was expected`);
  return JSON.parse(answer);
}

const JSON_BODY = { 'Content-Type': 'application/json' };

/** Runs a command with JSON arguments and answers its JSON result. */
export async function invoke<C extends JsonCommandName>(
  command: C,
  ...[args]: ArgsParameter<ArgsOf<C>>
): Promise<ResultOf<C>> {
  return parsed(command, await send(command, JSON.stringify(args ?? {}), JSON_BODY)) as ResultOf<C>;
}

/** Runs a command with JSON arguments and answers its bytes (e.g. a file read). */
export async function invokeForBytes<C extends BytesAnswerCommandName>(
  command: C,
  args: ArgsOf<C>,
): Promise<Uint8Array> {
  const answer = await send(command, JSON.stringify(args), JSON_BODY);
  return typeof answer === 'string' ? new TextEncoder().encode(answer) : answer;
}

/**
 * Sends bytes as the body, with options in headers (file writes, PDF
 * protection). Header values must be ASCII, so the caller percent-encodes paths.
 * A JSON answer is read as JSON, any other as bytes.
 */
export async function invokeWithBytes<C extends BytesBodyCommandName>(
  command: C,
  bytes: Uint8Array,
  headers: HeadersOf<C>,
): Promise<ResultOf<C>> {
  const answer = await send(command, bytes, { ...headers, 'Content-Type': 'application/octet-stream' });
  return (typeof answer === 'string' ? JSON.parse(answer) : answer) as ResultOf<C>;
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
