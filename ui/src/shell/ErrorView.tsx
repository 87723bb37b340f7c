import { Component, type ErrorInfo, type ReactNode } from 'react';

interface State {
  error: unknown;
}

/** Whatever fails while drawing a screen replaces the window with a plain account of it. */
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error ?? new Error('Unknown error') };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('[ui] screen failed:', error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    const text = error instanceof Error ? error.message : String(error);
    const trace = error instanceof Error ? error.stack : undefined;
    return (
      <div role="alert" style={{ padding: 32, fontFamily: 'system-ui, sans-serif', color: '#1e293b' }}>
        <h1 style={{ fontSize: 20, fontWeight: 600 }}>Something went wrong.</h1>
        <p style={{ marginTop: 12 }}>{text}</p>
        {trace && <pre style={{ marginTop: 12, fontSize: 12, whiteSpace: 'pre-wrap', color: '#475569' }}>{trace}</pre>}
      </div>
    );
  }
}
