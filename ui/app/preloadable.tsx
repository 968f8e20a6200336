// A view whose code is loaded on demand, and drawn at once when that code is
// already in (loaded ahead, or by an earlier display). React.lazy suspends
// at least once even then, and React holds back the reveal of a suspended
// tree for up to 300 ms: after an unlock that was the longest wait before the
// dashboard. React's `use` reads a settled promise without suspending when
// the promise carries its own status, which the loader records here.

import { use, type ComponentType, type JSX } from 'react';

type TrackedPromise<T> = Promise<T> & { status?: 'pending' | 'fulfilled' | 'rejected'; value?: T; reason?: unknown };

export interface Preloadable<P extends object> {
  /** Suspends (inside a Suspense boundary) only while the code is still loading. */
  Component: (props: P) => JSX.Element;
  /** Starts loading the code; settles once it is in or has failed, which shows only when the view is drawn. */
  preload(): Promise<void>;
}

export function preloadable<P extends object>(load: () => Promise<ComponentType<P>>): Preloadable<P> {
  let loading: TrackedPromise<ComponentType<P>> | null = null;
  // Loaded once and shared; as with React.lazy, a failed load stays failed
  // and reaches the error boundary when the view is drawn.
  const start = (): TrackedPromise<ComponentType<P>> => {
    if (loading) return loading;
    const started: TrackedPromise<ComponentType<P>> = load();
    started.status = 'pending';
    started.then(
      (value) => {
        started.status = 'fulfilled';
        started.value = value;
      },
      (reason: unknown) => {
        started.status = 'rejected';
        started.reason = reason;
      },
    );
    loading = started;
    return started;
  };
  function Loaded(props: P) {
    const View = use<ComponentType<P>>(start() as Promise<ComponentType<P>>);
    return <View {...props} />;
  }
  return {
    Component: Loaded,
    preload() {
      return start().then(
        () => undefined,
        () => undefined,
      );
    },
  };
}
