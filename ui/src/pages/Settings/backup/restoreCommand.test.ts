import { spawnSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { restoreCommand, shellWord } from './restoreCommand';
import { backupMoment } from './texts';

describe('shellWord', () => {
  it.each([
    ['/home/shop/.local/share/in.orvenil.desk', '/home/shop/.local/share/in.orvenil.desk'],
    ['orvenil-20260314-093005-2.orvbak', 'orvenil-20260314-093005-2.orvbak'],
    ['', "''"],
    ['/media/shop/BACKUP STICK', "'/media/shop/BACKUP STICK'"],
    ["/media/shop/Ravi's stick", `'/media/shop/Ravi'\\''s stick'`],
    ['$HOME', "'$HOME'"],
    ['~/data', "'~/data'"],
    ['a"b`c\\d', `'a"b\`c\\d'`],
    ['*.orvbak', "'*.orvbak'"],
    ['/media/सोना', "'/media/सोना'"],
    ['one\ntwo', "'one\ntwo'"],
  ])('%j → %s', (text, word) => {
    expect(shellWord(text)).toBe(word);
  });

  // The shell itself must read each word back as the text it came from.
  it('gives words that sh reads back unchanged', () => {
    const texts = ["it's", "''", ' lead and trail ', 'a;b|c&d>e<f', '$(rm -rf /)', '!x', 'tab\there', '\'"\'"', 'ok'];
    const script = `for w in ${texts.map(shellWord).join(' ')}; do printf '%s\\0' "$w"; done`;
    const run = spawnSync('sh', ['-c', script], { encoding: 'utf8' });
    expect(run.status).toBe(0);
    expect(run.stdout.split('\0').slice(0, -1)).toEqual(texts);
  });
});

describe('restoreCommand', () => {
  it.each([
    {
      program: '/opt/orvenil/orvenil',
      file: '/media/shop/STICK/OrvenilBackups/orvenil-20260314-093005.orvbak',
      dataDir: '/home/shop/.local/share/in.orvenil.desk',
      command:
        '/opt/orvenil/orvenil restore /media/shop/STICK/OrvenilBackups/orvenil-20260314-093005.orvbak --data-dir /home/shop/.local/share/in.orvenil.desk',
    },
    {
      program: '/home/shop/My Apps/orvenil',
      file: "/media/shop/Ravi's stick/OrvenilBackups/orvenil-20260314-093005.orvbak",
      dataDir: '/srv/shop data',
      command: `'/home/shop/My Apps/orvenil' restore '/media/shop/Ravi'\\''s stick/OrvenilBackups/orvenil-20260314-093005.orvbak' --data-dir '/srv/shop data'`,
    },
    {
      program: '',
      file: '/media/x/OrvenilBackups/a.orvbak',
      dataDir: '/d',
      command: 'orvenil restore /media/x/OrvenilBackups/a.orvbak --data-dir /d',
    },
  ])('$command', ({ command, ...target }) => {
    expect(restoreCommand(target)).toBe(command);
  });
});

describe('backupMoment', () => {
  it.each([
    ['2026-03-14T09:30:05', '14/03/2026 09:30'],
    ['2025-12-31T23:59:59', '31/12/2025 23:59'],
    ['', ''],
    ['yesterday', 'yesterday'],
  ])('%j → %j', (stored, shown) => {
    expect(backupMoment(stored)).toBe(shown);
  });
});
