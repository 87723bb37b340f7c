import { createRoot } from 'react-dom/client';

createRoot(document.getElementById('root')!).render(<p>Orvenil Scanner</p>);
