// The host replaces window.confirm by its native confirmation box, which
// answers with a promise; a plain browser answers at once. Either way the
// caller awaits a boolean, and a failing box counts as "no".

export async function nativeConfirm(message: string): Promise<boolean> {
  try {
    const answer: unknown = await Promise.resolve(window.confirm(message));
    return answer === true;
  } catch {
    return false;
  }
}
