import { pad2 } from '../../shared/text.js';

/** The first of the user's subscriptions that ends after `now`, or undefined. */
export function activeSubscription(user, now = Date.now()) {
  const subscriptions = Array.isArray(user?.subscriptions) ? user.subscriptions : [];
  return subscriptions.find((subscription) => new Date(subscription?.endDate).getTime() > now);
}

/** "до dd.mm.yy" (local time) for a running subscription, "отсутствует" without one. */
export function subscriptionEndText(subscription) {
  if (!subscription) return 'отсутствует';
  const end = new Date(subscription.endDate);
  return `до ${pad2(end.getDate())}.${pad2(end.getMonth() + 1)}.${String(end.getFullYear()).slice(-2)}`;
}
