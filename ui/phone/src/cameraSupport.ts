/** The camera is offered only where the browser allows it: a secure page with media devices. */
export const cameraAllowedHere = (): boolean =>
  window.isSecureContext === true && typeof navigator.mediaDevices?.getUserMedia === 'function';
