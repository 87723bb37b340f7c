/**
 * Printing through the system print dialog: the document goes into a frame far off screen, which
 * prints once its pictures and fonts are in, and goes away a second after printing ends (after
 * ten minutes at the latest, when the dialog never says).
 */
export async function printInHiddenFrame(html: string, doc: Document = document): Promise<void> {
  // The frame takes the focus to print; the page has it back once printing ends.
  const before = doc.activeElement as HTMLElement | null;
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
  // Back to where the focus was; when that cannot take it (a button disabled meanwhile), out of
  // the frame at least, so keys reach the page again.
  const giveBack = () => {
    before?.focus?.();
    if (doc.activeElement === frame) frame.blur();
  };
  const remove = () => {
    if (removed) return;
    removed = true;
    frame.remove();
  };
  const latest = setTimeout(remove, 10 * 60_000);
  win.addEventListener('afterprint', () => {
    clearTimeout(latest);
    giveBack();
    setTimeout(remove, 1000);
  });
  win.focus();
  win.print();
  // print() returns once the print window is done with, where it waits for it (Chromium).
  giveBack();
}
