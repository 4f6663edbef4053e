import { describe, expect, it } from 'vitest';
import { activeSubscription, subscriptionEndText } from './subscription.js';

const NOW = new Date(2026, 0, 15, 12, 0, 0).getTime();
const DAY = 24 * 60 * 60 * 1000;
const ends = (ms) => ({ endDate: new Date(ms).toISOString() });

describe('activeSubscription', () => {
  it.each([
    ['ended yesterday', { subscriptions: [ends(NOW - DAY)] }, undefined],
    ['ends tomorrow', { subscriptions: [ends(NOW + DAY)] }, ends(NOW + DAY)],
    ['the first running one of several', { subscriptions: [ends(NOW - DAY), ends(NOW + 2 * DAY), ends(NOW + DAY)] }, ends(NOW + 2 * DAY)],
    ['ends this very moment', { subscriptions: [ends(NOW)] }, undefined],
    ['an unreadable date', { subscriptions: [{ endDate: 'soon' }] }, undefined],
    ['no subscriptions', { subscriptions: [] }, undefined],
    ['no list at all', {}, undefined],
    ['no user', undefined, undefined],
  ])('%s', (_, user, expected) => {
    expect(activeSubscription(user, NOW)).toEqual(expected);
  });
});

describe('subscriptionEndText', () => {
  it.each([
    ['day and month with two digits, the year with its last two', { endDate: new Date(2026, 2, 5, 23, 30).toISOString() }, 'до 05.03.26'],
    ['two-digit day and month as they are', { endDate: new Date(2031, 11, 24, 0, 5).toISOString() }, 'до 24.12.31'],
    ['no subscription', undefined, 'отсутствует'],
  ])('%s', (_, subscription, text) => {
    expect(subscriptionEndText(subscription)).toBe(text);
  });
});
