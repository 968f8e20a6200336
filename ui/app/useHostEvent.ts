// Subscribes a view to a host event for as long as it is shown. The
// registration is made once and removed once, also where effects run twice
// (the second run reuses the first registration) and when the view goes away
// before the host has answered the registration.

import { useEffect, useRef } from 'react';

import { listen, type UnlistenFn } from '../services/bridge';
import { logger } from '../shared/logger';

interface Subscription {
  event: string;
  dispose(): void;
}

function removeQuietly(unlisten: UnlistenFn, label: string): void {
  unlisten().catch((failure: unknown) => logger.error(`${label} Failed to remove a host event listener:`, failure));
}

function subscribe<T>(event: string, label: string, deliver: (payload: T) => void): Subscription {
  let disposed = false;
  let unlisten: UnlistenFn | null = null;
  listen<T>(event, (hostEvent) => {
    if (!disposed) deliver(hostEvent.payload);
  }).then(
    (remove) => {
      if (disposed) removeQuietly(remove, label);
      else unlisten = remove;
    },
    (failure: unknown) => logger.error(`${label} Failed to listen to "${event}":`, failure),
  );
  return {
    event,
    dispose() {
      if (disposed) return;
      disposed = true;
      if (unlisten) removeQuietly(unlisten, label);
    },
  };
}

/**
 * @param label bracketed module prefix for the log, e.g. "[App]"
 * @param enabled subscribes only while true
 */
export function useHostEvent<T>(event: string, handler: (payload: T) => void, label: string, enabled = true): void {
  const handlerRef = useRef(handler);
  handlerRef.current = handler;
  const subscription = useRef<Subscription | null>(null);
  const pendingDisposal = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    if (pendingDisposal.current) {
      clearTimeout(pendingDisposal.current);
      pendingDisposal.current = null;
    }
    if (!enabled) {
      subscription.current?.dispose();
      subscription.current = null;
      return;
    }
    if (subscription.current && subscription.current.event !== event) {
      subscription.current.dispose();
      subscription.current = null;
    }
    const active = (subscription.current ??= subscribe<T>(event, label, (payload) => handlerRef.current(payload)));
    return () => {
      // Deferred: a re-run of this effect right away keeps the registration.
      pendingDisposal.current = setTimeout(() => {
        pendingDisposal.current = null;
        active.dispose();
        if (subscription.current === active) subscription.current = null;
      }, 0);
    };
  }, [event, enabled, label]);
}
