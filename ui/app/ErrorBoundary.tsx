// Catches failures while views are drawn and offers a way back. Failures in
// event handlers and async work never arrive here; the diagnostics overlay
// takes those.

import { Component, type CSSProperties, type ErrorInfo, type ReactNode } from 'react';

import { logger } from '../shared/logger';

interface ErrorBoundaryProps {
  children: ReactNode;
  fallback?: ReactNode;
}

interface ErrorBoundaryState {
  hasError: boolean;
  error: Error | null;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { hasError: false, error: null };

  static getDerivedStateFromError(error: unknown): ErrorBoundaryState {
    return { hasError: true, error: error instanceof Error ? error : new Error(String(error)) };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    logger.error('[ErrorBoundary] Uncaught error:', error);
    logger.error('[ErrorBoundary] Component stack:', info.componentStack);
  }

  private readonly tryAgain = (): void => {
    this.setState({ hasError: false, error: null });
  };

  private readonly reload = (): void => {
    window.location.reload();
  };

  override render(): ReactNode {
    if (!this.state.hasError) return this.props.children;
    if (this.props.fallback !== undefined) return this.props.fallback;
    const { error } = this.state;
    return (
      <div style={styles.screen} role="alert">
        <div style={styles.card}>
          <h1 style={styles.heading}>Something went wrong</h1>
          <p style={styles.text}>An unexpected error occurred. You can try to recover or reload the app.</p>
          {error && <pre style={styles.details}>{error.message}</pre>}
          <div style={styles.buttons}>
            <button type="button" style={{ ...styles.button, ...styles.outlined }} onClick={this.tryAgain}>
              Try Again
            </button>
            <button type="button" style={{ ...styles.button, ...styles.filled }} onClick={this.reload}>
              Reload App
            </button>
          </div>
        </div>
      </div>
    );
  }
}

const styles = {
  screen: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    justifyContent: 'center',
    minHeight: '100vh',
    background: 'var(--color-background-main)',
    padding: 24,
    textAlign: 'center',
  },
  card: {
    background: 'rgba(197, 75, 75, 0.1)',
    border: '1px solid rgba(197, 75, 75, 0.3)',
    borderRadius: 12,
    padding: 32,
    maxWidth: 500,
    width: '100%',
  },
  heading: { fontSize: 24, color: 'var(--color-status-negative)', marginBottom: 16 },
  text: { fontSize: 14, color: 'var(--color-text-muted)', marginBottom: 24 },
  details: {
    background: 'rgba(0, 0, 0, 0.3)',
    padding: 12,
    borderRadius: 8,
    fontSize: 12,
    color: 'var(--color-text-muted)',
    textAlign: 'left',
    maxHeight: 150,
    overflow: 'auto',
    marginBottom: 24,
    whiteSpace: 'pre-wrap',
  },
  buttons: { display: 'flex', gap: 12, justifyContent: 'center' },
  button: { padding: '12px 24px', borderRadius: 8, fontSize: 14 },
  outlined: {
    background: 'transparent',
    border: '1px solid var(--color-brand-gold)',
    color: 'var(--color-text-gold)',
  },
  filled: { background: 'var(--color-brand-gold-strong)', color: 'var(--color-brand-white)' },
} satisfies Record<string, CSSProperties>;
