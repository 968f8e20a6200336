/** The address a fetch was asked for, whichever form its first argument took (fetch stubs match on it). */
export function requestAddress(input: string | URL | Request): string {
  return input instanceof Request ? input.url : input.toString();
}
