import { createRoot } from 'react-dom/client';

function diagLog(message: string): void {
  console.error(`[KLV-DIAG] ${message}`);
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <div>
      <h1>Ridgeward</h1>
      <p>Loading...</p>
    </div>,
  );
  diagLog('render() called successfully');
}
