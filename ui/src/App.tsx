import { useEffect, useState } from 'react';
import { host, invoke } from './host';
import { handOverFromSplash } from './shell/splashHandover';

let handedOver = false;

export function App() {
  const [greeting, setGreeting] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!handedOver) {
      handedOver = true;
      void handOverFromSplash(host());
    }
  }, []);

  useEffect(() => {
    invoke<string>('greet', { name: 'Orvenil' }).then(setGreeting, (e: unknown) => setError(String(e)));
  }, []);

  return (
    <main style={{ fontFamily: 'system-ui, sans-serif', padding: 32 }}>
      <h1 style={{ color: '#C9A84C' }}>Orvenil</h1>
      {greeting && <p data-testid="greeting">{greeting}</p>}
      {error && (
        <p role="alert" style={{ color: '#b91c1c' }}>
          {error}
        </p>
      )}
    </main>
  );
}
