// What the root view shows before any lock screen: the splash while the
// start-up sequence runs, and the error screen when it failed.

import './startup.css';

export function SplashScreen() {
  return (
    <div className="startup-splash">
      <h1 className="startup-splash-title">Ridgeward</h1>
      <p className="startup-splash-text">Loading...</p>
    </div>
  );
}

export function InitErrorScreen({ message }: { message: string }) {
  return (
    <div className="startup-error-page">
      <div className="startup-error-box" role="alert">
        <h2 className="startup-error-title">Initialization Error</h2>
        <pre className="startup-error-text">{message}</pre>
      </div>
    </div>
  );
}
