/**
 * Printing through the system print dialog: the document goes into a frame far off screen, which
 * prints once its pictures and fonts are in, and goes away a second after printing ends (after
 * ten minutes at the latest, when the dialog never says).
 */
export async function printInHiddenFrame(html: string, doc: Document = document): Promise<void> {
  const frame = doc.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.style.cssText = 'position:fixed;left:-10000px;top:0;width:1200px;height:1700px;border:0;opacity:0;';
  doc.body.appendChild(frame);
  const win = frame.contentWindow;
  const fdoc = frame.contentDocument;
  if (!win || !fdoc) {
    frame.remove();
    throw new Error('Could not prepare printing.');
  }
  fdoc.open();
  fdoc.write(html);
  fdoc.close();

  await Promise.all(
    Array.from(fdoc.images).map((img) =>
      img.complete
        ? undefined
        : new Promise<void>((done) => {
            img.addEventListener('load', () => done());
            img.addEventListener('error', () => done());
          }),
    ),
  );
  await fdoc.fonts?.ready;

  let removed = false;
  const remove = () => {
    if (removed) return;
    removed = true;
    frame.remove();
  };
  const latest = setTimeout(remove, 10 * 60_000);
  win.addEventListener('afterprint', () => {
    clearTimeout(latest);
    setTimeout(remove, 1000);
  });
  win.focus();
  win.print();
}
