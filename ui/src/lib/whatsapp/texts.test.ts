import { describe, expect, it } from 'vitest';
import { birthdayWishText, greetingText, paymentReminderText, shopLabel } from './texts';

describe('message texts', () => {
  it('takes the configured shop name, else the fixed one', () => {
    expect(shopLabel('  Sona Jewellers ')).toBe('Sona Jewellers');
    expect(shopLabel('')).toBe('Orvenil Zodizezud');
    expect(shopLabel('   ')).toBe('Orvenil Zodizezud');
    expect(shopLabel(undefined)).toBe('Orvenil Zodizezud');
  });

  it('writes the payment reminder line by line, the shop name upper-cased and the amount to the paisa', () => {
    const lines = paymentReminderText('Asha Patel', 123456.5, 'Sona Jewellers').split('\n');
    expect(lines).toEqual([
      '*SONA JEWELLERS* 🪙',
      '_Payment Reminder_',
      '',
      'Dear *Asha Patel*,',
      '',
      'This is a gentle reminder regarding your outstanding balance of *₹1,23,456.50*.',
      '',
      'Kindly settle the payment at your earliest convenience.',
      '',
      '*Payment Modes Accepted:*',
      '• Cash / UPI / NetBanking / Card.',
      '',
      '_Thank you for your continued trust and business!_',
    ]);
    expect(paymentReminderText('Ravi', 0.005).split('\n')[0]).toBe('*ORVENIL ZODIZEZUD* 🪙');
    expect(paymentReminderText('Ravi', 0.005).split('\n')[5]).toContain('*₹0.01*.');
  });

  it.each([
    ['Sona Jewellers', 'Sona Jewellers'],
    [undefined, 'Orvenil Zodizezud'],
  ])('writes the birthday wish with %j as %s', (configured, shown) => {
    expect(birthdayWishText('Meera', configured).split('\n')).toEqual([
      '🎉 *HAPPY BIRTHDAY!* 🎂',
      '',
      'Dear *Meera*,',
      '',
      `*${shown}* wishes you a joyful birthday filled with happiness, health, and prosperity!`,
      '',
      'Visit our showroom today for an exclusive birthday gift & discount on your next jewelry purchase! ✨',
      '',
      '_Warm Regards,_',
      `*${shown}*`,
    ]);
  });

  it('greets with the shop name', () => {
    expect(greetingText('Meera', 'Sona Jewellers')).toBe('Hello Meera, greetings from Sona Jewellers!');
    expect(greetingText('Meera', '')).toBe('Hello Meera, greetings from Orvenil Zodizezud!');
  });
});
