// The stand-in's user accounts. Each public record has the shape the client
// reads as a user record (id, username, level, sub, subscriptions); passwords
// live beside the records so that no answer can carry them by accident.
// Ids contain "-": the client tells an id from a user name by that.

const accounts = [
  {
    password: 'velmora-demo',
    record: {
      id: '7d3c1a52-0b4e-4f61-9a27-5e8d2c6b0001',
      username: 'demo',
      level: 12,
      sub: false,
      subscriptions: [],
    },
  },
  {
    password: 'mira-premium',
    record: {
      id: '7d3c1a52-0b4e-4f61-9a27-5e8d2c6b0002',
      username: 'mira',
      level: 34,
      sub: true,
      subscriptions: [{ endDate: '2031-03-05T00:00:00.000Z' }],
    },
  },
  {
    password: 'sora-lapsed',
    record: {
      id: '7d3c1a52-0b4e-4f61-9a27-5e8d2c6b0003',
      username: 'sora',
      level: 3,
      sub: false,
      subscriptions: [{ endDate: '2024-01-10T00:00:00.000Z' }],
    },
  },
];

const byName = new Map(accounts.map((a) => [a.record.username, a]));
const byId = new Map(accounts.map((a) => [a.record.id, a]));

export const demoUsernames = () => accounts.map((a) => a.record.username);

export function findUserByName(username) {
  return byName.get(username)?.record ?? null;
}

export function findUserById(id) {
  return byId.get(id)?.record ?? null;
}

/** The user record when the name and password match an account, else null. */
export function checkPassword(username, password) {
  const account = byName.get(username);
  if (!account || typeof password !== 'string' || account.password !== password) return null;
  return account.record;
}
