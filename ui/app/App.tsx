// Root view. Shows the splash until the start-up sequence takes over.

export function App() {
  return (
    <div
      style={{
        minHeight: '100vh',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        background: 'var(--color-background-auth)',
      }}
    >
      <h1 style={{ color: 'var(--color-brand-gold)', marginBottom: 16 }}>Ridgeward</h1>
      <p style={{ color: 'var(--color-text-muted)' }}>Loading...</p>
    </div>
  );
}
