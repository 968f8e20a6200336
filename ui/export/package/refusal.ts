// A package opener either succeeds or answers one of its fixed refusal texts;
// anything else that goes wrong becomes "<prefix><cause>".

/** A failure whose message is shown as it stands. */
export class PackageRefusal extends Error {
  override readonly name = 'PackageRefusal';
}

export function failureText(cause: unknown, prefix: string): string {
  if (cause instanceof PackageRefusal) return cause.message;
  const message = cause instanceof Error && cause.message ? cause.message : 'Unknown error';
  return prefix + message;
}
