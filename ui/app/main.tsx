// Page entry: mounts the interface inside the error boundary and the router.

import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router-dom';

import { diagError, diagLog } from '../shared/diagnostics';
import '../shared/theme/global.css';
import { narrowRootFontStack } from '../shared/theme/fontStack';
import { App } from './App';
import { ErrorBoundary } from './ErrorBoundary';

function describe(failure: unknown): { message: string; detail: string } {
  if (failure instanceof Error) {
    return { message: failure.message, detail: `${failure.message}\n${failure.stack ?? ''}` };
  }
  const text = String(failure);
  return { message: text, detail: text };
}

function showRootMissing(): void {
  const notice = document.createElement('p');
  notice.textContent = 'Root element not found!';
  notice.style.color = 'red';
  notice.style.padding = '20px';
  document.body.appendChild(notice);
}

function showRenderFailure(root: HTMLElement, message: string): void {
  const block = document.createElement('pre');
  block.textContent = `Error: ${message}`;
  block.style.color = 'red';
  block.style.fontFamily = 'monospace';
  block.style.padding = '20px';
  root.appendChild(block);
}

function start(): void {
  diagLog('[main] Main module loaded');
  const root = document.getElementById('root');
  if (!root) {
    diagLog('FATAL: Root element not found!');
    showRootMissing();
    return;
  }
  narrowRootFontStack();
  try {
    diagLog('[main] Creating React root...');
    const reactRoot = createRoot(root);
    diagLog('[main] Rendering App inside ErrorBoundary and BrowserRouter...');
    reactRoot.render(
      <ErrorBoundary>
        <BrowserRouter>
          <App />
        </BrowserRouter>
      </ErrorBoundary>,
    );
    diagLog('render() called successfully');
  } catch (failure) {
    const { message, detail } = describe(failure);
    diagLog(`[main] FATAL: render failed: ${message}`);
    diagError(`main.tsx catch: ${detail}`);
    showRenderFailure(root, message);
  }
}

start();
