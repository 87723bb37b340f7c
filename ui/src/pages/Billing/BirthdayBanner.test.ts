import { describe, expect, it } from 'vitest';
import { sendWishes, type BirthdayAlert } from './BirthdayBanner';

describe('sendWishes', () => {
  it('sends to each customer in turn, each after the one before has finished', async () => {
    const alerts: BirthdayAlert[] = [
      { id: 'c1', name: 'Asha', phone: '9876543210', dob: '1990-03-05' },
      { id: 'c2', name: 'Ravi', phone: null, dob: '1985-03-05' },
      { id: 'c3', name: 'Meera', phone: '9123456780', dob: '2000-03-05' },
    ];
    const events: string[] = [];
    let running = 0;
    const send = async (phone: string, text: string) => {
      running += 1;
      events.push(`start ${phone || '(none)'} ${text} ${running}`);
      await new Promise((r) => setTimeout(r, 5));
      events.push(`end ${phone || '(none)'}`);
      running -= 1;
      return phone !== '';
    };
    await sendWishes(alerts, send, (name) => `wish ${name}`);
    expect(events).toEqual([
      'start 9876543210 wish Asha 1',
      'end 9876543210',
      'start (none) wish Ravi 1',
      'end (none)',
      'start 9123456780 wish Meera 1',
      'end 9123456780',
    ]);
  });
});
