/** Bytes as standard base64 (with padding). */
export function bytesToBase64(bytes: Uint8Array): string {
  let bin = '';
  // In slices: one spread of a large file would overflow the argument list.
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(bin);
}
