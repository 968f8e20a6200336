// Long work runs in slices (an export, a read of many items): between two of
// them the page handles input and paints, so the window stays responsive.

/**
 * Resolves on a later task, after the page has had its turn. The timer is set
 * from a message task: set from the slice before (itself run by a timer), it
 * would count as nested, and browsers hold nested timers back by 4 ms each,
 * which work of many slices would spend waiting.
 */
export function yieldToPage(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      setTimeout(resolve, 0);
    };
    channel.port2.postMessage(null);
  });
}
