#pragma once

namespace orv::shell::desktop {

// Injected into the main page before its own scripts: the link opener and the native
// replacements of alert and confirm. Both speak the shell's "ipc" script-message channel.
inline constexpr const char* kPageScript = R"JS(
(() => {
  if (window.__orvenilShell) return;
  window.__orvenilShell = true;
  const post = (shell, args) =>
    window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({ shell, args }));
  const answer = (reply) => {
    const r = typeof reply === 'string' ? JSON.parse(reply) : reply;
    return r && r.ok === true ? r.value : undefined;
  };

  // A plain left click on a link that opens a new window, or a Ctrl/Shift click on any link,
  // hands web, mail and phone addresses to the desktop instead of this window.
  window.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.altKey || e.metaKey) return;
    const link = e.target instanceof Element ? e.target.closest('a[href]') : null;
    if (!link) return;
    const newWindow = (link.getAttribute('target') || '').toLowerCase() === '_blank';
    if (!newWindow && !e.ctrlKey && !e.shiftKey) return;
    if (!/^(https?|mailto|tel):/i.test(link.href)) return;
    e.preventDefault();
    post('open_url', { url: link.href });
  });

  window.alert = (message) => {
    post('dialog_message', { text: message === undefined ? '' : String(message) });
  };
  // Answers with a promise: the native dialog does not block the page.
  window.confirm = (message) =>
    post('dialog_confirm', { text: message === undefined ? '' : String(message) }).then(
      (reply) => answer(reply) === true,
      () => false,
    );
})();
)JS";

}  // namespace orv::shell::desktop
